#pragma once

namespace editing
{
class MixEditorState;
class SongListModel;

// The commands that take things out of the editor's mix, each one undo step with one batched
// notification. Removing never closes a gap in the engine; where a command closes it, it moves
// what follows itself. Each prunes the editor's selection before it returns. GUI thread.

/** "Remove Songs": the song list's selected rows go; the following rows move up to the join
    with the row before, tempo targets between the neighbours go and new ones mark the join. The
    song list's selection is cleared. */
void removeSongs (MixEditorState& editor, SongListModel& songList);

/** "Remove clip" for a selection of one clip (what remains of its song is selected after),
    else "Remove items": every selected object removed once, transitions first. */
void removeItems (MixEditorState& editor);

/** "Remove clip range": cuts the range selection out of the clip under its start; with
    `closeGap` everything downstream moves back by the cut length, else only the rest of that
    song. A zero-length range removes the items instead. */
void removeClipRange (MixEditorState& editor, bool closeGap);
} // namespace editing
