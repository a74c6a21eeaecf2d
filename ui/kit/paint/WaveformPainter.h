#pragma once

#include "ui/kit/paint/WaveformRequest.h"
#include "ui/kit/paint/WaveformStyle.h"

#include <QColor>
#include <QRectF>

#include <optional>

class QPainter;

namespace kit
{
/** Draws a waveform: plain (mono), three-band or four stems, as the request's first fetcher
    decides, one column per pixel from the column grid line at or before the start. Heights
    stand on a baseline 2 px below `rect`; stems may rise up to one rectangle height above it.

    A clip can be far wider than the window, so when `exposed` is valid the rectangle is first
    cut to the exposed area plus 2 columns each side and the request's start moved with its left
    edge: a frame then reads only the columns that show.

    Draws nothing for a length that is not above 0, an empty rectangle, a step per column that
    is not a positive finite number, a start that is not finite, or no fetcher; a three-band
    waveform needs at least four columns. GUI thread; the fetchers run inside the call. */
void paintWaveform (QPainter& painter, const QRectF& rect, const WaveformRequest& request, const WaveformStyle& style,
                    const QRectF& exposed = QRectF());
/** The one colour of a song's waveform: the explicit colour when set; else, for a stem, the second
    colour of its gradient; else the default, desaturated by 0.3 when the waveform is dimmed. */
QColor songWaveformColour (const std::optional<QColor>& explicitColour, const std::optional<WaveformStem>& stem,
                           const QColor& defaultColour, bool dimmed, const WaveformGradients& gradients = WaveformGradients::standard());
} // namespace kit
