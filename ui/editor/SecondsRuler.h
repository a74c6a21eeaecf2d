#pragma once

#include "ui/kit/paint/TickMark.h"

#include <QRectF>

#include <vector>

class QPainter;

namespace editor
{
/** A time ruler at a constant rate (a song's own time): ticks at `secondsStep` of the seconds
    shown, pointing down, minor ones a third of the height, and "mm:ss" labels on the major
    ticks. GUI thread. */
struct SecondsRuler
{
    static constexpr double labelWidth = 50.0;

    double pixelsPerSecond = 1.0;
    double visibleLeft = 0.0;
    double visibleRight = 0.0;

    kit::TickStep step() const;
    std::vector<kit::TickMark> ticks() const;
    void paint (QPainter& painter, const QRectF& strip, const std::vector<kit::TickMark>& ticks) const;
};

/** How both time rulers draw their ticks into `strip`: pointing down, minor ones a third of the
    height, each major tick's "mm:ss" (Roboto Mono 12, #455054) in a box `labelWidth` wide 4 px
    right of it, its top 4 px above the strip's top. GUI thread. */
void paintTimeRulerStrip (QPainter& painter, const QRectF& strip, const std::vector<kit::TickMark>& ticks, double labelWidth);
} // namespace editor
