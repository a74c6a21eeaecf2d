/*
 * Turns the pointer's position during an item drag into a lane and a beat position for the
 * canvas's move, and builds the layer that receives the drag. Each drag event goes through
 * `snappedMoveTarget`, which finds the dragged item's range, lets it snap and publishes the
 * guides; the handlers then pass the result to the move. Handlers and snapping share `canvas.move`
 * and `canvas.snapGuides`. A drop must compute its target while the canvas still owns the move,
 * and only then take the move out and apply it.
 */
#include "ui/editor/ItemDropTarget.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/editing/FreePositioning.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongGridSection.h"
#include "ui/editor/LaneLookup.h"
#include "ui/editor/SnapDraggedClip.h"

#include <QPainter>

#include <memory>
#include <optional>

namespace editor
{
namespace
{

    // Returns without a rebuild when there were no guides and there are none now, which keeps a
    // drag over ground without guides cheap. In the other cases the new set is stored and the
    // canvas rebuilt.
    void setGuides (CanvasState& canvas, std::vector<editing::SnapPoint> guides)
    {
        if (canvas.snapGuides.empty() && guides.empty())
            return;
        canvas.snapGuides = std::move (guides);
        canvas.rebuild();
    }

    // The drag's kind is not enough: the canvas must also hold a move that has not been applied,
    // since the handlers steer that move and not the drag's data.
    bool acceptsItems (const CanvasState& canvas, const kit::DragData& data)
    {
        return data.kind == itemsDragKind && canvas.move != nullptr && ! canvas.move->isApplied();
    }
} // namespace

MoveTarget snappedMoveTarget (CanvasState& canvas, const CanvasFrame& frame, QPointF point, Qt::KeyboardModifiers modifiers)
{
    // The pointer's x becomes beats by the zoom: at 10 px per beat, x = 250 is beat 25. Without a
    // move this unsnapped target is returned and the guides stay untouched.
    MoveTarget target { laneAtY (frame.layout.laneRows, point.y() + itemDragLaneOffset), point.x() / frame.pixelsPerBeat };
    if (canvas.move == nullptr)
        return target;
    const auto& move = *canvas.move;

    // The primary item's start and length, and the clip whose grid it snaps by (none for a
    // transition, which has no bars of its own).
    const auto& primary = move.primaryItem();
    // Left empty, the range marks an item that does not snap. `gridClip` also decides below
    // whether song ends are collected and which `snapDraggedClip` overload runs.
    std::optional<bridge::TimeRange> itemRange;
    bridge::Handle<MixClipHandle> gridClip;
    switch (primary.kind())
    {
        case editing::EditItem::Kind::clip:
            gridClip = primary.clip();
            itemRange = bridge::rangeOnMixInBeats (gridClip);
            break;
        case editing::EditItem::Kind::song:
            if (const auto& clips = primary.song().clips; ! clips.empty())
            {
                // The entry's range runs from its first clip's start to its last clip's end, so it
                // relies on the clips being in time order. An entry without clips leaves the range
                // empty and follows the pointer.
                gridClip = clips.front();
                itemRange = bridge::TimeRange { bridge::rangeOnMixInBeats (clips.front()).start, bridge::rangeOnMixInBeats (clips.back()).end };
            }
            break;
        case editing::EditItem::Kind::clipTransition:
            itemRange = bridge::TimeRange::fromRangeRecord (MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (primary.clipTransition()));
            break;
        case editing::EditItem::Kind::interval:
        {
            // An interval keeps to its row: the items moved with it keep their lanes.
            const auto span = MIXWELL_ENGINE (mix_intervalSpanInBeats) (canvas.editor.mix(), primary.interval());
            itemRange = bridge::TimeRange { span.start, span.start + span.length };
            target.lane = move.startLaneIndex();
            break;
        }
        default:
            break;
    }
    if (! itemRange)
    {
        // Guides from an earlier drag event would otherwise stay on the canvas.
        setGuides (canvas, {});
        return target;
    }
    // How far the item's start lies from the move's position: the pointer's travel moves both.
    const double toItem = itemRange->start - move.startPositionInBeats();

    std::vector<editing::SongGridSection> sections;
    std::vector<double> songEnds;
    for (const auto& song : frame.songs)
        if (! song.clips.empty())
        {
            // Songs without clips are skipped, as `front()` and `back()` need at least one.
            sections.push_back (editing::SongGridSection::ofFirstClip (song.clips.front()));
            if (gridClip)
                songEnds.push_back (bridge::rangeOnMixInBeats (song.clips.back()).end);
        }

    ClipSnapContext context;
    context.sections = sections;
    context.songEnds = songEnds;
    context.visibleBeats = frame.visibleBeats();
    context.bypass = editing::isFreePositioning (canvas.editor, frame.pixelsPerBeat, modifiers.testFlag (Qt::ControlModifier));
    context.snapPoints = move.snapPoints();
    // The selection's edges move with the item's start, which began at its own start.
    context.moveStart = itemRange->start;
    // With a single item its own start and length already describe what moves; from two items on,
    // the outer edges of the whole selection are given as well.
    if (canvas.editor.selection().size() >= 2)
        context.selectionEdges = bridge::TimeRange { move.snapshot().earliestStart, move.snapshot().latestEnd };

    // Snapping works on the item's start, the move on its own position, and `toItem` converts
    // between them. For an item starting at beat 32 in a drag begun at 34, it is −2: a pointer at
    // 41 proposes 39, and if that snaps to 40 the target becomes 42.
    const double proposed = target.position + toItem;
    // Without song ends no bar candidate is offered: a transition snaps to the grid and edges.
    auto snapped = gridClip ? snapDraggedClip (context, gridClip, proposed, itemRange->length())
                            : snapDraggedClip (context, editing::SongGridSection {}, proposed, itemRange->length());
    setGuides (canvas, std::move (snapped.guides));
    target.position = snapped.start - toItem;
    return target;
}

std::vector<kit::CanvasElement> buildItemDropTargetLayer (CanvasState& canvas, const CanvasFrame& frame)
{
    kit::CanvasElement body;
    body.key = "itemDropTarget.body";
    const auto whole = frame.acrossContent (frame.layout.full);
    body.rect = toQRect (whole);
    body.hit = kit::HitKind::translucent;
    body.takesHover = true;

    // The handlers run after this call has returned, while `frame` is only a reference, so they
    // share one constant copy. They convert points with the layout and zoom of the build that made
    // them.
    const auto shared = std::make_shared<const CanvasFrame> (frame);
    kit::DropTarget target;
    target.accepts = [&canvas] (const kit::DragData& data) { return acceptsItems (canvas, data); };
    target.onMove = [&canvas, shared] (const kit::DragEvent& event)
    {
        if (canvas.move == nullptr)
            return;
        const auto moved = snappedMoveTarget (canvas, *shared, event.position, event.modifiers);
        // The canvas is rebuilt after the update so that it is built from the new target; the
        // rebuild inside `setGuides` may have come before it.
        canvas.move->updateTarget (moved.lane, moved.position);
        canvas.rebuild();
    };
    target.onLeave = [&canvas] { setGuides (canvas, {}); };
    target.onDrop = [&canvas, shared] (const kit::DragEvent& event)
    {
        if (canvas.move == nullptr || canvas.move->isApplied())
            return;
        // The target is computed afresh for the point and modifiers of the drop. This has to
        // precede taking the move out: with `canvas.move` null, `snappedMoveTarget` would return
        // the unsnapped position.
        const auto moved = snappedMoveTarget (canvas, *shared, event.position, event.modifiers);
        // The move leaves the canvas before it runs: the mix's notices during the step rebuild a
        // canvas without a drag in progress.
        const auto move = std::move (canvas.move);
        move->updateTarget (moved.lane, moved.position);
        // Cleared directly and not through `setGuides`, which would rebuild before the move is
        // applied; the rebuild at the end covers both changes.
        canvas.snapGuides.clear();
        move->apply();
        canvas.rebuild();
    };
    body.drop = std::move (target);

    std::vector<kit::CanvasElement> elements;
    elements.push_back (std::move (body));

    const auto& rows = frame.layout.laneRows;
    // The row count is checked because `rows[1]` is read below.
    if (canvas.move != nullptr && canvas.move->isPairedLaneMode() && rows.size() > 1)
    {
        const auto row = frame.shifted (rows[1]);
        kit::CanvasElement line;
        line.key = "itemDropTarget.pairBoundary";
        // For a row whose top is at 100 the line covers 98 to 99, leaving 1 px free above the row.
        line.rect = QRectF (row.left, row.top - 2.0, row.width(), 1.0);
        line.hit = kit::HitKind::passThrough;
        line.paint = [] (QPainter& painter, const kit::CanvasElement& self) { painter.fillRect (self.rect, pairBoundaryColour); };
        elements.push_back (std::move (line));
    }
    return elements;
}
} // namespace editor
