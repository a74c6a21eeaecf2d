/*
 * Builds the outlines, frames and clickable borders of songs that consist of several clips. Both
 * layers place a group through `placeGroup`, which drops groups that are off screen or on a lane
 * without a row. The outline layer follows a move in progress, while the frame layer is empty
 * during one. Presses on a border set the time cursor and change the editor's selection, then
 * rebuild the canvas so that both layers read the new state.
 */
#include "ui/editor/SongGroupLayers.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/MoveOperation.h"
#include "ui/editor/ClipGestures.h"
#include "ui/editor/ClipLayer.h"
#include "ui/editor/ItemContextMenu.h"
#include "ui/editor/MixItemSelection.h"
#include "ui/kit/HoverBuilder.h"
#include "ui/kit/marks/ClipGroupFrame.h"
#include "ui/kit/marks/SelectionFrame.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace editor
{
namespace
{
    using editing::EditItem;

    // A group's place in a build: its lane (moved by the drag when it moves), its x and width.
    struct PlacedGroup
    {
        std::int64_t lane = 0;
        double x = 0.0;
        double width = 0.0;
    };

    // Gives the group's lane and pixel extent, or none when it is not to be drawn. A returned lane
    // is always a valid index into `laneRows`, which both layers rely on.
    std::optional<PlacedGroup> placeGroup (const CanvasState& canvas, const CanvasFrame& frame, const editing::Song& group, bool followDrag)
    {
        // The lane is read from the first clip below, so a group without clips has to stop here.
        if (group.isSingleClip() || group.clips.empty())
            return std::nullopt;
        auto span = clipGroupSpan (group);
        auto lane = bridge::laneIndexOf (group.clips.front());
        if (followDrag && canvas.move != nullptr && canvas.move->isPartOfMove (EditItem::ofSong (group)))
        {
            // A group spanning beats 32 to 64, dragged by 8, is placed at 40 to 72. The lane is
            // mapped before the range check, so a drag to a lane without a row hides the group.
            span = { span.start + canvas.move->beatDelta(), span.end + canvas.move->beatDelta() };
            lane = canvas.move->mappedLane (lane);
        }
        if (lane < 0 || lane >= static_cast<std::int64_t> (frame.layout.laneRows.size()))
            return std::nullopt;
        const double x = beatToX (frame, span.start);
        const double width = span.length() * frame.pixelsPerBeat;
        // A zoom that is not a usable number shows up here as a non-finite x or width and is
        // stopped before the screen test.
        if (! std::isfinite (x) || ! std::isfinite (width) || ! isOnScreen (frame, x, width))
            return std::nullopt;
        return PlacedGroup { lane, x, width };
    }

    // Hover is looked up by the clips' watcher keys, not by geometry: the pointer over one clip is
    // enough to count for the whole group.
    bool isOverClipOf (const CanvasState& canvas, const editing::Song& group)
    {
        return std::any_of (group.clips.begin(), group.clips.end(),
                            [&] (auto clip) { return canvas.hover.isHovered (kit::HoverBuilder::watcherKey (clipKey (clip))); });
    }

    // The cursor to the beat under the pointer on the group's lane.
    void placeCursorAt (CanvasState& canvas, const CanvasFrame& frame, const editing::Song& group, const kit::CanvasPointerEvent& event)
    {
        // Needs a group with at least one clip; the border's handler makes sure of that through
        // `stillInMix`.
        const auto first = group.clips.front();
        const double beat = beatUnderPointer (canvas, frame, first, clipGroupSpan (group), event.position.x(), event.modifiers);
        setTimeCursor (canvas, bridge::laneIndexOf (first), beat);
    }

    void tapBorder (CanvasState& canvas, const CanvasFrame& frame, const editing::Song& group, const kit::CanvasPointerEvent& event)
    {
        auto& editor = canvas.editor;
        takeSelectionFromLists (canvas);
        placeCursorAt (canvas, frame, group, event);
        // Clips of this group selected one by one are taken out before the group itself is
        // selected, so the song is not selected twice over. With clips A and B of this group and C
        // of another selected, only C remains, and `selectMixItem` then applies the modifiers to
        // that.
        if (! isGroupSelected (editor, group))
        {
            auto items = editor.selection();
            std::erase_if (items, [&] (const EditItem& item) { return item.kind() == EditItem::Kind::clip && group.holds (item.clip()); });
            // The selection is set again only when a clip was really removed.
            if (items.size() != editor.selection().size())
                editor.setSelection (std::move (items), editing::MixEditorState::Primary::keep);
        }
        selectMixItem (editor, EditItem::ofSong (group), event.modifiers);
    }

    void rightClickBorder (CanvasState& canvas, const CanvasFrame& frame, const editing::Song& group, const kit::CanvasPointerEvent& event)
    {
        auto& editor = canvas.editor;
        takeSelectionFromLists (canvas);
        placeCursorAt (canvas, frame, group, event);
        // A group already selected keeps the whole selection, so the menu opens on everything
        // selected. Otherwise the group replaces the selection; it is made the primary item first
        // because the new selection is set with `Primary::keep`.
        if (! isGroupSelected (editor, group))
        {
            editor.setPrimaryItem (EditItem::ofSong (group), false);
            editor.setSelection ({ EditItem::ofSong (group) }, editing::MixEditorState::Primary::keep);
        }
        openItemContextMenu (canvas, event.globalPosition);
    }

    // The border holds the group as it was when the layer was built, and its clips may have left
    // the mix since. The first clip stands for the group; an empty group is ruled out before
    // `front()` is read.
    bool stillInMix (const CanvasState& canvas, const editing::Song& group)
    {
        return ! group.clips.empty() && MIXWELL_ENGINE (mix_containsClip) (canvas.editor.mix(), group.clips.front());
    }
} // namespace

std::vector<kit::CanvasElement> buildSongElementsLayer (CanvasState& canvas, const CanvasFrame& frame)
{
    std::vector<kit::CanvasElement> outlines;
    for (const auto& group : frame.songs)
    {
        // While single clips of the group are selected it gets no outline here; the border in the
        // frames layer shows the hover then.
        if (isClipOfGroupSelected (canvas.editor, group))
            continue;
        const auto placed = placeGroup (canvas, frame, group, true);
        if (! placed)
            continue;
        const auto& row = frame.layout.laneRows[static_cast<std::size_t> (placed->lane)];
        const auto state = selectionStateOf (canvas.editor, EditItem::ofSong (group));
        // An explicitly selected group takes no hover look, so its clips are not searched.
        const bool hovered = state != kit::ItemSelectionState::explicitly && isOverClipOf (canvas, group);
        if (state == kit::ItemSelectionState::none && ! hovered)
            continue;
        // Drawn around the clips: a group at x 100, 50 wide, on a row at 200, 40 high, gives x 99
        // to 150 and y 198 to 242.
        const QRectF rect (placed->x - 1.0, row.top - 2.0, placed->width + 1.0, row.height() + 4.0);
        outlines.push_back (kit::SelectionFrame { state, hovered }.element ("MixClipGroupOutline_" + std::to_string (groupKey (group)), rect));
    }
    return outlines;
}

std::vector<kit::CanvasElement> buildSongGroupFramesLayer (CanvasState& canvas, const CanvasFrame& given)
{
    std::vector<kit::CanvasElement> frames;
    if (canvas.move != nullptr)
        return frames;
    // The press handlers outlive this call, so they share one copy of the frame.
    const auto frame = std::make_shared<const CanvasFrame> (given);
    for (const auto& group : frame->songs)
    {
        const auto placed = placeGroup (canvas, *frame, group, false);
        if (! placed)
            continue;
        const auto key = std::to_string (groupKey (group));
        const auto& row = frame->layout.laneRows[static_cast<std::size_t> (placed->lane)];
        frames.push_back (kit::ClipGroupFrame::element ("MixClipGroupFrame_" + key,
                                                        QRectF (placed->x - 1.0, row.top - 2.0, placed->width + 1.0, row.height() + 4.0)));

        const auto borderKey = "MixClipGroupSelectionBorder_" + key;
        // Lies 1 px inside the frame's rectangle on each side: for x 100 and width 50 the frame
        // runs from 99 to 150 and the border from 100 to 149. A group narrower than 1 px gets
        // width 0, never a negative one.
        const QRectF borderRect (placed->x, row.top - 1.0, std::max (0.0, placed->width - 1.0), row.height() + 2.0);
        // The hover frame is for groups with a clip selected on its own, just those the outline
        // layer skips, so the two never both show a hover.
        const bool showsHover = isClipOfGroupSelected (canvas.editor, group);
        auto border = kit::HoverBuilder::element (borderKey, borderRect, canvas.hover, [&] (bool hovered) {
            return std::vector { kit::SelectionFrame { kit::ItemSelectionState::none, hovered && showsHover }.element (borderKey + ".frame",
                                                                                                                    borderRect) };
        }, {}, {}, true);
        // The group is captured by value because the loop's reference belongs to the frame's list;
        // the canvas is held by reference and must outlive the element.
        border.onPointer = [&canvas, frame, group] (const kit::CanvasPointerEvent& event) {
            if (event.type != kit::CanvasPointerEvent::Type::press || ! stillInMix (canvas, group))
                return false;
            if (event.button == Qt::LeftButton)
                tapBorder (canvas, *frame, group, event);
            else if (event.button == Qt::RightButton)
                rightClickBorder (canvas, *frame, group, event);
            else
                return false;
            // Reached only after a left or right press, once the selection and cursor have
            // changed; other buttons return above without a rebuild.
            canvas.rebuild();
            return false;
        };
        frames.push_back (std::move (border));
    }
    return frames;
}
} // namespace editor
