/*
 * Cuts, repeats, switches and resizes items of the mix, and copies one stem of a clip. Commands
 * that need a single clip look it up from the editor's range or item selection and return before
 * an undo step begins when there is none. The edits begin their named step first and call the
 * engine afterwards, so the changes belong to that step. Splitting and looping then refresh the
 * editor's songs before selecting the result, because the edit has changed which clips exist. Both
 * ways of setting a transition length share one helper, while the stem copy is built apart from
 * the mix and handed to the clipboard.
 */
#include "ui/editing/SplitLoopCommands.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/OwnedEngineHandle.h"
#include "ui/editing/ClipRoutines.h"
#include "ui/editing/ClipboardCommands.h"
#include "ui/editing/ItemRemoval.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/MoveOperation.h"
#include "ui/editing/TransactionScope.h"

#include <optional>

namespace editing
{
namespace
{
    using bridge::Handle;
    using bridge::TimeRange;

    constexpr const char* splitClipRangeName = "Split clip range";
    constexpr const char* splitClipName = "Split clip";
    constexpr const char* loopClipName = "Loop clip";
    constexpr const char* deactivateName = "Deactivate mix clips";
    constexpr const char* transitionLengthName = "Set transition length";
    constexpr const char* alignGridName = "Align grid to selection";

    TimeRange transitionRange (Handle<MixClipTransitionHandle> transition)
    {
        return TimeRange::fromRangeRecord (MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (transition));
    }

    // The clip a command works on: the one under the range when the range has an extent, else
    // the one selected clip.
    std::optional<Handle<MixClipHandle>> sourceClip (const MixEditorState& editor)
    {
        // A range with an extent decides alone: if no clip lies under its start the result is
        // empty, even when one clip is selected.
        if (selectedExtent (editor))
            return clipUnderRangeStart (editor);
        const auto& selection = editor.selection();
        if (selection.size() == 1 && selection.front().kind() == EditItem::Kind::clip)
            return selection.front().clip();
        return std::nullopt;
    }

    // Flips the clip from its own current state, so a mixed selection is swapped rather than made
    // uniform: one active and one deactivated clip trade states.
    void toggleDeactivated (Handle<MixClipHandle> clip)
    {
        MIXWELL_ENGINE (mixClip_changeDeactivated) (clip, ! MIXWELL_ENGINE (mixClip_deactivated) (clip));
    }
} // namespace

void splitClip (MixEditorState& editor)
{
    const auto clip = clipUnderRangeStart (editor);
    if (! clip)
        return;
    const auto mix = editor.mix();
    // The split calls take offsets from the clip's start, not mix positions. The start is read
    // before the cut: with a clip at beat 32 and a range from 40 to 48, the offsets are 8 and 16.
    const double clipStart = bridge::rangeOnMixInBeats (*clip).start;
    auto selected = *clip;
    if (const auto extent = selectedExtent (editor))
    {
        beginEditTransaction (mix, splitClipRangeName);
        selected = splitClipRange (mix, *clip, { extent->start - clipStart, extent->end - clipStart });
    }
    else
    {
        beginEditTransaction (mix, splitClipName);
        MIXWELL_ENGINE (mix_splitClip) (mix, *clip, editor.rangeSelection()->range.start - clipStart);
    }
    editor.refreshSongs();
    editor.clearSelection();
    // The range split may hand back no piece, in which case the selection stays empty.
    if (selected)
        selectSingleItem (editor, EditItem::ofClip (selected));
}

// Builds the copy outside the mix, trims it to the range, shifts what follows by the copy's length
// and only then adds the copy, so the shifting never has to tell the copy from the clips already
// there.
void loopClip (MixEditorState& editor, bool moveDownstream)
{
    const auto source = sourceClip (editor);
    if (! source)
        return;
    const auto mix = editor.mix();
    const auto extent = selectedExtent (editor);
    Handle<MixClipHandle> placed;
    {
        // The batch covers the whole edit and ends with this block, before the editor refreshes
        // and selects below.
        NotificationBatch batch (mix);
        beginEditTransaction (mix, loopClipName);
        // Copied while the source is still whole. After the cut below, the source would no longer
        // be the clip the user pointed at.
        auto copy = bridge::clipFromStateXml (stateXmlOf (EditItem::ofClip (*source)), mix);
        if (! copy)
            return;

        editor.refreshSongs();
        const auto* song = songOfClip (editor.songsByLane(), *source);
        const double from = extent ? extent->start : bridge::rangeOnMixInBeats (*source).start;
        // Gathered before the cut, so the piece that the cut splits off the source is not in this
        // list. It can only join the move through the followers collected further down.
        std::vector<EditItem> downstream;
        if (moveDownstream)
            downstream = itemsAtOrAfter (mix, song, editor.songsByLane(), from);

        if (extent)
        {
            // The play start and end are given as mix beats, whereas the split takes an offset
            // from the source's start. With a source from 32 to 96 and a range from 48 to 64, the
            // copy is trimmed to 48 to 64 and the source is cut at offset 32.
            MIXWELL_ENGINE (mixClip_changePlayStart) (copy.handle(), extent->start, false);
            MIXWELL_ENGINE (mixClip_changePlayEnd) (copy.handle(), extent->end, false);
            MIXWELL_ENGINE (mix_splitClip) (mix, *source, extent->end - bridge::rangeOnMixInBeats (*source).start);
        }
        const auto lane = bridge::laneIndexOf (*source);
        // Read after the cut, so with a range this is the range's end. In the example the copy
        // moves to 64 to 80 and its length is 16.
        const double sourceEnd = bridge::rangeOnMixInBeats (*source).end;
        MIXWELL_ENGINE (mixClip_moveTo) (copy.handle(), lane, sourceEnd, false);
        const auto copyRange = bridge::rangeOnMixInBeats (copy.handle());
        const double length = copyRange.length();

        // Collected after the cut, from the source's new end, so that the split-off remainder
        // counts as a later clip. In the example it moves from 64 to 80.
        const auto followers = followingClipsOfSong (mix, lane, Handle<SongHandle> (MIXWELL_ENGINE (mixClip_sourceSongInfo) (*source).song), sourceEnd);
        std::vector<EditItem> followerItems;
        for (const auto follower : followers)
            followerItems.push_back (EditItem::ofClip (follower));

        if (moveDownstream)
        {
            // The song's transitions from the loop start onwards have to travel with the clips, or
            // they would stay behind at the old beats.
            auto extra = followerItems;
            if (song != nullptr)
                for (const auto transition : song->transitions)
                    if (transitionRange (transition).start >= from)
                        extra.push_back (EditItem::ofClipTransition (transition));
            // Replays the shift as a drag on the same lane: it is grabbed at the copy's start and
            // dropped at the copy's end, which moves everything by exactly the copy's length.
            MoveOperation move (editor, std::move (downstream), {}, lane, EditItem::ofClip (*source), copyRange.start, false, std::move (extra));
            move.updateTarget (lane, copyRange.end);
            move.apply (true);
        }
        else
        {
            // Without followers only the copy needs room, where it already lies. Otherwise room is
            // made at the followers' destinations, before they move there.
            if (followerItems.empty())
                clearRoomFor (editor, { EditItem::ofClip (copy.handle()) }, 0, 0.0);
            else
                clearRoomFor (editor, followerItems, 0, length);
            for (const auto follower : followers)
                MIXWELL_ENGINE (mixClip_moveTo) (follower, lane, bridge::rangeOnMixInBeats (follower).start + length, false);
            // The clips were moved one by one, so the mix is sorted once after the last of them.
            MIXWELL_ENGINE (mix_sortClips) (mix);
        }
        // Ownership of the copy passes to the mix here, and from then on the returned handle is
        // the one to use.
        placed = bridge::addClipToMix (mix, std::move (copy));
    }
    editor.refreshSongs();
    if (placed)
        selectSingleItem (editor, EditItem::ofClip (placed));
    else
        editor.pruneSelection();
}

void deactivateClips (MixEditorState& editor)
{
    const auto mix = editor.mix();
    TransactionScope scope (mix, deactivateName);
    for (const auto& item : editor.selection())
        if (item.kind() == EditItem::Kind::clip)
        {
            toggleDeactivated (item.clip());
            MIXWELL_ENGINE (mixClip_notifyListeners) (item.clip());
        }
        else if (item.kind() == EditItem::Kind::song)
            for (const auto clip : item.song().clips)
                toggleDeactivated (clip);
}

namespace
{
    // Each transition keeps the start it has when its turn comes: one from 32 to 48 set to 32
    // beats becomes 32 to 64. The range is set before room is cleared, hence the clearing with no
    // shift of lane or beat.
    void lengthenTransitions (MixEditorState& editor, const std::vector<Handle<MixClipTransitionHandle>>& transitions, double length)
    {
        beginEditTransaction (editor.mix(), transitionLengthName);
        for (const auto transition : transitions)
        {
            const double start = transitionRange (transition).start;
            const auto range = MIXWELL_ENGINE (timeRange_create) (start, start + length);
            MIXWELL_ENGINE (mixClipTransition_setRangeOnMix) (transition, range);
            MIXWELL_ENGINE (mixClipTransition_trimAutomationsTo) (transition, range);
            // One transition at a time: a pass over several would clear the span between two of
            // a lane as well, where neither lies.
            clearRoomFor (editor, { EditItem::ofClipTransition (transition) }, 0, 0.0);
        }
        if (! transitions.empty())
            MIXWELL_ENGINE (mix_sortClips) (editor.mix());
        editor.selectionChanged.notify();
    }
} // namespace

void setTransitionLength (MixEditorState& editor, double length)
{
    // The handles are gathered first, so that the edit does not run over the editor's selection
    // while it works on the same editor.
    std::vector<Handle<MixClipTransitionHandle>> selected;
    for (const auto& item : editor.selection())
        if (item.kind() == EditItem::Kind::clipTransition)
            selected.push_back (item.clipTransition());
    lengthenTransitions (editor, selected, length);
}

void setTransitionLength (MixEditorState& editor, Handle<MixClipTransitionHandle> transition, double length)
{
    // A null transition does nothing at all, not even begin an undo step.
    if (transition)
        lengthenTransitions (editor, { transition }, length);
}

void copyStem (MixEditorState& editor, MixClipboard& clipboard, int stemIndex)
{
    const auto source = sourceClip (editor);
    // The index is checked before it is narrowed to eight bits below, where 256 would turn into 0.
    if (! source || ! bridge::stemKindFromValue (stemIndex))
        return;
    const auto mix = editor.mix();
    const auto extent = selectedExtent (editor);
    auto copy = extent ? copyOfClipOver (mix, *source, *extent) : bridge::clipFromStateXml (stateXmlOf (EditItem::ofClip (*source)), mix);
    if (! copy)
        return;
    // Stem mode goes off because the copy is about to play a stem as its song. The clipboard is
    // touched only in the last line, so every earlier return leaves it unchanged.
    MIXWELL_ENGINE (mixClip_enableStemMode) (copy.handle(), false);
    const auto stemSong = MIXWELL_ENGINE (songInfo_stem) (MIXWELL_ENGINE (mixClip_sourceSongInfo) (*source).song,
                                                          static_cast<std::uint8_t> (stemIndex));
    if (stemSong.song == nullptr)
        return;
    MIXWELL_ENGINE (mix_replaceSongInClip) (mix, copy.handle(), stemSong);
    clipboard.copyClip (copy.handle());
}

// The choice depends on the clip having stems, not on the copy succeeding: if the clip has stems
// but not this one, the transition length still stays as it was.
void stemOrLength (MixEditorState& editor, MixClipboard& clipboard, int stemIndex, double length)
{
    if (selectedExtent (editor))
        if (const auto clip = clipUnderRangeStart (editor); clip && bridge::areStemsAvailable (*clip))
        {
            copyStem (editor, clipboard, stemIndex);
            return;
        }
    setTransitionLength (editor, length);
}

void alignGridToSelection (MixEditorState& editor)
{
    const auto clip = clipUnderRangeStart (editor);
    if (! clip)
        return;
    // The alignment is a step of its own: joining whatever step is open would make undoing
    // that step revert the alignment with it.
    beginEditTransaction (editor.mix(), alignGridName);
    const double selectionStart = selectedExtent (editor).value_or (editor.rangeSelection()->range).start;
    // Converts the mix position into the clip's own beats. With a clip at mix beat 32 whose bounds
    // start at 8, a selection at 36 gives local beat 12.
    const double localBeat = bridge::boundsInBeats (*clip).start + (selectionStart - bridge::rangeOnMixInBeats (*clip).start);
    const auto beatMap = MIXWELL_ENGINE (mixClip_localBeatMap) (*clip);
    // The beat's time is looked up under the old grid, before the origin moves. The bounds in
    // seconds are then derived again from the beats, since the same beats now fall at other times.
    MIXWELL_ENGINE (beatMap_setGridOriginSecs) (beatMap, static_cast<float> (MIXWELL_ENGINE (beatMap_beatStartInSecs) (beatMap, localBeat)));
    MIXWELL_ENGINE (mixClip_setBoundsInSecsFromBoundsInBeats) (*clip, false);
    MIXWELL_ENGINE (audioClip_signalPhaseSync) (MIXWELL_ENGINE (mixClip_audioClip) (*clip));
    MIXWELL_ENGINE (mixClip_saveLocalPropertiesToClip) (*clip);
}

void clearEditorSelection (MixEditorState& editor)
{
    editor.clearSelection();
    if (const auto range = editor.rangeSelection())
        editor.setRangeSelection (range->lane, range->range.start);
}
} // namespace editing
