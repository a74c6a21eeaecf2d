#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace kit
{
class ProgressRing;
}

namespace app
{
/** A full-window screen with one message: the logo in the upper half against its bottom edge,
    the message with 24 above and below, and the spinning ring in the lower half against its top
    edge, on the application background. GUI thread. */
class LoadingScreen : public QWidget
{
public:
    explicit LoadingScreen (QString message, QWidget* parent = nullptr);

    const QString& message() const noexcept { return text; }

    /** Called once, right after the screen's first paint has been drawn. */
    void onFirstPaint (std::function<void()> callback) { firstPaint = std::move (callback); }
    bool painted() const noexcept { return paintedOnce; }

    /** Where the parts lie for the current size (the probes of tests and previews use it). */
    QRect logoArea() const;
    QRect messageArea() const;
    QRect ringArea() const;

protected:
    void paintEvent (QPaintEvent*) override;
    void resizeEvent (QResizeEvent*) override;

private:
    int messageBlockHeight() const;

    QString text;
    kit::ProgressRing* ring;
    std::function<void()> firstPaint;
    bool paintedOnce = false;
};
} // namespace app
