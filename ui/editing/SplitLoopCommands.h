#pragma once

#include "ui/bridge/Handle.h"

#include <array>
#include <vector>

namespace editing
{
class MixClipboard;
class MixEditorState;

// The commands that cut a clip, repeat it, switch clips on and off, set the length of clip
// transitions, copy one stem of a clip and align a clip's beat grid. A command that needs a clip
// (under the range selection's start on its lane, or the one selected clip) stops before any
// change when there is none. Each change of the mix is one named undo step. GUI thread.

/** With a range, "Split clip range": the clip under its start is cut at both ends and the
    piece inside is selected. Without, "Split clip": the clip is cut at the position (nothing is
    cut at its very start or end) and stays selected. */
void splitClip (MixEditorState& editor);

/** "Loop clip": a copy of the clip under the range (only the range) or of the one selected
    clip is placed right after it, the source cut at the range end. The later clips of its song
    move right by the copy's length; with `moveDownstream` everything after it does too. What the
    moved items land on is trimmed or removed. The copy is selected. */
void loopClip (MixEditorState& editor, bool moveDownstream);

/** "Deactivate mix clips": each selected clip, and each clip of each selected song, is switched
    to the other state by itself (a clip selected twice ends as it was). */
void deactivateClips (MixEditorState& editor);

/** One of the four lengths a transition is offered: its beats (4 to 32 bars) and the digit key
    that sets it. */
struct TransitionLengthOption
{
    double beats;
    const char* keyHint;
};
inline constexpr std::array<TransitionLengthOption, 4> transitionLengthOptions { {
    { 16.0, "1" },
    { 32.0, "2" },
    { 64.0, "3" },
    { 128.0, "4" },
} };

/** "Set transition length": each selected clip transition keeps its start and lasts `length`
    beats, its automation trimmed to the new range. A longer transition that now runs over
    another of its lane cuts that one back to the part outside it (or removes it when wholly
    covered), as an edge drag does, in the same step; then the mix sorts its clips. */
void setTransitionLength (MixEditorState& editor, double length);
/** The same for one transition, selected or not (the effects panel's length menu). */
void setTransitionLength (MixEditorState& editor, bridge::Handle<MixClipTransitionHandle> transition, double length);

/** Puts a copy of the clip under the range (over the range) or of the one selected clip on the
    clipboard, playing the stem `stemIndex` of its song (0 bass to 3 other). A song without that
    stem leaves the clipboard as it was. The mix does not change. */
void copyStem (MixEditorState& editor, MixClipboard& clipboard, int stemIndex);

/** The stem copy when the range's clip has stems, else the transition length. */
void stemOrLength (MixEditorState& editor, MixClipboard& clipboard, int stemIndex, double length);

/** "Align grid to selection": the clip's beat grid starts at the range selection's start. */
void alignGridToSelection (MixEditorState& editor);

/** Empties the item selection and collapses the range selection to its start. */
void clearEditorSelection (MixEditorState& editor);
} // namespace editing
