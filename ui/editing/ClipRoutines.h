#pragma once

#include "ui/bridge/Handle.h"
#include "ui/bridge/OwnedEngineHandle.h"
#include "ui/bridge/TimeRange.h"
#include "ui/editing/EditItem.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace editing
{
class MixEditorState;

// Small routines that the clipboard, split and loop commands share. None opens a transaction or
// a batch: each joins whatever its caller has opened. GUI thread.

/** Cuts the clip at both ends of `range` (beats relative to the clip's start on the mix) and
    returns the clip that covers the range, which is in the mix: the clip itself for a range from
    0 to its length, else a new clip (a range inside leaves the given clip as the part after it).
    The engine raises an end below the start to the start. */
bridge::Handle<MixClipHandle> splitClipRange (bridge::Handle<MixHandle> mix, bridge::Handle<MixClipHandle> clip, const bridge::TimeRange& range);

/** The clips of the mix, in its clip order, on `lane` that play the same source song as `song`
    (the song identity of `mixClip_sourceSongInfo`) and start at or after `position`. */
std::vector<bridge::Handle<MixClipHandle>> followingClipsOfSong (bridge::Handle<MixHandle> mix, std::int64_t lane,
                                                                 bridge::Handle<SongHandle> song, double position);

/** The items at or after `position`: every song of `songList` other than `song` that starts
    there or later (a song of one clip and no transitions as a clip item), then the tempo
    targets, then the structure intervals. */
std::vector<EditItem> itemsAtOrAfter (bridge::Handle<MixHandle> mix, const Song* song, const SongsByLane& songList, double position);

/** Takes the clip out of the mix; the clips after it stay where they are. */
void removeClip (bridge::Handle<MixHandle> mix, bridge::Handle<MixClipHandle> clip, bool notify = true);

/** The range selection's range with its ends in order (a range dragged leftwards comes
    reversed), when it has an extent; none without a range selection or with an empty one. */
std::optional<bridge::TimeRange> selectedExtent (const MixEditorState& editor);

/** The clip on the range selection's lane whose range on the mix holds the selection's start
    (start included, end excluded); none without a range selection. */
std::optional<bridge::Handle<MixClipHandle>> clipUnderRangeStart (const MixEditorState& editor);

/** A new clip from the clip's state, not in the mix, playing from `range.start` to `range.end`
    (positions on the mix). */
bridge::OwnedEngineHandle<MixClipHandle> copyOfClipOver (bridge::Handle<MixHandle> mix, bridge::Handle<MixClipHandle> clip,
                                                         const bridge::TimeRange& range);

/** The collision pass of a move for `items` shifted by `laneDelta` lanes and `beatDelta` beats:
    what they would land on among the mix's other objects is trimmed or removed; the items
    themselves do not move (the caller places them). The range selection stays as it was. */
void clearRoomFor (MixEditorState& editor, std::vector<EditItem> items, std::int64_t laneDelta, double beatDelta);

/** Whether the two clips play the same source song. */
bool playSameSong (bridge::Handle<MixClipHandle> a, bridge::Handle<MixClipHandle> b);
} // namespace editing
