/*
 * Chooses a clip's waveform kind and beat scale, and paints the whole clip view from prepared
 * values. Painting runs from back to front, so the order of the steps decides what covers what. A
 * clip that is not drawable ends after its body colour and placeholder.
 */
#include "ui/kit/paint/ClipViewPainter.h"

#include "ui/kit/paint/GridPainters.h"
#include "ui/kit/paint/PhrasePainter.h"
#include "ui/kit/paint/RectOperations.h"
#include "ui/kit/paint/WaveformPainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kit
{
namespace
{
constexpr double headerHeight = 30.0;
constexpr double headerBarHeight = 24.0;
// In a view with a body the waveform's top lies this far below the view's.
constexpr double waveformDrop = 4.0;
const QColor highlightFill (0x0A, 0xDC, 0xF8);
} // namespace

ClipWaveformKind clipWaveformKind (bool stemPlayback, bool sourceIsStem, bool plainAsked) noexcept
{
    if (stemPlayback)
        return ClipWaveformKind::stems;
    return sourceIsStem || plainAsked ? ClipWaveformKind::mono : ClipWaveformKind::threeBand;
}

double clipPixelsPerBeat (std::optional<double> fixedBeatsPerPixel, double bodyWidth, double lengthOnMixInBeats) noexcept
{
    // A usable fixed scale wins and ignores the width: 0.25 beats per pixel gives 4 pixels per
    // beat. Zero, negative or non-finite values fall through to fitting the clip into the body.
    if (fixedBeatsPerPixel && *fixedBeatsPerPixel > 0.0 && std::isfinite (*fixedBeatsPerPixel))
        return 1.0 / *fixedBeatsPerPixel;
    // The NaN returned here, passed on as pixelsPerBeat, makes paintClipBeatGrid draw nothing.
    if (! (lengthOnMixInBeats > 0.0) || ! std::isfinite (lengthOnMixInBeats))
        return std::numeric_limits<double>::quiet_NaN();
    return bodyWidth / lengthOnMixInBeats;
}

void paintClipView (QPainter& painter, const QRectF& rect, const ClipViewPaint& clip, const QRectF& exposed)
{
    if (rect.isEmpty())
        return;
    if (clip.bodyColour.alpha() > 0)
    {
        painter.save();
        // Smoothing is needed just for round corners; without it a square body keeps hard edges.
        painter.setRenderHint (QPainter::Antialiasing, clip.bodyRadius > 0.0);
        painter.setPen (Qt::NoPen);
        painter.setBrush (clip.bodyColour);
        painter.drawRoundedRect (rect, clip.bodyRadius, clip.bodyRadius);
        painter.restore();
    }
    if (! clip.drawable)
    {
        if (clip.placeholder)
            clip.placeholder (painter, rect);
        return;
    }
    // Only a view taller than its header has a body, set off from the phrase strip by a line.
    const bool tall = rect.height() > headerHeight;
    const QRectF body = insetTop (rect, headerHeight);
    if (clip.style.highlight && ! body.isEmpty())
        painter.fillRect (body, highlightFill);

    // Comes before the header bar, which is then filled over the waveform's top.
    paintWaveform (painter, tall ? insetTop (rect, waveformDrop) : rect, clip.request, clip.style, exposed);

    painter.fillRect (withHeightAtMost (rect, headerBarHeight), clip.headerColour);
    // The strip gets what is left under the bar, up to 6 px: a view 27 px high leaves 3, and one
    // of 24 px or less leaves none.
    const QRectF strip = withHeightAtMost (insetTop (rect, headerBarHeight), headerHeight - headerBarHeight);
    if (! strip.isEmpty())
        paintPhraseStrip (painter, strip, clip.phrases, clip.phraseRangeLength, tall);

    // The grid gets the full rectangle and comes last, so its lines cross the header as well as
    // the waveform.
    if (! clip.playsAtOriginalSpeed)
        paintClipBeatGrid (painter, rect, clip.drawnStartBeat, clip.pixelsPerBeat, clip.gridOriginBeat, clip.gridStep);
}
} // namespace kit
