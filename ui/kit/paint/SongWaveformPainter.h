#pragma once

#include "ui/kit/paint/WaveformRequest.h"
#include "ui/kit/paint/WaveformStyle.h"

#include <QColor>
#include <QRectF>

#include <optional>

class QPainter;

namespace kit
{
/** A whole song's waveform across its area, one pixel column per length ÷ width seconds, over
    its background. A stem song is one amplitude waveform, read column by column, in one colour
    (`songWaveformColour`: the explicit colour, else its stem's); any other song shows its three
    bands, in the explicit colour when one is set. Dimmed, it is drawn as an inactive waveform.
    Its settings are plain values and fetchers; GUI thread. */
struct SongWaveformPainter
{
    double lengthInSeconds = 0.0;
    /** Set for a song that is a stem. */
    std::optional<WaveformStem> stem;
    /** A stem's peak over a column's seconds. */
    WaveformColumnFetcher peakAmplitude;
    /** Any other song's three-band frames, in seconds. */
    WaveformBlockFetcher multiband;

    QColor background;
    std::optional<QColor> colour;
    bool dimmed = false;

    /** Fills the background; then, unless the area has no width or the song no length, the
        waveform. `exposed`, when valid, limits the reads to what shows. */
    void paint (QPainter& painter, const QRectF& area, const QRectF& exposed = QRectF()) const;
};
} // namespace kit
