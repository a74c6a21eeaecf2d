#pragma once

#include "ui/kit/paint/TickMark.h"

#include <QColor>

#include <vector>

class QPainter;

namespace editor
{
/** The beat ruler under a timeline: ticks on beats at the grid step of the zoom, labels that
    number the beats in blocks of the beats division, and, when asked, the grid lines over the
    lanes above it. It keeps nothing between builds: a build makes one from the zoom, the scroll
    and the division. GUI thread. */
struct BeatRuler
{
    static constexpr double stripHeight = 20.0;
    static constexpr double labelWidth = 50.0;

    double pixelsPerBeat = 1.0;
    /** The visible span in canvas pixels, and the width whose beats set the grid step. */
    double visibleLeft = 0.0;
    double visibleRight = 0.0;
    double visibleWidth = 0.0;
    /** The x of beat `originBeat`, where tick 0 lies. */
    double originX = 0.0;
    double originBeat = 0.0;
    QColor background { 0x0C, 0x0D, 0x0E };
    bool gridLines = false;
    double gridHeight = 0.0;
    bool dashed = false;
    bool labelEmphasis = false;
    /** Beats per labelled block (the "timelineBeatsDivision" preference). */
    int division = 4;

    /** `gridStepForZoom` of the visible beats (visible width ÷ pixels per beat). */
    kit::TickStep step() const;
    std::vector<kit::TickMark> ticks() const;

    /** The strip, 20 px high from `top`: ticks pointing up, minor ones a third of the height,
        and the major ticks' labels (4 px right of the tick, 50 px wide, bottom 4 px below the
        strip, Roboto Mono 12, #AFB9BD with label emphasis and #455054 without), over a patch
        of the background at the visible left edge when there is a tick. */
    void paintStrip (QPainter& painter, double top, const std::vector<kit::TickMark>& ticks) const;
    /** The grid lines, every tick full height over `gridHeight` from `top`: major #667579 at
        0.4, minor at 0.2, dashed when asked. */
    void paintGrid (QPainter& painter, double top, const std::vector<kit::TickMark>& ticks) const;
    /** The ruler's area from `top`: the grid at its top when it has grid lines, the strip below. */
    void paint (QPainter& painter, double top) const;
};
} // namespace editor
