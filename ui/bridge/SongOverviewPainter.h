#pragma once

#include "ui/bridge/Handle.h"
#include "ui/bridge/SongRecord.h"
#include "ui/kit/RaisedTile.h"
#include "ui/kit/paint/GridPainters.h"
#include "ui/kit/paint/WaveformRequest.h"
#include "ui/kit/paint/WaveformStyle.h"

#include <QColor>
#include <QRectF>

#include <optional>

class QPainter;

namespace bridge
{
class WaveformSources;

/** A whole song drawn small: an optional background, the beat grid (when asked and the song has
    one), the waveform below the header and gap, and the phrase strip in the header. Its settings
    are plain values; the waveform is read through the request's fetchers and the phrases and
    grid through the engine when it paints. GUI thread. */
struct SongOverviewPainter
{
    /** Absent for a song without a grid (not analysed): no grid is drawn then. */
    std::optional<Handle<BeatMapHandle>> beatMap;
    PhraseSummary phraseSummary;
    kit::WaveformStyle style;
    kit::WaveformRequest request;
    /** The part of the song shown in the phrase strip, and the song's length, in seconds. */
    double rangeStart = 0.0;
    double rangeLength = 0.0;
    double songLength = 0.0;
    std::optional<QColor> background;
    double headerHeight = 6.0;
    double gap = 8.0;
    bool grid = false;
    bool phraseStrip = true;

    /** The grid's paints: beat and downbeat lines in 25 % white, the band in 5 % white. */
    static const kit::ClipGridPaints& gridPaints();

    /** Paints into `area`; `exposed`, when valid, limits the waveform's reads to what shows. */
    void paint (QPainter& painter, const QRectF& area, const QRectF& exposed = QRectF()) const;
};

/** The song's grid, or none while `songMusicalAnatomy_beatMap` gives a null handle. */
std::optional<Handle<BeatMapHandle>> beatMapOfSong (const PhraseSummary& summary);

/** What a song waveform view keeps: its song, its thumbnail record and the sources its peaks are
    read through (the view's own, alive as long as the view). */
struct SongOverviewState
{
    SongRecord song;
    double lengthInSeconds = 0.0;
    Handle<SongThumbnailHandle> thumbnail;
    WaveformSources* sources = nullptr;
};

/** The song overview tile: the raised tile (radius 4, the drop ghost's look) around content that
    is made again for every width it is painted at. A plain value; GUI thread. */
class SongOverviewTile
{
public:
    SongOverviewTile (kit::RaisedTile tile, SongOverviewState state);

    /** The painter for an available width: at length ÷ width seconds a column (+∞, so no waveform,
        for a width that is not a finite number above 0). */
    SongOverviewPainter contentFor (double width) const;

    /** Paints the tile, its content the width of `rect` (a tile is small: it reads every column). */
    void paint (QPainter& painter, const QRectF& rect) const;

    const kit::RaisedTile& tile() const noexcept { return raised; }
    const SongOverviewState& state() const noexcept { return viewState; }

private:
    kit::RaisedTile raised;
    SongOverviewState viewState;
};

SongOverviewTile buildSongOverviewTile (const SongOverviewState& state);
} // namespace bridge
