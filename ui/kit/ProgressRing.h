#pragma once

#include "toolkit/FrameClock.h"

#include <QColor>
#include <QElapsedTimer>
#include <QWidget>

namespace kit
{
/** The spinning progress ring: a three-quarter arc turning once a second, moved on by a frame
    ticker while the ring is visible, so that a hidden ring costs no frames. GUI thread. */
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
    toolkit::FrameTicker ticker;
    QElapsedTimer sinceLastFrame;
    double turns = 0.0;
};
} // namespace kit
