#pragma once

#include "ui/editing/EditItem.h"

namespace editing
{
class MixClipboard;
class MixEditorState;

// Copy, cut and paste of the editor's mix items through the clipboard. A command that needs the
// clip under the range selection's start (on its lane, start included, end excluded) stops
// before any change when there is none. The cut and the paste are one undo step each, their
// notifications batched. GUI thread.

/** With a range: a copy of the clip under its start, played over the range only, becomes the
    clipboard's one entry. Without: the selection is copied. The mix does not change. */
void copyItems (MixEditorState& editor, MixClipboard& clipboard);

/** With a range, "Cut clip range": the clip's piece in the range goes to the clipboard and out
    of the mix, and the later clips of its song on its lane close the gap. Without, the selection
    is copied, then removed ("Remove clip" or "Remove items"). */
void cutItems (MixEditorState& editor, MixClipboard& clipboard);

/** One clip pasted onto a clip of its own song is "Insert clip into group": the target is cut
    at the range start and the rest of the song moves right to make room. Any other paste is
    "Paste mix item": new objects from the entries, the earliest at the range start and the
    highest lane on the range's lane, what they land on trimmed or removed. Pasted clips and
    transitions that would land on a lane the mix lacks are left out; only what the mix took
    is selected, as the primary item when it is one, else with no primary item. */
void pasteItems (MixEditorState& editor, const MixClipboard& clipboard);

/** The item alone as selection and primary item (one notice). */
void selectSingleItem (MixEditorState& editor, EditItem item);
} // namespace editing
