#include "ui/editor/SongOverviewPainter.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/WaveformSources.h"
#include "ui/kit/paint/PhrasePainter.h"
#include "ui/kit/paint/WaveformPainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace editor
{
const kit::ClipGridPaints& SongOverviewPainter::gridPaints()
{
    static const kit::ClipGridPaints paints { QBrush (QColor (255, 255, 255, 64)), QBrush (QColor (255, 255, 255, 64)),
                                              QBrush (QColor (255, 255, 255, 13)) };
    return paints;
}

void SongOverviewPainter::paint (QPainter& painter, const QRectF& area, const QRectF& exposed) const
{
    if (background)
        painter.fillRect (area, *background);

    const QRectF belowHeader = area.adjusted (0.0, std::max (0.0, headerHeight), 0.0, 0.0);
    if (grid && beatMap && ! belowHeader.isEmpty())
        kit::paintClipGrid (painter, belowHeader, bridge::WaveformSources::beatGridOf (*beatMap), rangeStart, rangeLength, 0.0, gridPaints());

    const QRectF waveform = area.adjusted (0.0, std::max (0.0, headerHeight + gap), 0.0, 0.0);
    if (! waveform.isEmpty())
        kit::paintWaveform (painter, waveform, request, style, exposed);

    if (phraseStrip && headerHeight > 0.0)
    {
        const QRectF strip (area.left(), area.top(), area.width(), std::min (headerHeight, area.height()));
        const auto phrases = bridge::WaveformSources::phrasesOf (phraseSummary, rangeStart, rangeLength, songLength);
        kit::paintPhraseStrip (painter, strip, phrases, rangeLength, strip.height() > 30.0);
    }
}

std::optional<bridge::Handle<BeatMapHandle>> beatMapOfSong (const bridge::PhraseSummary& summary)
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
    content.request.perColumn = width > 0.0 && std::isfinite (width) ? length / width : std::numeric_limits<double>::infinity();

    const auto stem = bridge::stemKind (viewState.song);
    if (stem)
        content.request.monoColumn = bridge::WaveformSources::songPeakAmplitude (viewState.thumbnail);
    else if (viewState.sources != nullptr)
        content.request.multibandBlock = viewState.sources->songMultiband (viewState.thumbnail);

    content.phraseSummary = bridge::phraseSummaryOf (viewState.song.song);
    content.beatMap = beatMapOfSong (content.phraseSummary);

    content.style.highlight = false;
    content.style.active = false;
    if (stem)
        content.style.selectedStem = static_cast<kit::WaveformStem> (*stem);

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
} // namespace editor
