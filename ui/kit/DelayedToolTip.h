#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace kit
{
/** Shows a text as a tooltip of a widget once the pointer has rested on it for a delay (1 s
    unless told), and hides it when the pointer leaves or presses. An empty text never starts
    the wait. Watches the widget through an event filter and replaces the widget's own tooltip;
    a child of the widget, so it ends with it. GUI thread only. */
class DelayedToolTip : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultDelayMs = 1000;

    DelayedToolTip (QWidget& widget, QString text, int delayMs = defaultDelayMs);

    void setText (QString text);
    const QString& text() const { return tipText; }

    bool waiting() const { return wait.isActive(); }
    bool shown() const { return isShown; }

protected:
    bool eventFilter (QObject* watched, QEvent* event) override;

private:
    void show();
    void hide();

    QPointer<QWidget> target;
    QString tipText;
    QTimer wait;
    bool isShown = false;
};
} // namespace kit
