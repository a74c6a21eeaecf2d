#include "ui/kit/paint/SongWaveformPainter.h"

#include "ui/kit/paint/WaveformPainter.h"

#include <QPainter>

namespace kit
{
void SongWaveformPainter::paint (QPainter& painter, const QRectF& area, const QRectF& exposed) const
{
    painter.fillRect (area, background);
    if (! (area.width() > 0.0) || ! (lengthInSeconds > 0.0))
        return;

    WaveformRequest request;
    request.start = 0.0;
    request.length = lengthInSeconds;
    request.perColumn = lengthInSeconds / area.width();
    if (stem)
        request.monoColumn = peakAmplitude;
    else
        request.multibandBlock = multiband;

    WaveformStyle style;
    style.active = ! dimmed;
    // Three bands keep their own colours: only an explicit colour or a stem's gives one colour.
    if (colour || stem)
        style.solidColour = songWaveformColour (colour, stem, QColor(), dimmed, style.gradients);
    paintWaveform (painter, area, request, style, exposed);
}
} // namespace kit
