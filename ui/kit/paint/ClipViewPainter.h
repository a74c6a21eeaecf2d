#pragma once

#include "ui/kit/paint/PhraseSpan.h"
#include "ui/kit/paint/WaveformRequest.h"
#include "ui/kit/paint/WaveformStyle.h"

#include <QColor>
#include <QRectF>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace kit
{
/** Which waveform a clip shows: its stems when stem playback is on, else a plain one for a source
    that is itself a stem or a view that asks for it, else three bands. */
enum class ClipWaveformKind
{
    stems,
    mono,
    threeBand
};

ClipWaveformKind clipWaveformKind (bool stemPlayback, bool sourceIsStem, bool plainAsked) noexcept;

/** Pixels per beat of a clip view: 1 ÷ a fixed beats-per-pixel when that is a positive finite
    number, else the body's width over the clip's length on the mix (NaN when that is not above 0). */
double clipPixelsPerBeat (std::optional<double> fixedBeatsPerPixel, double bodyWidth, double lengthOnMixInBeats) noexcept;

/** Everything a clip view draws, as values and fetchers made by the view. */
struct ClipViewPaint
{
    /** The clip plays and its source song is analysed; otherwise only the placeholder shows. */
    bool drawable = false;
    std::function<void (QPainter& painter, const QRectF& rect)> placeholder;
    /** Fills the whole view first (rounded by `bodyRadius`), under the placeholder too;
        transparent for none. */
    QColor bodyColour = Qt::transparent;
    double bodyRadius = 0.0;

    WaveformRequest request;
    WaveformStyle style;
    QColor headerColour;
    std::vector<PhraseSpan> phrases;
    double phraseRangeLength = 0.0;

    /** The grid: none for a clip that plays at its original speed or has no local grid. */
    bool playsAtOriginalSpeed = false;
    std::optional<double> gridOriginBeat;
    double gridStep = 4.0;
    double drawnStartBeat = 0.0;
    double pixelsPerBeat = 0.0;
};

/** Paints a clip view: the body colour over the whole view, then the header: the top 30 px (a 24 px bar in the header colour and the
    phrase strip in its last 6 px), the body the rest (filled #0ADCF8 when highlighted); the
    waveform over the clip's area, then the grid and its origin unless the clip plays at its
    original speed. A view taller than 30 px draws its waveform's top 4 px lower and a line
    along the phrase strip's bottom. `exposed` limits the waveform's reads as paintWaveform
    says. GUI thread. */
void paintClipView (QPainter& painter, const QRectF& rect, const ClipViewPaint& clip, const QRectF& exposed = QRectF());
} // namespace kit
