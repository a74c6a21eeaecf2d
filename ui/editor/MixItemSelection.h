#pragma once

#include "ui/bridge/Handle.h"
#include "ui/bridge/TimeRange.h"
#include "ui/editing/EditItem.h"
#include "ui/kit/ItemSelectionState.h"

#include <Qt>

#include <cstdint>
#include <vector>

namespace editing
{
class MixEditorState;
}

namespace editor
{
/** What a Shift click selects between two items: a beat range, the lanes whose clips and whose
    transitions count, and whether structure intervals and tempo targets do. */
struct ItemSpan
{
    bridge::TimeRange range;
    std::vector<bool> clipLanes;
    std::vector<bool> transitionLanes;
    bool intervals = false;
    bool tempoTargets = false;
};

/** How an item is drawn: `explicitly` when the selection holds it, `implicitly` when it does not
    but it is the focused (primary) item, `none` otherwise. Items compare by kind and object (a
    group by its clips in order). GUI thread. */
kit::ItemSelectionState selectionStateOf (const editing::MixEditorState& editor, const editing::EditItem& item);

/** The span between two items: from the smaller start to the larger end of their ranges. Two
    clips or transitions (a group counting as its clips, on its first clip's lane) on one lane
    flag that lane for their kinds; on different lanes every lane from the lower to the higher
    one for clips and transitions, with the tempo targets. Otherwise no lane: two intervals
    include the intervals, two tempo targets the tempo targets. The lane flags cover the mix's
    lanes. GUI thread. */
ItemSpan spanOfTwoItems (const editing::EditItem& first, const editing::EditItem& second, bridge::Handle<MixHandle> mix);

/** The items that lie wholly within the span, in this order: the clips of flagged lanes, the
    transitions of flagged lanes, the intervals and the tempo targets (both ends inclusive) when
    included. GUI thread. */
std::vector<editing::EditItem> itemsInSpan (const ItemSpan& span, bridge::Handle<MixHandle> mix);

/** A click on an item, read with the modifiers at the click (Ctrl and Shift, either key):
    1. with an empty selection, or neither Ctrl nor Shift, the item becomes the focused item;
    2. automation items leave the selection;
    3. with Shift the item is added to an empty selection, or the selection becomes the items in
       the span from the selection's first item to this one; a span that holds nothing keeps the
       clicked item alone, so a Shift click never empties the selection;
    4. else with Ctrl the item is removed when selected and added otherwise (the focus stays);
    5. else the selection becomes the item alone.
    The selection's listeners are told once. GUI thread. */
void selectMixItem (editing::MixEditorState& editor, const editing::EditItem& item, Qt::KeyboardModifiers modifiers);

/** A group's key: equal for equal clips in equal order (it names the group's frame
    "MixClipGroupFrame_<key>" and border "MixClipGroupSelectionBorder_<key>"). Any thread. */
std::uint64_t groupKey (const editing::Song& group);
} // namespace editor
