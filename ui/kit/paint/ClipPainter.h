#pragma once

#include "ui/kit/paint/GridPainters.h"
#include "ui/kit/paint/WaveformRequest.h"
#include "ui/kit/paint/WaveformStyle.h"

#include <QColor>
#include <QRectF>

#include <optional>

class QPainter;

namespace kit
{
/** A clip drawn over the part of its source that a view shows: the background, the clip's
    beat grid (when it is on and the clip has one), the waveform below the header, and, when
    asked, the clip's own range marked over the waveform. Seconds are the source's. Its
    settings are plain values and fetchers; GUI thread. */
struct ClipPainter
{
    /** The seconds from which, and for how long, the view shows the source. */
    double sourceStart = 0.0;
    double sourceLength = 0.0;
    double headerHeight = 0.0;

    QColor background;
    bool grid = true;
    std::optional<BeatGridSource> beatGrid;
    ClipGridPaints gridPaints;

    /** Read with the same seconds as the view shows. */
    WaveformRequest request;
    WaveformStyle style;

    /** The clip's range in the source, in seconds, and the colour it is marked in (none: not
        marked). */
    struct Range
    {
        double start = 0.0;
        double end = 0.0;
    };
    std::optional<Range> range;
    QColor rangeColour;

    /** Paints into `area`; `exposed`, when valid, limits the waveform's reads to what shows. */
    void paint (QPainter& painter, const QRectF& area, const QRectF& exposed = QRectF()) const;
};
} // namespace kit
