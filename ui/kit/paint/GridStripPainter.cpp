#include "ui/kit/paint/GridStripPainter.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kit
{
namespace
{
constexpr double beatsPerBar = 4.0;
constexpr double beatsPerPhrase = 16.0;

// The lines are white at these opacities, so a band under them still shows through; over the
// canvas's #0C0D0E they are about as light as the greys #1B1E21, #2A2F33 and #3E454A.
constexpr double beatLineOpacity = 0.06;
constexpr double barLineOpacity = 0.12;
constexpr double phraseLineOpacity = 0.2;
constexpr double selectedVeilOpacity = 0.5;

QColor lineColour (double opacity, bool free)
{
    // A released grid does not catch anything: its lines recede.
    QColor colour (Qt::white);
    colour.setAlphaF (static_cast<float> (free ? opacity / 2.0 : opacity));
    return colour;
}

/** The part of the strip that can reach the device: painting lines outside it only costs. */
QRectF paintedPart (QPainter& painter, const QRectF& strip)
{
    QRectF part = strip;
    if (const QPaintDevice* device = painter.device())
    {
        bool invertible = false;
        const QTransform toLogical = painter.transform().inverted (&invertible);
        if (invertible)
            part &= toLogical.mapRect (QRectF (0.0, 0.0, device->width(), device->height()));
    }
    if (painter.hasClipping())
        part &= painter.clipBoundingRect();
    return part;
}

void paintStrip (QPainter& painter, const GridStrip& strip, double top)
{
    if (! (strip.right > strip.left) || ! (strip.height > 0.0) || ! std::isfinite (top))
        return;
    const QRectF part = paintedPart (painter, QRectF (strip.left, top, strip.right - strip.left, strip.height));
    if (part.isEmpty())
        return;
    if (strip.selected)
    {
        // Added to what lies below, the veil lightens every band and keeps its hue.
        QColor veil = strip.colour.lighter (300);
        veil.setAlphaF (static_cast<float> (selectedVeilOpacity));
        painter.save();
        painter.setCompositionMode (QPainter::CompositionMode_Plus);
        painter.fillRect (part, veil);
        painter.restore();
    }

    const double beat = strip.pixelsPerBeat;
    if (! (beat > 0.0) || ! std::isfinite (beat) || ! std::isfinite (strip.firstBarX))
        return;

    if (beat >= strip.minimumLineSpacing)
    {
        const QColor beatLine = lineColour (beatLineOpacity, strip.free);
        for (double i = std::ceil ((part.left() - strip.firstBarX) / beat);; ++i)
        {
            const double x = strip.firstBarX + i * beat;
            if (x >= part.right())
                break;
            if (std::fmod (i, beatsPerBar) != 0.0)
                painter.fillRect (QRectF (x, top, 1.0, strip.height), beatLine);
        }
    }

    double barsPerLine = 1.0;
    while (barsPerLine * beatsPerBar * beat < strip.minimumLineSpacing)
        barsPerLine *= 2.0;
    const double stride = barsPerLine * beatsPerBar * beat;
    const QColor barLine = lineColour (barLineOpacity, strip.free);
    const QColor phraseLine = lineColour (phraseLineOpacity, strip.free);
    // Bars before the first one would lie before the song's start.
    for (double k = std::max (0.0, std::ceil ((part.left() - strip.firstBarX) / stride));; ++k)
    {
        const double x = strip.firstBarX + k * stride;
        if (x >= part.right())
            break;
        const double songBeat = strip.firstBarInSong + k * barsPerLine * beatsPerBar;
        const bool phrase = std::fmod (songBeat, beatsPerPhrase) == 0.0;
        painter.fillRect (QRectF (x, top, 1.0, strip.height), phrase ? phraseLine : barLine);
    }
}
} // namespace

std::function<void (QPainter& painter, double top)> gridStripPainter (const GridStrip& strip)
{
    return [strip] (QPainter& painter, double top) { paintStrip (painter, strip, top); };
}
} // namespace kit
