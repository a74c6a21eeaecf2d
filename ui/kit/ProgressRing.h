#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace kit
{
/** The spinning progress ring: a three-quarter arc turning once a second, drawn with its own
    timer while the ring is visible. GUI thread. */
class ProgressRing : public QWidget
{
public:
    explicit ProgressRing (QColor colour, int diameter = 16, double strokeWidth = 2.0, QWidget* parent = nullptr);

    QSize sizeHint() const override { return { diameter, diameter }; }

protected:
    void paintEvent (QPaintEvent*) override;
    void showEvent (QShowEvent*) override;
    void hideEvent (QHideEvent*) override;

private:
    QColor colour;
    int diameter;
    double strokeWidth;
    QTimer timer;
    double turns = 0.0;
};
} // namespace kit
