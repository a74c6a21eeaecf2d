/*
 * Handles library songs dragged over the canvas, from hover to placement, and builds the layers
 * for the drop ghost and the snap guides. While a drag moves, the drop target turns the pointer
 * position into a lane and a snapped beat span, stores it as `canvas.dropPreview` and rebuilds the
 * canvas. The ghost layer draws from that stored preview, and the drop uses the same preview to
 * place the song. Leaving or dropping clears it.
 */
#include "ui/editor/SongDropTarget.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/SongListSelection.h"
#include "ui/editing/GridStep.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongGridSection.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/SongPlacementCommands.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/CanvasImportTargets.h"
#include "ui/editor/LaneLookup.h"
#include "ui/editor/SnapGuides.h"
#include "ui/editor/TutorialSuggestions.h"
#include "ui/kit/RaisedTile.h"

#include <QPainter>

#include <cstdio>
#include <memory>
#include <string>

namespace editor
{
namespace
{
    // The result points into the drag's own data and is valid only as long as that data. Several
    // songs, or one not analysed yet, count as nothing to drop.
    const bridge::SongRecord* singleAnalysedSong (const kit::DragData& data)
    {
        const auto* songs = draggedSongs (data);
        if (songs == nullptr || songs->size() != 1 || ! bridge::hasAnalysed (songs->front()))
            return nullptr;
        return &songs->front();
    }

    // The preview under a drag point, or none where no lane is (a mix without lanes).
    std::optional<SongDropPreview> previewAt (CanvasState& canvas, const CanvasFrame& frame, const bridge::SongRecord& song,
                                              QPointF position)
    {
        const auto lane = laneAtY (frame.layout.laneRows, position.y());
        if (lane < 0)
            return std::nullopt;
        // Divides the x by the zoom to get beats: x 300 at 20 px a beat is beat 15, which is then
        // snapped.
        return songDropPreview (canvas, song, lane, position.x() / frame.pixelsPerBeat);
    }

    void setPreview (CanvasState& canvas, std::optional<SongDropPreview> preview)
    {
        // Pointer moves that snap to the same beat on the same lane give an equal preview, so they
        // end here without a rebuild.
        if (canvas.dropPreview == preview)
            return;
        canvas.dropPreview = std::move (preview);
        canvas.rebuild();
    }

    // The song lands where its ghost was: the preview's start is already snapped to the song
    // grid, and snapping it again to another grid could move the song beside its ghost.
    void dropSong (CanvasState& canvas, const CanvasFrame& frame, const kit::DragEvent& event)
    {
        const auto* song = event.data != nullptr ? singleAnalysedSong (*event.data) : nullptr;
        if (song == nullptr)
            return;
        // Copied before the next line clears it. A drop that no stored preview precedes computes
        // one from the drop position.
        const auto preview = canvas.dropPreview ? canvas.dropPreview : previewAt (canvas, frame, *song, event.position);
        // Cleared before the lane check, so the ghost also goes away when the drop fails for want
        // of a lane.
        setPreview (canvas, std::nullopt);
        if (! preview)
        {
            std::fprintf (stderr, "Mixwell: the mix has no lane to drop the song on\n");
            return;
        }
        // What the handlers below run may rebuild the canvas and with it this target: keep what
        // they need by value.
        const auto dropped = *song;
        if (canvas.librarySelection != nullptr)
            clearLibrarySelection (*canvas.librarySelection);
        if (canvas.tutorials != nullptr)
            suggestTutorialAfterDrop (*canvas.tutorials, canvas.editor.mix(), dropped.song);
        // Only the lane and start are passed on; the preview's length served the ghost.
        editing::addSongAtDrop (canvas.editor, dropped.song, preview->lane, preview->span.start);
    }
} // namespace

const std::vector<bridge::SongRecord>* draggedSongs (const kit::DragData& data)
{
    if (data.kind != songsDragKind)
        return nullptr;
    // The pointer form of `any_cast` gives null for a value of another type instead of throwing,
    // and otherwise points into `data` without copying the songs.
    return std::any_cast<std::vector<bridge::SongRecord>> (&data.value);
}

SongDropPreview songDropPreview (CanvasState& canvas, const bridge::SongRecord& song, std::int64_t lane, double beat)
{
    const auto grid = editing::gridStepForZoom (canvas.viewport.visibleLength());
    // Grid sections are built from every song in the list, so the beat can snap to the grid of
    // whichever song it falls on.
    std::vector<editing::Song> songs;
    for (const auto& row : canvas.songList.rows())
        songs.push_back (row.song);
    const auto sections = editing::gridSectionsOf (songs);
    const double start = editing::snapToSongGrid (sections, beat, grid.minorStep);

    // The handle is tested before its beats are counted; without a beat map the span has its start
    // and end at the same beat.
    const auto beatMap = bridge::Handle<BeatMapHandle> (MIXWELL_ENGINE (songMusicalAnatomy_beatMap) (song.song));
    const double length = beatMap ? static_cast<double> (MIXWELL_ENGINE (beatMap_nrOfBeats) (beatMap)) : 0.0;
    return { bridge::TimeRange::fromSpanRecord (MIXWELL_ENGINE (timeSpan_create) (start, length)), lane };
}

std::vector<kit::CanvasElement> buildSongDropTargetLayer (CanvasState& canvas, const CanvasFrame& frame)
{
    kit::CanvasElement body;
    body.key = "songDropTarget.body";
    body.rect = toQRect (frame.acrossContent (frame.layout.full));
    body.hit = kit::HitKind::translucent;

    // The callbacks run after this function has returned, so they share a copy of the frame
    // instead of holding the caller's reference. The canvas is held by reference and must outlive
    // the element.
    const auto shared = std::make_shared<const CanvasFrame> (frame);
    kit::DropTarget target;
    target.accepts = [] (const kit::DragData& data) { return singleAnalysedSong (data) != nullptr; };
    target.onMove = [&canvas, shared] (const kit::DragEvent& event)
    {
        // Drag data that is not a single analysed song leaves the stored preview as it is.
        if (const auto* song = event.data != nullptr ? singleAnalysedSong (*event.data) : nullptr)
            setPreview (canvas, previewAt (canvas, *shared, *song, event.position));
    };
    target.onLeave = [&canvas] { setPreview (canvas, std::nullopt); };
    target.onDrop = [&canvas, shared] (const kit::DragEvent& event) { dropSong (canvas, *shared, event); };
    body.drop = std::move (target);
    return { std::move (body) };
}

std::vector<kit::CanvasElement> buildSongDropGhostLayer (CanvasState& canvas, const CanvasFrame& frame)
{
    if (! canvas.dropPreview)
        return {};
    const auto& preview = *canvas.dropPreview;
    const auto& rows = frame.layout.laneRows;
    // The preview is kept across rebuilds while the layout may change, so its lane is checked
    // against this frame's rows before it is used as an index.
    if (preview.lane < 0 || static_cast<std::size_t> (preview.lane) >= rows.size())
        return {};

    const double ppb = frame.pixelsPerBeat;
    const double left = preview.span.start * ppb + 1.0;
    // A span from beat 16 to 48 at 10 px a beat runs from x 161 to 478, a tile 317 px wide.
    const double right = preview.span.end * ppb - 2.0;
    kit::CanvasElement ghost;
    ghost.key = "songDropGhost.tile";
    ghost.rect = QRectF (left, rows[static_cast<std::size_t> (preview.lane)].top, right - left, laneHeight (frame.layout, preview.lane));
    ghost.hit = kit::HitKind::passThrough;
    ghost.paint = [] (QPainter& painter, const kit::CanvasElement& element)
    {
        kit::RaisedTile::ghostTile().paint (painter, element.rect,
                                            [] (QPainter& face, const QRectF& area) { face.fillRect (area, songDropGhostFill); });
    };
    return { std::move (ghost) };
}

std::vector<kit::CanvasElement> buildSnapGuideLayer (CanvasState& canvas, const CanvasFrame& frame)
{
    std::vector<kit::CanvasElement> lines;
    for (const auto& line : buildSnapGuides (canvas.snapGuides, frame.pixelsPerBeat, frame.height()))
    {
        kit::CanvasElement element;
        // Numbered by the lines already built, which keeps the keys unique within the layer and
        // starts them at "snapGuides.0".
        element.key = "snapGuides." + std::to_string (lines.size());
        element.rect = QRectF (line.x, 0.0, line.width, line.height);
        element.hit = kit::HitKind::passThrough;
        // The colour is captured by value because `line` no longer exists when the element is
        // painted.
        element.paint = [colour = line.colour] (QPainter& painter, const kit::CanvasElement& self) { painter.fillRect (self.rect, colour); };
        lines.push_back (std::move (element));
    }
    return lines;
}
} // namespace editor
