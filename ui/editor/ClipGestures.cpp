/*
 * Turns taps, presses and drags on a clip into changes of the shared canvas and editor state: the
 * selection, the time cursor, the range selection and a running move. Handlers first empty the
 * list selections, then move the cursor, then select, and share small helpers that ask whether a
 * clip's group or one of its clips is selected. A press on the content leaves a record in the
 * canvas that later drags measure from. A drag of the handle settles the selection first, because
 * the move is built from it.
 */
#include "ui/editor/ClipGestures.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/SongListSelection.h"
#include "ui/editing/FreePositioning.h"
#include "ui/editing/GridStep.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/MoveOperation.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/TransactionScope.h"
#include "ui/editor/ItemContextMenu.h"
#include "ui/editor/ItemDropTarget.h"
#include "ui/editor/LaneLookup.h"
#include "ui/editor/MixItemSelection.h"
#include "ui/kit/DragController.h"

#include <algorithm>
#include <cmath>

namespace editor
{
namespace
{
    using editing::EditItem;

    bool isSelected (const editing::MixEditorState& editor, const EditItem& item)
    {
        const auto& selection = editor.selection();
        return std::find (selection.begin(), selection.end(), item) != selection.end();
    }

    // The key is the address behind the handle, so two presses give equal keys exactly when they
    // hit the same engine clip.
    std::string contentKey (bridge::Handle<MixClipHandle> clip)
    {
        return std::to_string (reinterpret_cast<std::uintptr_t> (clip.get()));
    }
} // namespace

// The position is taken into the song's own beats, rounded there and taken back. With start 100,
// innerStart 8, gridOrigin 0.5 and step 1, position 103.3 is 11.3 in the song, rounds to 11.5 and
// comes back as 103.5.
double snapToClipGrid (const editing::SongGridSection& section, double position, double step)
{
    // The negated comparison also catches NaN. An infinite step would otherwise multiply zero by
    // infinity and return NaN.
    if (! (step > 0.0) || ! std::isfinite (step))
        return position;
    const double inSong = section.innerStart + (position - section.start);
    const double snapped = section.gridOrigin + std::round ((inSong - section.gridOrigin) / step) * step;
    return section.start + (snapped - section.innerStart);
}

editing::Song groupOfClip (std::span<const editing::Song> songs, bridge::Handle<MixClipHandle> clip, std::int64_t lane)
{
    // The first song that holds the clip wins, and the caller gets a copy it may keep after the
    // songs are rebuilt.
    for (const auto& song : songs)
        if (song.holds (clip))
            return song;
    return { lane, { clip }, {} };
}

EditItem groupItem (const editing::Song& group)
{
    return group.isSingleClip() ? EditItem::ofClip (group.clips.front()) : EditItem::ofSong (group);
}

bool isGroupSelected (const editing::MixEditorState& editor, const editing::Song& group)
{
    return ! group.isSingleClip() && isSelected (editor, EditItem::ofSong (group));
}

bool isClipOfGroupSelected (const editing::MixEditorState& editor, const editing::Song& group)
{
    return std::any_of (group.clips.begin(), group.clips.end(), [&] (auto clip) { return isSelected (editor, EditItem::ofClip (clip)); });
}

void setTimeCursor (CanvasState& canvas, std::int64_t lane, double beat)
{
    // A beat that is not finite changes neither the range selection nor the listener's cursor.
    if (! std::isfinite (beat))
        return;
    canvas.editor.setRangeSelection (lane, beat);
    if (canvas.cursorMoved)
        canvas.cursorMoved (beat);
}

void takeSelectionFromLists (CanvasState& canvas)
{
    // The library selection is optional, while the song list is part of every canvas.
    if (canvas.librarySelection != nullptr)
        canvas.librarySelection->clearSelection();
    canvas.songList.clearRowSelection();
}

void clickClip (CanvasState& canvas, bridge::Handle<MixClipHandle> clip, Qt::KeyboardModifiers modifiers)
{
    takeSelectionFromLists (canvas);
    setTimeCursor (canvas, bridge::laneIndexOf (clip), bridge::rangeOnMixInBeats (clip).start);
    selectMixItem (canvas.editor, EditItem::ofClip (clip), modifiers);
}

void tapClipHandle (CanvasState& canvas, const editing::Song& group, bridge::Handle<MixClipHandle> clip, Qt::KeyboardModifiers modifiers)
{
    auto& editor = canvas.editor;
    if (isGroupSelected (editor, group))
    {
        // Works on a copy of the selection. With song S and clip X selected, a tap on clip A of S
        // first leaves X alone, then clicks A with the modifiers, so S and its own clip are not
        // selected side by side.
        auto items = editor.selection();
        std::erase (items, EditItem::ofSong (group));
        editor.setSelection (std::move (items), editing::MixEditorState::Primary::keep);
        clickClip (canvas, clip, modifiers);
        return;
    }
    if (isClipOfGroupSelected (editor, group) || group.isSingleClip())
    {
        clickClip (canvas, clip, modifiers);
        return;
    }
    takeSelectionFromLists (canvas);
    // A group without clips has no front element to ask for a lane, so its own lane stands in.
    setTimeCursor (canvas, group.clips.empty() ? group.lane : bridge::laneIndexOf (group.clips.front()), editing::songRange (group).start);
    selectMixItem (editor, EditItem::ofSong (group), modifiers);
}

// Takes no modifiers: whatever already covers the pressed clip stays, so a drag or menu that
// starts on a selected item acts on the whole selection.
void applyPressSelection (CanvasState& canvas, const editing::Song& group, bridge::Handle<MixClipHandle> clip)
{
    auto& editor = canvas.editor;
    if (isGroupSelected (editor, group))
        return;
    const auto thisClip = EditItem::ofClip (clip);
    if (isClipOfGroupSelected (editor, group))
    {
        if (isSelected (editor, thisClip))
            return;
        takeSelectionFromLists (canvas);
        // The focus is set by hand first, because the selection that follows is told to keep the
        // primary item.
        editor.setPrimaryItem (thisClip, false);
        editor.setSelection ({ thisClip }, editing::MixEditorState::Primary::keep);
        return;
    }
    takeSelectionFromLists (canvas);
    if (group.isSingleClip())
    {
        editor.setPrimaryItem (thisClip, false);
        editor.setSelection ({ thisClip }, editing::MixEditorState::Primary::keep);
    }
    else
        editor.setSelection ({ EditItem::ofSong (group) }, editing::MixEditorState::Primary::keep);
}

void rightClickClip (CanvasState& canvas, const editing::Song& group, bridge::Handle<MixClipHandle> clip,
                     const kit::CanvasPointerEvent& event, std::optional<double> cursorBeat)
{
    if (cursorBeat)
        setTimeCursor (canvas, bridge::laneIndexOf (clip), *cursorBeat);
    // Must come before the menu, which is chosen by the selection.
    applyPressSelection (canvas, group, clip);
    openItemContextMenu (canvas, event.globalPosition);
}

bool startClipMove (CanvasState& canvas, const CanvasFrame& frame, const editing::Song& group, bridge::Handle<MixClipHandle> clip,
                    QPointF pointer, QPointF globalPointer, Qt::KeyboardModifiers modifiers)
{
    // Refuses before anything is touched, so a failed start leaves the selection as it was and a
    // running move is not replaced.
    if (canvas.drags == nullptr || canvas.move != nullptr)
        return false;
    auto& editor = canvas.editor;
    // Downstream items, anchor and move are all derived from the selection, so it has to be
    // settled first.
    applyPressSelection (canvas, group, clip);

    const bool shift = modifiers.testFlag (Qt::ShiftModifier);
    std::vector<EditItem> downstream;
    if (shift)
        downstream = editing::selectAllDownstream (editor);
    // The move reads the songs by lane below and needs them up to date.
    editor.refreshSongs();

    const auto thisClip = EditItem::ofClip (clip);
    // When the song is selected as a whole its clips are not selected items themselves, and the
    // song becomes the anchor.
    const auto anchor = isSelected (editor, thisClip) ? thisClip : groupItem (group);
    const auto lane = bridge::laneIndexOf (clip);
    const bool paired = shift && (lane == 0 || lane == 1) && MIXWELL_ENGINE (mix_deckPairEnabled) (editor.mix());
    // The drop target finds the lane this far below the pointer: the move starts on the lane it
    // finds, so a press low on a collapsed lane does not send the clip a lane down at once.
    const auto startLane = laneAtY (frame.layout.laneRows, pointer.y() + itemDragLaneOffset);
    canvas.move = std::make_unique<editing::MoveOperation> (editor, editor.selection(), editor.songsByLane(), startLane, anchor,
                                                            pointer.x() / frame.pixelsPerBeat, paired, std::move (downstream));
    canvas.drags->begin (kit::DragData { itemsDragKind, clip, {} });
    canvas.drags->moveTo (globalPointer.toPoint(), modifiers);
    canvas.rebuild();
    return true;
}

double beatUnderPointer (const CanvasState& canvas, const CanvasFrame& frame, bridge::Handle<MixClipHandle> clip,
                         bridge::TimeRange range, double x, Qt::KeyboardModifiers modifiers)
{
    // Measured from the clip's start: at 20 pixels per beat and a start of 10, x 250 gives 10 +
    // (250 - 200) / 20 = 12.5.
    const double beat = range.start + (x - range.start * frame.pixelsPerBeat) / frame.pixelsPerBeat;
    if (editing::isFreePositioning (canvas.editor, frame.pixelsPerBeat, modifiers.testFlag (Qt::ControlModifier)))
        return beat;
    const double step = editing::gridStepForZoom (frame.visibleBeats()).minorStep;
    const double snapped = snapToClipGrid (editing::SongGridSection::ofFirstClip (clip), beat, step);
    // The nearest grid line can lie outside the clip: with lines at 19.6 and 20.6 and an end of
    // 20.3, beat 20.2 snaps to 20.6 and is held at 20.3. A free beat returns earlier and is not
    // held.
    return std::min (std::max (snapped, range.start), range.end);
}

void pressClipContent (CanvasState& canvas, const CanvasFrame& frame, const editing::Song& group, bridge::Handle<MixClipHandle> clip,
                       const kit::CanvasPointerEvent& event)
{
    auto& editor = canvas.editor;
    // Opened before the range and selection change below.
    editing::beginEditTransaction (editor.mix(), {});
    canvas.contentPress = ClipContentPress { clip, event.position.x(), event.position.x() };
    takeSelectionFromLists (canvas);

    const auto range = bridge::rangeOnMixInBeats (clip);
    const auto lane = bridge::laneIndexOf (clip);
    const double beat = beatUnderPointer (canvas, frame, clip, range, event.position.x(), event.modifiers);
    const auto& selection = editor.rangeSelection();
    // Only the start of the range is tested, so a range that runs on past the clip's end still
    // counts as lying on it.
    const bool onThisClip = selection && selection->lane == lane && selection->range.start >= range.start
                            && selection->range.start <= range.end;
    if (event.modifiers.testFlag (Qt::ShiftModifier) && onThisClip)
    {
        auto extended = *selection;
        // The old start is the fixed end and the old end is dropped: from 8 to 12, a press at 15
        // gives 8 to 15 and a press at 5 gives 5 to 8.
        extended.range = { std::min (selection->range.start, beat), std::max (selection->range.start, beat) };
        editor.setRangeSelection (extended);
    }
    else
        setTimeCursor (canvas, lane, beat);

    // Asked on every press, since the first one has to be noted for the second to count. If the
    // first press selected the song, the second finds it selected and narrows to the clip.
    if (canvas.doublePress.press (contentKey (clip)))
    {
        tapClipHandle (canvas, group, clip, event.modifiers);
        return;
    }
    if (! isGroupSelected (editor, group) && ! isClipOfGroupSelected (editor, group) && ! group.isSingleClip())
        selectMixItem (editor, EditItem::ofSong (group), event.modifiers);
}

void dragClipContent (CanvasState& canvas, const CanvasFrame& frame, bridge::Handle<MixClipHandle> clip, const kit::CanvasPointerEvent& event)
{
    // A drag counts only for the clip its press began on.
    if (! canvas.contentPress || canvas.contentPress->clip != clip)
        return;
    auto& press = *canvas.contentPress;
    press.pointerX = event.position.x();
    // Returning within 2 px of the press does not undo anything: the last marked range stays.
    if (std::abs (press.pointerX - press.pressX) < 2.0)
        return;
    const auto range = bridge::rangeOnMixInBeats (clip);
    // Both ends are worked out anew from their pixels with the current modifiers, so pressing
    // Control during the drag can change the snapping of the start as well.
    const double from = beatUnderPointer (canvas, frame, clip, range, press.pressX, event.modifiers);
    const double to = beatUnderPointer (canvas, frame, clip, range, press.pointerX, event.modifiers);
    if (! std::isfinite (from) || ! std::isfinite (to))
        return;
    editing::RangeSelection marked;
    marked.lane = bridge::laneIndexOf (clip);
    // Ordered, so a drag to the left also gives a range whose start is not after its end.
    marked.range = { std::min (from, to), std::max (from, to) };
    canvas.editor.setRangeSelection (marked);
}
} // namespace editor
