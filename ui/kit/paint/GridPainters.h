#pragma once

#include <QBrush>
#include <QRectF>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

class QPainter;

namespace kit
{
/** A song's beat grid as the grid painters read it: values and fetchers over one beat map,
    made by the bridge. Seconds are the song's own. */
struct BeatGridSource
{
    /** The first and last index of the beats within [from, to] (first > last: none). */
    std::function<std::pair<std::int64_t, std::int64_t> (double fromSeconds, double toSeconds)> beatsWithin;
    std::function<double (std::int64_t beat)> beatStartSeconds;
    /** A beat's place in its bar, 0 (a downbeat) to 3. */
    std::function<int (std::int64_t beat)> countInBar;
    double beatsPerMinute = 0.0;
    double gridOriginSeconds = 0.0;
    /** The index of the first downbeat among the grid's first beats. */
    std::int64_t firstDownbeat = 0;
};

/** A clip's grid in its own beats: a line every max(4, `gridStep`) beats from the origin beat,
    the first at or after `drawnStart` (within 1e-6 beat counts as on it), each shaded from
    #5BA9C0 (12 px above the area) to black at the bottom, and the origin itself in #25C2F0 to
    white with three pairs of fading ticks at the top. No origin, or pixels per beat that are not
    a positive finite number, draw nothing. */
void paintClipBeatGrid (QPainter& painter, const QRectF& area, double drawnStart, double pixelsPerBeat,
                        std::optional<double> originBeat, double gridStep);

/** A song's grid over the window [windowStart, windowStart + windowLength] seconds: downbeats
    as black heads with a shaded line below y 30; when a beat is wider than 26 px (dense) also
    chevrons at each downbeat and a faint line at every other beat; the grid's origin marked.
    A window length, or a tempo, that is not a positive finite number draws nothing. */
void paintSongBeatGrid (QPainter& painter, const QRectF& area, const BeatGridSource& grid, double windowStart, double windowLength);

/** The paints of the clip grid. */
struct ClipGridPaints
{
    QBrush beat;
    QBrush downbeat;
    QBrush band;
};

/** The grid of a clip's source window [sourceStart, sourceStart + sourceLength] seconds: a
    full-height line at every beat (the downbeat paint at downbeats), and below the header a band
    four beats wide from every eighth beat after the first downbeat. Nothing when fewer than 8
    px fall on a second, or the length is not a positive finite number. */
void paintClipGrid (QPainter& painter, const QRectF& area, const BeatGridSource& grid, double sourceStart, double sourceLength,
                    double headerHeight, const ClipGridPaints& paints);
} // namespace kit
