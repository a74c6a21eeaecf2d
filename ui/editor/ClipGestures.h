#pragma once

#include "ui/bridge/Handle.h"
#include "ui/bridge/TimeRange.h"
#include "ui/editing/EditItem.h"
#include "ui/editing/SongGridSection.h"
#include "ui/editor/CanvasState.h"
#include "ui/kit/CanvasPointerEvent.h"

#include <QPointF>
#include <Qt>

#include <cstdint>
#include <optional>
#include <span>

namespace editor
{
// What the pointer does on a clip of the canvas: its taps, presses, right clicks and drags. A
// clip's group is the song it belongs to (its clips and transitions on one lane); a group of one
// clip without transitions is a lone clip and is selected as that clip. Every handler here runs
// on the GUI thread, makes its engine calls there and leaves the rebuild to its caller.

/** `position` (beats on the mix) on the grid of the clip's song: the nearest multiple of `step`
    counted from the song's grid origin. A step that is not a positive number leaves it as is.
    Any thread. */
double snapToClipGrid (const editing::SongGridSection& section, double position, double step);

/** The group among `songs` that holds the clip, or the clip alone on `lane` when none does. */
editing::Song groupOfClip (std::span<const editing::Song> songs, bridge::Handle<MixClipHandle> clip, std::int64_t lane);

/** The item a group is selected as: the clip of a lone clip, the song otherwise. */
editing::EditItem groupItem (const editing::Song& group);

/** Whether the selection holds the group itself (as a song; a lone clip never is one). */
bool isGroupSelected (const editing::MixEditorState& editor, const editing::Song& group);
/** Whether the selection holds one of the group's clips. */
bool isClipOfGroupSelected (const editing::MixEditorState& editor, const editing::Song& group);

/** The time cursor at `beat` on `lane`: an empty range selection there, told to the canvas's
    `cursorMoved`. */
void setTimeCursor (CanvasState& canvas, std::int64_t lane, double beat);

/** A selection made on the canvas takes over from the lists: the library's song selection and
    the song list's rows are emptied, so that a key then acts on the canvas's items alone. */
void takeSelectionFromLists (CanvasState& canvas);

/** A plain click on a clip: the time cursor to the clip's start on its lane, then `selectMixItem`
    with the click's modifiers. */
void clickClip (CanvasState& canvas, bridge::Handle<MixClipHandle> clip, Qt::KeyboardModifiers modifiers);

/** A tap on the clip's handle: a selected group gives way to the clip (the group leaves the
    selection, then the clip is clicked); with a clip of the group selected, or for a lone clip,
    the clip is clicked; otherwise the cursor goes to the group's start on its lane and the group
    is clicked. */
void tapClipHandle (CanvasState& canvas, const editing::Song& group, bridge::Handle<MixClipHandle> clip, Qt::KeyboardModifiers modifiers);

/** The selection a press makes before a move or a menu: nothing when the group or this clip is
    selected; this clip alone (focused) when another clip of the group is; the group (the focus
    kept) when nothing of it is and it is not a lone clip; the lone clip (focused) otherwise. */
void applyPressSelection (CanvasState& canvas, const editing::Song& group, bridge::Handle<MixClipHandle> clip);

/** A right click on a clip: the cursor to `cursorBeat` on the clip's lane when given (a click on
    the content), the press selection, then the context menu that fits the selection at the
    pointer. */
void rightClickClip (CanvasState& canvas, const editing::Song& group, bridge::Handle<MixClipHandle> clip,
                     const kit::CanvasPointerEvent& event, std::optional<double> cursorBeat);

/** Starts moving the selection from a drag of the clip's handle at `pointer` (content
    coordinates): the press selection; the selected items, with the items downstream of them when
    Shift is held; the editor's groups rebuilt; the pressed clip as the anchor when selected, else
    its group; the deck pair's swap when it is on, Shift is held and the clip lies on lane 0 or
    1. The move starts at the pointer's beat on the lane the item drop target finds under it, so
    the first move of the pointer is no move of the items. Begins the canvas's drag of the items.
    Whether a move began (not without a drag controller). */
bool startClipMove (CanvasState& canvas, const CanvasFrame& frame, const editing::Song& group, bridge::Handle<MixClipHandle> clip,
                    QPointF pointer, QPointF globalPointer, Qt::KeyboardModifiers modifiers);

/** The beat under the pointer's `x` (content coordinates) on a clip whose range on the mix is
    `range`: as it is where snapping is off (`isFreePositioning`), otherwise on the clip's grid
    at the fine grid step of the frame and within the range. */
double beatUnderPointer (const CanvasState& canvas, const CanvasFrame& frame, bridge::Handle<MixClipHandle> clip,
                         bridge::TimeRange range, double x, Qt::KeyboardModifiers modifiers);

/** A press on the clip's content: a new, unnamed undo step; the press remembered for a range
    drag; the range extended to the beat with Shift while it lies on this clip, else the cursor
    at the beat; then a second press within 300 ms is a double press, which taps the handle, and
    a single one selects the group when nothing of it is selected and it is not a lone clip. */
void pressClipContent (CanvasState& canvas, const CanvasFrame& frame, const editing::Song& group, bridge::Handle<MixClipHandle> clip,
                       const kit::CanvasPointerEvent& event);

/** A drag across the content after its press: nothing while the pointer is less than 2 px from
    the press; then the range from the press's beat to the pointer's, on the clip's lane. */
void dragClipContent (CanvasState& canvas, const CanvasFrame& frame, bridge::Handle<MixClipHandle> clip,
                      const kit::CanvasPointerEvent& event);
} // namespace editor
