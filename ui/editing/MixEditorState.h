#pragma once

#include "ui/bridge/Handle.h"
#include "ui/bridge/TimeRange.h"
#include "ui/editing/EditItem.h"
#include "ui/kit/Notifier.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace editing
{
/** The editor's time selection on one lane: a range in beats (empty at a position) and a flag
    that callers set as they need (true unless told otherwise). */
struct RangeSelection
{
    std::int64_t lane = 0;
    bridge::TimeRange range;
    bool flag = true;
};

/** What the editing commands read and change of the open mix's editor: the mix, its songs by
    lane, the ordered item selection with its primary item, and the range selection. A plain
    model: it does not listen to the engine; whoever changes the mix refreshes the songs.
    GUI thread. */
class MixEditorState
{
public:
    explicit MixEditorState (bridge::Handle<MixHandle> mix);

    bridge::Handle<MixHandle> mix() const noexcept { return editedMix; }

    const SongsByLane& songsByLane() const noexcept { return songs; }
    /** Rebuilds the songs from the mix. */
    void refreshSongs();

    const std::vector<EditItem>& selection() const noexcept { return items; }
    const std::optional<EditItem>& primaryItem() const noexcept { return primary; }
    /** Replaces the item selection (the primary item is the first, or none) and tells
        `selectionChanged`. */
    void setSelection (std::vector<EditItem> selected);
    /** Adds the item unless selected and makes it the primary item; tells `selectionChanged`. */
    void addToSelection (EditItem item);
    void clearSelection();

    const std::optional<RangeSelection>& rangeSelection() const noexcept { return range; }
    /** An empty range at `position` on `lane`; tells `rangeChanged`. */
    void setRangeSelection (std::int64_t lane, double position);
    /** A range with its extent (as a drag across the lane sets it); tells `rangeChanged` unless
        `notify` is false (an edge nudge, which leaves the view where it is). */
    void setRangeSelection (RangeSelection selection, bool notify = true);
    void clearRangeSelection();

    /** Rebuilds the songs, then drops from the selection what the mix no longer holds (clips,
        songs, transitions, intervals, tempo targets, effects and automations whose transition
        is gone or that are no longer assigned) and a range selection on a lane the mix lacks.
        Tells the listeners only of what changed; returns whether the selection changed. */
    bool pruneSelection();

    kit::Notifier selectionChanged;
    kit::Notifier rangeChanged;

private:
    bridge::Handle<MixHandle> editedMix;
    SongsByLane songs;
    std::vector<EditItem> items;
    std::optional<EditItem> primary;
    std::optional<RangeSelection> range;
};

/** The items downstream of the selected item that starts earliest: the rest of its song when
    it is a clip, every other song that starts at or after it (a single clip as a clip; a song
    with a selected clip as its clips and transitions; else as a song), and the tempo targets
    and intervals at or after it; sorted by start, then lane, then kind. Empty when nothing
    selected has a range. GUI thread. */
std::vector<EditItem> selectAllDownstream (const MixEditorState& editor);

/** The lane of an item that has one (clip, song, clip transition). GUI thread. */
std::optional<std::int64_t> laneOfItem (const EditItem& item);
} // namespace editing
