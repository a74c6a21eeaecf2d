/*
 * Draws a small song picture in layers: background, beat grid, waveform, then phrase strip,
 * leaving out a layer whose setting is off or whose area is empty. The tile stores only the song's
 * state and has contentFor build a fresh painter for each paint, because the waveform's resolution
 * depends on the width that the raised tile gives its content.
 */
#include "ui/bridge/SongOverviewPainter.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/WaveformSources.h"
#include "ui/kit/paint/PhrasePainter.h"
#include "ui/kit/paint/RectOperations.h"
#include "ui/kit/paint/WaveformPainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace bridge
{
const kit::ClipGridPaints& SongOverviewPainter::gridPaints()
{
    // Alpha 64 of 255 is about 25 %, and 13 about 5 %.
    static const kit::ClipGridPaints paints { QBrush (QColor (255, 255, 255, 64)), QBrush (QColor (255, 255, 255, 64)),
                                              QBrush (QColor (255, 255, 255, 13)) };
    return paints;
}

void SongOverviewPainter::paint (QPainter& painter, const QRectF& area, const QRectF& exposed) const
{
    if (background)
        painter.fillRect (area, *background);

    // A negative height counts as 0. The grid starts where the strip ends, so the two do not
    // overlap.
    const double header = std::max (0.0, headerHeight);
    const QRectF belowHeader = kit::insetTop (area, header);
    if (grid && beatMap && ! belowHeader.isEmpty())
        kit::paintClipGrid (painter, belowHeader, WaveformSources::beatGridOf (*beatMap), rangeStart, rangeLength, 0.0, gridPaints());

    // With the default header of 6 and gap of 8 the waveform starts 14 below the top, while the
    // grid already starts at 6.
    const QRectF waveform = kit::insetTop (area, std::max (0.0, headerHeight + gap));
    if (! waveform.isEmpty())
        kit::paintWaveform (painter, waveform, request, style, exposed);

    const QRectF strip = kit::withHeightAtMost (area, header);
    if (phraseStrip && ! strip.isEmpty())
    {
        const auto phrases = WaveformSources::phrasesOf (phraseSummary, rangeStart, rangeLength, songLength);
        // The strip's bottom line belongs to clip views taller than their header; a song drawn
        // small has none.
        kit::paintPhraseStrip (painter, strip, phrases, rangeLength, false);
    }
}

std::optional<Handle<BeatMapHandle>> beatMapOfSong (const PhraseSummary& summary)
{
    const auto beatMap = MIXWELL_ENGINE (songMusicalAnatomy_beatMap) (summary.song);
    if (! beatMap)
        return std::nullopt;
    return beatMap;
}

SongOverviewTile::SongOverviewTile (kit::RaisedTile tile, SongOverviewState state) : raised (tile), viewState (std::move (state)) {}

SongOverviewPainter SongOverviewTile::contentFor (double width) const
{
    const double length = viewState.lengthInSeconds;
    SongOverviewPainter content;
    content.request.start = 0.0;
    content.request.length = length;
    // A 240 second song painted 120 wide gives 2 seconds a column.
    content.request.perColumn = width > 0.0 && std::isfinite (width) ? length / width : std::numeric_limits<double>::infinity();

    // A stem is read as single peak amplitudes and needs no sources object here; another song
    // without sources gets neither fetcher.
    const auto stem = stemKind (viewState.song);
    if (stem)
        content.request.monoColumn = WaveformSources::songPeakAmplitude (viewState.thumbnail);
    else if (viewState.sources != nullptr)
        content.request.multibandBlock = viewState.sources->songMultiband (viewState.thumbnail);

    // The summary comes first, since the beat map is looked up through the song it names.
    content.phraseSummary = phraseSummaryOf (viewState.song.song);
    content.beatMap = beatMapOfSong (content.phraseSummary);

    content.style.highlight = false;
    content.style.active = false;
    // The cast goes by number, so both enumerations must give the same stem the same value.
    if (stem)
        content.style.selectedStem = static_cast<kit::WaveformStem> (*stem);

    // The range is the whole song, so the phrase strip spans the same seconds as the waveform.
    content.rangeStart = 0.0;
    content.rangeLength = length;
    content.songLength = length;
    content.background = QColor (0x28, 0x2D, 0x30);
    return content;
}

void SongOverviewTile::paint (QPainter& painter, const QRectF& rect) const
{
    raised.paint (painter, rect, [this] (QPainter& content, const QRectF& area) { contentFor (area.width()).paint (content, area); });
}

SongOverviewTile buildSongOverviewTile (const SongOverviewState& state)
{
    return SongOverviewTile (kit::RaisedTile::ghostTile(), state);
}
} // namespace bridge
