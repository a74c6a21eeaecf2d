/*
 * Draws beat grids as 1 px wide rectangles placed by a linear scale from beats or seconds to
 * pixels. paintClipBeatGrid computes evenly spaced lines from an origin and a step. The two
 * painters that take a BeatGridSource ask it for the beats in the window and for the start of
 * each, so they follow uneven spacing. All three check their inputs first, since a bad scale would
 * give meaningless positions.
 */
#include "ui/kit/paint/GridPainters.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kit
{
namespace
{
// NaN fails the comparison, so it counts as not positive.
bool positiveFinite (double value)
{
    return value > 0.0 && std::isfinite (value);
}

// The ticks lie 2, 4 and 6 px to both sides of x and fade outwards. Their opacity replaces the
// alpha of the colour passed in.
void tickPairs (QPainter& painter, double x, double top, const QColor& colour)
{
    constexpr double offsets[] = { 2.0, 4.0, 6.0 };
    constexpr double opacities[] = { 0.75, 0.5, 0.25 };
    for (int i = 0; i < 3; ++i)
    {
        QColor tick = colour;
        tick.setAlphaF (static_cast<float> (opacities[i]));
        painter.fillRect (QRectF (x - offsets[i], top, 1.0, 4.0), tick);
        painter.fillRect (QRectF (x + offsets[i], top, 1.0, 4.0), tick);
    }
}

// The tips point away from x and reach 11 px to either side at y 12. The heights are in the
// painter's own coordinates.
void chevrons (QPainter& painter, double x, const QColor& colour)
{
    QPainterPath path;
    path.moveTo (x - 6, 7);
    path.lineTo (x - 11, 12);
    path.lineTo (x - 6, 17);
    path.moveTo (x + 6, 7);
    path.lineTo (x + 11, 12);
    path.lineTo (x + 6, 17);
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setPen (QPen (colour, 1.5));
    painter.drawPath (path);
    painter.restore();
}
} // namespace

void paintClipBeatGrid (QPainter& painter, const QRectF& area, double drawnStart, double pixelsPerBeat,
                        std::optional<double> originBeat, double gridStep)
{
    if (! originBeat || ! std::isfinite (*originBeat) || ! positiveFinite (pixelsPerBeat) || ! std::isfinite (drawnStart) || area.isEmpty())
        return;
    // A step of at least 4 also guarantees that the loop below moves forward.
    const double every = std::isfinite (gridStep) ? std::max (4.0, gridStep) : 4.0;
    const double steps = (drawnStart - *originBeat) / every;
    // Rounds up to the first line at or after the start: with origin 1, step 4 and start 10, 2.25
    // steps become 3 and the line is beat 13. The tolerance is divided by the step because it is
    // given in beats while the count is in steps; a start of 9.0000005 still gets the line at 9.
    double line = *originBeat + std::ceil (steps - 1e-6 / every) * every;
    const double lastBeat = drawnStart + area.width() / pixelsPerBeat;

    // The shade begins above the area, so a line is already slightly darkened at its top: by a
    // tenth of the way in an area 108 px high.
    QLinearGradient lineShade (QPointF (0, area.top() - 12.0), QPointF (0, area.bottom()));
    lineShade.setColorAt (0.0, QColor (0x5B, 0xA9, 0xC0));
    lineShade.setColorAt (1.0, Qt::black);
    for (; line <= lastBeat; line += every)
        painter.fillRect (QRectF (area.left() + (line - drawnStart) * pixelsPerBeat, area.top(), 1.0, area.height()), lineShade);

    const double originX = area.left() + (*originBeat - drawnStart) * pixelsPerBeat;
    // The margin of 6 px is the reach of the ticks, which can show while the origin's own line is
    // just out of view.
    if (originX < area.left() - 6.0 || originX > area.right() + 6.0)
        return;
    QLinearGradient originShade (QPointF (0, area.top()), QPointF (0, area.bottom()));
    originShade.setColorAt (0.0, QColor (0x25, 0xC2, 0xF0));
    originShade.setColorAt (1.0, Qt::white);
    painter.fillRect (QRectF (originX, area.top(), 1.0, area.height()), originShade);
    tickPairs (painter, originX, area.top(), QColor (0x2D, 0xC4, 0xF0));
}

void paintSongBeatGrid (QPainter& painter, const QRectF& area, const BeatGridSource& grid, double windowStart, double windowLength)
{
    // The fetchers are tested because calling an empty std::function throws.
    if (area.isEmpty() || ! positiveFinite (windowLength) || ! std::isfinite (windowStart) || ! positiveFinite (grid.beatsPerMinute)
        || ! grid.beatsWithin || ! grid.beatStartSeconds || ! grid.countInBar)
        return;
    const double perSecond = area.width() / windowLength;
    // Uses the nominal tempo, not measured beat spacing, so the whole window is either dense or
    // not. At 120 beats per minute a beat lasts 0.5 s, and the grid is dense above 52 px per
    // second.
    const bool dense = 60.0 / grid.beatsPerMinute * perSecond > 26.0;
    const double lineTop = area.top() + 30.0;

    QLinearGradient downbeatShade (QPointF (0, lineTop), QPointF (0, area.bottom()));
    downbeatShade.setColorAt (0.0, QColor (255, 255, 255, 102));
    downbeatShade.setColorAt (1.0, QColor (255, 255, 255, 0));
    const QColor beatLine (255, 255, 255, 64);

    const auto [first, last] = grid.beatsWithin (windowStart, windowStart + windowLength);
    for (std::int64_t beat = first; beat <= last; ++beat)
    {
        const double x = area.left() + (grid.beatStartSeconds (beat) - windowStart) * perSecond;
        // Downbeats show at any zoom; the other beats need the dense view.
        if (grid.countInBar (beat) == 0)
        {
            painter.fillRect (QRectF (x, area.top(), 1.0, 30.0), Qt::black);
            if (dense)
                chevrons (painter, x, Qt::black);
            painter.fillRect (QRectF (x, lineTop, 1.0, area.bottom() - lineTop), downbeatShade);
        }
        else if (dense)
        {
            painter.fillRect (QRectF (x, lineTop, 1.0, area.bottom() - lineTop), beatLine);
        }
    }

    const double origin = grid.gridOriginSeconds;
    // The origin is tested by time, apart from the beat loop, and drawn after it so that it covers
    // a downbeat in the same place.
    if (origin >= windowStart && origin <= windowStart + windowLength)
    {
        const QColor highlight (0x25, 0xC2, 0xF0);
        const double x = area.left() + (origin - windowStart) * perSecond;
        chevrons (painter, x, highlight);
        painter.save();
        painter.setRenderHint (QPainter::Antialiasing);
        painter.setPen (Qt::NoPen);
        painter.setBrush (highlight);
        // Half a pixel to the right centres the circle on the 1 px line.
        painter.drawEllipse (QPointF (x + 0.5, area.top() + 12.0), 3.0, 3.0);
        painter.restore();
        painter.fillRect (QRectF (x, lineTop, 1.0, area.bottom() - lineTop), highlight);
        tickPairs (painter, x, area.top(), highlight);
    }
}

void paintClipGrid (QPainter& painter, const QRectF& area, const BeatGridSource& grid, double sourceStart, double sourceLength,
                    double headerHeight, const ClipGridPaints& paints)
{
    if (area.isEmpty() || ! positiveFinite (sourceLength) || ! std::isfinite (sourceStart) || ! grid.beatsWithin
        || ! grid.beatStartSeconds || ! grid.countInBar)
        return;
    const double perSecond = area.width() / sourceLength;
    // Keeps lines from crowding when a long stretch is shown: 60 s in 500 px gives 8.3 px per
    // second and is drawn, 70 s gives 7.1 and is not.
    if (! (perSecond >= 8.0) || ! std::isfinite (perSecond))
        return;
    const double bandTop = area.top() + std::max (0.0, headerHeight);
    const auto [first, last] = grid.beatsWithin (sourceStart, sourceStart + sourceLength);
    for (std::int64_t beat = first; beat <= last; ++beat)
    {
        const double start = grid.beatStartSeconds (beat);
        const double x = area.left() + (start - sourceStart) * perSecond;
        const bool downbeat = grid.countInBar (beat) == 0;
        painter.fillRect (QRectF (x, area.top(), 1.0, area.height()), downbeat ? paints.downbeat : paints.beat);
        const auto sinceFirst = beat - grid.firstDownbeat;
        // The remainder is also 0 for negative multiples of 8, so the pattern continues before the
        // first downbeat: with that at index 2, bands start at 2, 10 and 18, and at -6 if the
        // window has it.
        if (downbeat && sinceFirst % 8 == 0)
        {
            // The width is four times this beat's own length, not the sum of four beats. The band
            // is filled over its downbeat's line, while the lines of later beats are drawn over
            // the band.
            const double beatWidth = (grid.beatStartSeconds (beat + 1) - start) * perSecond;
            if (beatWidth > 0.0 && std::isfinite (beatWidth))
                painter.fillRect (QRectF (x, bandTop, 4.0 * beatWidth, area.bottom() - bandTop), paints.band);
        }
    }
}
} // namespace kit
