#include "ui/kit/paint/ClipViewPainter.h"

#include "ui/kit/paint/GridPainters.h"
#include "ui/kit/paint/PhrasePainter.h"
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
    if (fixedBeatsPerPixel && *fixedBeatsPerPixel > 0.0 && std::isfinite (*fixedBeatsPerPixel))
        return 1.0 / *fixedBeatsPerPixel;
    if (! (lengthOnMixInBeats > 0.0) || ! std::isfinite (lengthOnMixInBeats))
        return std::numeric_limits<double>::quiet_NaN();
    return bodyWidth / lengthOnMixInBeats;
}

void paintClipView (QPainter& painter, const QRectF& rect, const ClipViewPaint& clip, const QRectF& exposed)
{
    if (rect.isEmpty())
        return;
    if (! clip.drawable)
    {
        if (clip.placeholder)
            clip.placeholder (painter, rect);
        return;
    }
    const bool tall = rect.height() > headerHeight;
    const QRectF body = rect.adjusted (0.0, std::min (headerHeight, rect.height()), 0.0, 0.0);
    if (clip.style.highlight && ! body.isEmpty())
        painter.fillRect (body, highlightFill);

    paintWaveform (painter, rect.adjusted (0.0, tall ? 4.0 : 0.0, 0.0, 0.0), clip.request, clip.style, exposed);

    painter.fillRect (QRectF (rect.left(), rect.top(), rect.width(), std::min (headerBarHeight, rect.height())), clip.headerColour);
    if (rect.height() > headerBarHeight)
    {
        const QRectF strip (rect.left(), rect.top() + headerBarHeight, rect.width(), std::min (headerHeight, rect.height()) - headerBarHeight);
        paintPhraseStrip (painter, strip, clip.phrases, clip.phraseRangeLength, false);
    }

    if (! clip.playsAtOriginalSpeed)
        paintClipBeatGrid (painter, rect, clip.drawnStartBeat, clip.pixelsPerBeat, clip.gridOriginBeat, clip.gridStep);
}
} // namespace kit
