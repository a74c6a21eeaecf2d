/*
 * Lets C callers read and edit a mix: its lanes, clips, effect blocks, structure intervals, tempo
 * range and undo history. Handles are the addresses of engine objects, cast back by the helpers at
 * the top, and most of the work is then passed on to Mix and its sequences. New clips, blocks and
 * intervals from the caller come in through CallerOwnedObjects, which hands over their ownership
 * before they are checked. Property edits go through the undo-aware write helpers, apart from the
 * direct collapse setter, and edits made of several writes hold a ScopedBatchEditToken until the
 * last one is done.
 */
#include "engine/capi/CallerOwnedObjects.h"
#include "engine/capi/EngineText.h"
#include "engine/capi/SongInfoRecord.h"
#include "engine/capi/kelvo_mix.h"

#include "engine/core/Log.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/mix/Clip.h"
#include "engine/mix/Mix.h"
#include "engine/mix/MixIdentifiers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using kelvo::mix::Clip;
using kelvo::mix::ClipTransition;
using kelvo::mix::Interval;
using kelvo::mix::Mix;
using kelvo::units::Beats;

namespace
{
// The handle is cast back without a check. A mix handle must therefore point to a live Mix, as it
// is dereferenced at once, while the three helpers below return pointers, so a null handle stays a
// null that the calling function can test.
Mix& mixOf (MixHandle handle) { return *reinterpret_cast<Mix*> (handle); }
Clip* clipOf (MixClipHandle handle) { return reinterpret_cast<Clip*> (handle); }
ClipTransition* blockOf (MixClipTransitionHandle handle) { return reinterpret_cast<ClipTransition*> (handle); }
Interval* intervalOf (StructureIntervalHandle handle) { return reinterpret_cast<Interval*> (handle); }

MixClipHandle handleOf (Clip& clip) { return reinterpret_cast<MixClipHandle> (&clip); }

// Taken from the size of the lanes array, so the bounds checks built on it follow if the array
// changes.
constexpr int maxLanes = static_cast<int> (std::tuple_size_v<decltype (Mix::lanes)>);

// Lanes in use; a stored project may claim more than the four that exist.
int lanesInUse (const Mix& mix) { return std::clamp (mix.numLanes.get(), 0, maxLanes); }

// Accepts a lane that exists in the array even if it is not in use: with numLanes at 2, the flags
// of lane 3 can still be read and set. isLaneInUse is the stricter test, and mix_addClip applies
// that one.
kelvo::mix::Lane* laneAt (Mix& mix, int64_t lane)
{
    if (lane < 0 || lane >= maxLanes)
        return nullptr;
    return &mix.lanes[static_cast<size_t> (lane)];
}

bool isLaneInUse (const Mix& mix, int lane) { return lane >= 0 && lane < lanesInUse (mix); }

// Looks at the whole array, not just at the lanes in use, so a solo flag left on an unused lane
// would still count. mix_removeLane must therefore clear the flags of the lane it frees.
void recomputeAnyLaneSoloed (Mix& mix)
{
    const auto& lanes = mix.lanes;
    mix.anyLaneSoloed.store (std::any_of (lanes.begin(), lanes.end(), [] (const auto& l) { return l.solo.get(); }));
}

// Uses the undo manager that the property itself carries. For a property built without one, use
// writeThroughMixUndo, or the edit will not become part of the undo history.
template <typename Property, typename Value>
void writeThroughUndo (Property& property, const Value& value)
{
    property.setValue (value, property.effectiveUndoManager());
}

// The view settings are built without an undo context, so that nothing but the interface's
// own edits records them; those edits are undo steps like every other mix edit.
template <typename Property, typename Value>
void writeThroughMixUndo (Mix& mix, Property& property, const Value& value)
{
    property.setValue (value, mix.undoContext.effectiveUndoManager());
}

// Finds the first and last item that overlap the half-open range and returns the index of the
// first and one past the last. With items at 0-4, 4-8 and 8-12, a query from 5 to 9 gives {1, 3}.
// An end before the start is raised to the start, so 5 to 2 asks about beat 5 alone and gives {1,
// 2}. Items between the first and last hit are included even if they do not overlap. No hit gives
// {0, 0}, an empty range.
template <typename Items, typename RangeOf>
MixIndexRange indexRangeWithin (const Items& items, double start, double end, RangeOf&& rangeOf)
{
    const auto hi = std::max (start, end);
    int64_t first = -1, last = -1;
    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto range = rangeOf (*items[i]);
        if (hi > range.getStart().count() && start < range.getEnd().count())
        {
            if (first < 0)
                first = static_cast<int64_t> (i);
            last = static_cast<int64_t> (i);
        }
    }
    return first < 0 ? MixIndexRange { 0, 0 } : MixIndexRange { first, last + 1 };
}

// A clip on a deep copy of `clip`'s tree: same song, lane and settings, a new id.
std::unique_ptr<Clip> copyOf (const Clip& clip, Mix& mix)
{
    return std::make_unique<Clip> (clip.getState().createCopy(), mix);
}

// False for null and for a clip that is not in this mix's sequence. Functions that cut or
// consolidate a clip ask this first, so that they do not edit a clip the mix does not hold.
bool belongsTo (const Mix& mix, const Clip* clip) { return clip != nullptr && mix.clipSequence.indexOf (clip) >= 0; }

// Turns a handle into an interval only if this mix's structure holds it; otherwise null, which
// makes editInterval do nothing.
Interval* structureIntervalOf (Mix& mix, StructureIntervalHandle handle)
{
    auto* interval = intervalOf (handle);
    return interval != nullptr && mix.structure.indexOf (interval) >= 0 ? interval : nullptr;
}

juce::Range<Beats> beatRange (double start, double end) { return { Beats { start }, Beats { end } }; }

bool isUsableTempo (double bpm) { return kelvo::units::isUsableTempo (kelvo::units::Tempo { bpm }); }
} // namespace

//==============================================================================
int64_t mix_numLanes (MixHandle mix) { return mixOf (mix).numLanes.get(); }

// Does nothing once all lanes in the array are in use. The new lane's flags are not touched here,
// so the lane appears with whatever flags it has; mix_removeLane resets them when it frees a lane.
void mix_addNewLane (MixHandle handle)
{
    auto& mix = mixOf (handle);
    if (mix.numLanes.get() >= maxLanes)
        return;

    const Mix::ScopedBatchEditToken batch (mix);
    writeThroughUndo (mix.numLanes, mix.numLanes.get() + 1);
    mix.notifyClipsAddedOrRemoved();
}

// Removes a lane with its clips and effect blocks and closes the gap by moving everything above it
// down by one. With four lanes and lane 1 removed, the contents and flags of lanes 2 and 3 move to
// 1 and 2, lane 3 is reset and numLanes becomes 3. A lane that is not in use is ignored.
void mix_removeLane (MixHandle handle, int64_t laneToRemove)
{
    auto& mix = mixOf (handle);
    const auto count = lanesInUse (mix);
    if (laneToRemove < 0 || laneToRemove >= count)
        return;

    const auto removed = static_cast<int> (laneToRemove);
    const Mix::ScopedBatchEditToken batch (mix);

    {
        // Held until clips, blocks, flags, lane count and removals are all done, so that a thread
        // holding the read lock cannot see clips already shifted while the flags still belong to
        // the old lanes.
        const juce::ScopedWriteLock writeLock (mix.lock);

        // Clips to delete are only noted here, since removing them now would change the list while
        // it is being walked. Their lane is left alone, so they are not mixed up with those that
        // move down into the same number.
        std::vector<const Clip*> clipsToRemove;
        for (const auto& clip : mix.clipSequence.getClips())
        {
            const auto lane = clip->lane.get();
            if (lane == removed)
                clipsToRemove.push_back (clip.get());
            else if (lane > removed)
                clip->changeLane (lane - 1);
        }

        std::vector<const ClipTransition*> blocksToRemove;
        for (const auto& block : mix.effectBlocks.getBlocks())
        {
            const auto lane = block->getLane();
            if (lane == removed)
                blocksToRemove.push_back (block.get());
            else if (lane > removed)
                block->changeLane (lane - 1);
        }

        // Every flag moves with its lane's clips, so a muted or soloed lane stays so after the
        // shift and the freed last lane is left neutral. The solo reactions recompute the
        // any-lane-soloed flag as they run. Collapsing alone is never an undo step, but the
        // shift is part of this one: undoing the removal puts the collapsed lanes back too.
        for (auto i = removed; i < count - 1; ++i)
        {
            // Runs upwards, so each lane is read as the source before it is overwritten as the
            // target of the next step. Going downwards would copy the last lane's flags into all
            // of them.
            auto& lane = mix.lanes[static_cast<size_t> (i)];
            const auto& next = mix.lanes[static_cast<size_t> (i + 1)];
            writeThroughMixUndo (mix, lane.collapsed, next.collapsed.get());
            writeThroughUndo (lane.mute, next.mute.get());
            writeThroughUndo (lane.solo, next.solo.get());
        }

        // The last lane in use has already been copied down, or is itself the removed one. When
        // only one lane is in use the loop above does not run and just this reset takes place.
        auto& last = mix.lanes[static_cast<size_t> (count - 1)];
        writeThroughMixUndo (mix, last.collapsed, false);
        writeThroughUndo (last.mute, false);
        writeThroughUndo (last.solo, false);
        recomputeAnyLaneSoloed (mix);

        writeThroughUndo (mix.numLanes, count - 1);

        // The index is looked up again for each clip because each removal shifts those behind it.
        // Both flags are false: the gap in time stays open, and the notification is left to the
        // single call at the end.
        for (const auto* clip : clipsToRemove)
            if (const auto index = mix.clipSequence.indexOf (clip); index >= 0)
                mix.removeClip (static_cast<size_t> (index), false, false);

        for (const auto* block : blocksToRemove)
            mix.effectBlocks.removeBlock (*block);
    }

    // Sent after the write lock is released and once the lanes are consistent again, covering all
    // the clips that were moved or removed.
    mix.notifyClipsAddedOrRemoved();
}

bool mix_laneMuteState (MixHandle mix, int64_t lane)
{
    const auto* l = laneAt (mixOf (mix), lane);
    return l != nullptr && l->mute.get();
}

void mix_setLaneMuteState (MixHandle mix, int64_t lane, bool muted)
{
    if (auto* l = laneAt (mixOf (mix), lane))
        writeThroughUndo (l->mute, muted);
}

bool mix_laneSoloState (MixHandle mix, int64_t lane)
{
    const auto* l = laneAt (mixOf (mix), lane);
    return l != nullptr && l->solo.get();
}

// A plain change writes just the one flag. With solo and exclusive both true, the flags of all
// lanes are cleared first and the target is set last, so that it ends as the only soloed lane.
// Exclusive has no effect when solo is false.
void mix_setLaneSoloState (MixHandle handle, int64_t lane, bool solo, bool exclusive)
{
    auto& mix = mixOf (handle);
    auto* target = laneAt (mix, lane);
    if (target == nullptr)
        return;

    if (! (solo && exclusive))
    {
        writeThroughUndo (target->solo, solo);
        return;
    }

    {
        // The target goes to false and then to true within this block. Its own callback is held
        // back so that it does not react to the state in between, and the two calls at the end do
        // that work once, on the final flags. The setter puts the old value back when the block
        // ends.
        const juce::ScopedValueSetter<bool> suppress (target->soloCallbackSuppressed, true);
        for (auto& other : mix.lanes)
            writeThroughUndo (other.solo, false);
        writeThroughUndo (target->solo, true);
        recomputeAnyLaneSoloed (mix);
        mix.notifyPlayRangesChanged();
    }
}

bool mix_laneCollapsedState (MixHandle mix, int64_t lane)
{
    const auto* l = laneAt (mixOf (mix), lane);
    return l != nullptr && l->collapsed.get();
}

void mix_setLaneCollapsedState (MixHandle mix, int64_t lane, bool collapsed)
{
    // Collapsing is a view setting: never recorded for undo.
    if (auto* l = laneAt (mixOf (mix), lane))
        l->collapsed.setValue (collapsed, nullptr);
}

bool mix_deckPairEnabled (MixHandle mix) { return mixOf (mix).deckPairEnabled.get(); }

void mix_setDeckPairEnabled (MixHandle handle, bool enabled)
{
    auto& mix = mixOf (handle);
    writeThroughMixUndo (mix, mix.deckPairEnabled, enabled);
}

//==============================================================================
int64_t mix_nrOfClips (MixHandle mix) { return static_cast<int64_t> (mixOf (mix).clipSequence.size()); }

MixClipHandle mix_clip (MixHandle handle, int64_t index)
{
    const auto& clips = mixOf (handle).clipSequence;
    if (index < 0 || static_cast<uint64_t> (index) >= clips.size())
        return nullptr;
    return handleOf (clips.getClip (static_cast<size_t> (index)));
}

bool mix_containsClip (MixHandle mix, MixClipHandle clip) { return belongsTo (mixOf (mix), clipOf (clip)); }

int64_t mix_indexOfClip (MixHandle mix, MixClipHandle clip) { return mixOf (mix).clipSequence.indexOf (clipOf (clip)); }

// Ranges are half-open: with clips at 0-16 and 16-32, beat 16 belongs to the second and gives 1.
// Where clips overlap, on one lane or across lanes, the one with the lowest index wins. A beat in
// a gap gives -1.
int64_t mix_indexOfClipAtPosition (MixHandle mix, double beat)
{
    const auto& clips = mixOf (mix).clipSequence.getClips();
    for (size_t i = 0; i < clips.size(); ++i)
    {
        const auto range = clips[i]->rangeOnMix.get();
        if (range.getStart().count() <= beat && beat < range.getEnd().count())
            return static_cast<int64_t> (i);
    }
    return -1;
}

MixIndexRange mix_indexRangeOfClipsWithin (MixHandle mix, double start, double end)
{
    return indexRangeWithin (mixOf (mix).clipSequence.getClips(), start, end,
                             [] (const Clip& clip) { return clip.rangeOnMix.get(); });
}

void mix_addClip (MixHandle handle, MixClipHandle clipHandle)
{
    // Null means that there is nothing to add. Otherwise the caller has given the clip up, and the
    // returns further down drop it instead of handing it back.
    auto clip = kelvo::capi::CallerOwnedObjects::takeForMix (handle, clipOf (clipHandle), "clip");
    if (clip == nullptr)
        return;

    // Taken in every case from here on. A clip on a node that is no clip would be counted but
    // never saved, or saved and dropped by the next load.
    const auto& state = clip->getState();
    if (! state.isValid() || ! state.hasType (kelvo::mix::ids::mixClip))
    {
        kelvo::core::logError ("Refused to add clip: its state is not a mix clip");
        return;
    }

    auto& mix = mixOf (handle);
    // A clip is tied to one mix when it is built, so one made for another mix cannot be moved
    // here. The lane must also be in use, or the clip would sit on a lane outside the mix's lane
    // count.
    if (&clip->getMix() != &mix || ! isLaneInUse (mix, clip->lane.get()))
        return;
    mix.addClip (std::move (clip));
}

void mix_removeClip (MixHandle handle, MixClipHandle clip, bool closeGap, bool notify)
{
    auto& mix = mixOf (handle);
    if (const auto index = mix.clipSequence.indexOf (clipOf (clip)); index >= 0)
        mix.removeClip (static_cast<size_t> (index), closeGap, notify);
}

void mix_replaceSongInClip (MixHandle, MixClipHandle clipHandle, SongInfo record)
{
    auto* clip = clipOf (clipHandle);
    if (clip == nullptr)
        return;
    // Looks in the library of the clip's own mix, which makes the mix argument unnecessary, and
    // turns the record's song pointer into a shared owner for the clip. If the library has no such
    // song, the clip keeps its current one.
    if (auto song = clip->getMix().library.findShared (kelvo::capi::songOf (record.song)))
        clip->replaceSourceFile (std::move (song));
}

void mix_sortClips (MixHandle mix) { mixOf (mix).sortClips(); }

void mix_consolidateClipRanges (MixHandle handle, MixClipHandle clip)
{
    auto& mix = mixOf (handle);
    if (const auto* c = clipOf (clip); belongsTo (mix, c))
        mix.consolidateClipRangesToAvoidOverlaps (*c);
}

// Cuts a clip in two at an offset in beats from its start. The original keeps the first part and a
// copy takes the rest: a clip of 16 beats cut at 4 leaves 4 beats in the original and 12 in the
// copy.
void mix_splitClip (MixHandle handle, MixClipHandle clipHandle, double offset)
{
    auto& mix = mixOf (handle);
    auto* clip = clipOf (clipHandle);
    if (! belongsTo (mix, clip))
        return;

    // Taken before either part is cut, since the second slice is still measured on the whole clip
    // after the first has already changed the original.
    const auto snapshot = kelvo::mix::ClipSplitSnapshot::of (*clip);
    const auto length = snapshot.rangeOnMix.getLength().count();
    // Written as a negated test so that NaN is turned away too. Offsets at or beyond either edge
    // would leave one part empty and do nothing.
    if (! (offset > 0.0 && offset < length))
        return;

    auto second = copyOf (*clip, mix);
    const Mix::ScopedBatchEditToken batch (mix);
    Mix::applySplitSlice (*clip, snapshot, Beats { 0.0 }, Beats { offset });
    Mix::applySplitSlice (*second, snapshot, Beats { offset }, Beats { length - offset });
    mix.addClip (std::move (second));
}

// Separates a range out of a clip and returns the clip that covers it. On a clip of 16 beats, 4 to
// 8 gives a copy for 0-4, a second copy for 4-8, which is returned, and leaves 8-16 to the
// original. Offsets are first clamped to the clip, and an end before the start is raised to the
// start. The handle passed in may therefore stand for a different part afterwards. Null means the
// clip is not in this mix.
MixClipHandle mix_splitClipRange (MixHandle handle, MixClipHandle clipHandle, double startOffset, double endOffset)
{
    auto& mix = mixOf (handle);
    auto* clip = clipOf (clipHandle);
    if (! belongsTo (mix, clip))
        return nullptr;

    const auto snapshot = kelvo::mix::ClipSplitSnapshot::of (*clip);
    const auto len = snapshot.rangeOnMix.getLength().count();
    const auto a = std::clamp (startOffset, 0.0, len);
    const auto b = std::clamp (std::max (endOffset, a), a, len);

    const auto slice = [&snapshot] (Clip& c, double from, double to) {
        Mix::applySplitSlice (c, snapshot, Beats { from }, Beats { to - from });
    };

    const Mix::ScopedBatchEditToken batch (mix);

    if (a != 0.0 && b != len)
    {
        auto before = copyOf (*clip, mix);
        auto middle = copyOf (*clip, mix);
        // Kept as a reference because the pointer is empty once it has been moved into the mix,
        // while the handle to return is made after that.
        auto& returned = *middle;
        slice (*before, 0.0, a);
        slice (*middle, a, b);
        slice (*clip, b, len);
        mix.addClip (std::move (before));
        mix.addClip (std::move (middle));
        return handleOf (returned);
    }

    // The range covers the whole clip, so nothing is cut and the caller gets the same handle back.
    if (a == 0.0 && b == len)
        return clipHandle;

    auto copy = copyOf (*clip, mix);
    auto& returned = *copy;
    // The range touches just one edge, so a single copy is enough, and the copy is the part that
    // is returned. On 16 beats, 4 to 16 leaves 0-4 to the original, and 0 to 8 leaves it 8-16.
    if (a != 0.0)
    {
        slice (*copy, a, len);
        slice (*clip, 0.0, a);
    }
    else
    {
        slice (*copy, 0.0, b);
        slice (*clip, b, len);
    }
    mix.addClip (std::move (copy));
    return handleOf (returned);
}

//==============================================================================
int64_t mix_nrOfEffectBlocks (MixHandle mix) { return static_cast<int64_t> (mixOf (mix).effectBlocks.size()); }

MixClipTransitionHandle mix_effectBlock (MixHandle handle, int64_t index)
{
    const auto& blocks = mixOf (handle).effectBlocks;
    if (index < 0 || static_cast<uint64_t> (index) >= blocks.size())
        return nullptr;
    return reinterpret_cast<MixClipTransitionHandle> (&blocks.getBlock (static_cast<size_t> (index)));
}

void mix_addEffectBlock (MixHandle handle, MixClipTransitionHandle blockHandle)
{
    auto block = kelvo::capi::CallerOwnedObjects::takeForMix (handle, blockOf (blockHandle), "clip transition");
    if (block == nullptr)
        return;

    auto& mix = mixOf (handle);
    // The block knows its mix only as a MixLink, so this mix is converted to that base before the
    // addresses are compared. A block linked to another mix is dropped, as its ownership has
    // already been taken.
    if (&block->getMixLink() != static_cast<ClipTransition::MixLink*> (&mix))
        return;
    // The sequence refuses a block on a lane not in use; the block is then dropped here.
    mix.effectBlocks.addBlock (std::move (block));
}

void mix_removeEffectBlock (MixHandle mix, MixClipTransitionHandle block)
{
    if (const auto* b = blockOf (block); b != nullptr)
        mixOf (mix).effectBlocks.removeBlock (*b);
}

//==============================================================================
StructureHandle mix_structure (MixHandle mix) { return reinterpret_cast<StructureHandle> (&mixOf (mix).structure); }

int64_t mix_numIntervals (MixHandle mix) { return static_cast<int64_t> (mixOf (mix).structure.getNumIntervals()); }

StructureIntervalHandle mix_interval (MixHandle handle, int64_t index)
{
    const auto& structure = mixOf (handle).structure;
    if (index < 0 || static_cast<uint64_t> (index) >= structure.getNumIntervals())
        return nullptr;
    return reinterpret_cast<StructureIntervalHandle> (&structure.getInterval (static_cast<size_t> (index)));
}

// Gives start and length, not start and end: an interval from 8 to 24 comes back as {8, 16}.
// Membership in the mix is not checked, so the handle must be null or a live interval.
TimeSpan mix_intervalSpanInBeats (MixHandle, StructureIntervalHandle handle)
{
    const auto* interval = intervalOf (handle);
    if (interval == nullptr)
        return { 0.0, 0.0 };
    const auto range = interval->rangeOnMix.get();
    return { range.getStart().count(), range.getLength().count() };
}

TimeSpan mix_intervalSpanInSecs (MixHandle mix, StructureIntervalHandle handle)
{
    const auto* interval = intervalOf (handle);
    if (interval == nullptr)
        return { 0.0, 0.0 };
    const auto range = interval->rangeOnMix.get();
    // One map is used for both ends, so they agree even if the tempo changes meanwhile. Each end
    // is converted on its own because the tempo may vary within the interval, which rules out
    // scaling the length in beats. Ends at 10 s and 14 s give {10, 4}.
    const auto map = mixOf (mix).timeline.readTempoMap();
    const auto s = map->secondsAt (range.getStart()).count();
    const auto e = map->secondsAt (range.getEnd()).count();
    return { s, std::max (e, s) - s };
}

MixIndexRange mix_indexRangeOfIntervalsWithin (MixHandle mix, double start, double end)
{
    return indexRangeWithin (mixOf (mix).structure.getIntervals(), start, end,
                             [] (const Interval& interval) { return interval.rangeOnMix.get(); });
}

void mix_addInterval (MixHandle handle, StructureIntervalHandle intervalHandle)
{
    auto interval = kelvo::capi::CallerOwnedObjects::takeForMix (handle, intervalOf (intervalHandle), "interval");
    if (interval == nullptr)
        return;

    // Taken in every case from here on. An interval on a node of another kind would be saved
    // among the structure's intervals and dropped by the next load.
    if (! interval->getState().hasType (Interval::typeId()))
    {
        kelvo::core::logError ("Refused to add interval: its state is not an interval");
        return;
    }

    auto& mix = mixOf (handle);
    // The interval must have been built for this very structure; one that belongs to another is
    // dropped here.
    if (interval->getStructure() != &mix.structure)
        return;
    mix.addInterval (std::move (interval));
}

void mix_addNewInterval (MixHandle handle, TimeSpan span, const char* name, int16_t intensity)
{
    const auto intervalName = kelvo::capi::textFromCaller (name);
    if (! intervalName.has_value())
        return;

    auto& mix = mixOf (handle);
    // A negative length gives an empty interval at the start: start 32 with length -4 ends at 32,
    // not at 28.
    const auto end = std::max (span.start, span.start + span.length);
    auto node = Interval::makeNewNode (*intervalName, kelvo::mix::Intensity { intensity }, beatRange (span.start, end));
    mix.addInterval (std::make_unique<Interval> (node, &mix.undoContext, mix.structure));
}

void mix_removeInterval (MixHandle handle, StructureIntervalHandle interval, bool)
{
    auto& structure = mixOf (handle).structure;
    if (const auto index = structure.indexOf (intervalOf (interval)); index >= 0)
        structure.removeInterval (static_cast<size_t> (index));
}

namespace
{
void writeRange (Interval& interval, double start, double end)
{
    writeThroughUndo (interval.rangeOnMix, beatRange (start, end));
}

// Common frame of the interval edits: checks that the structure holds the interval, opens a batch
// and passes on the start and end as they were before the edit. The edit may overwrite the range
// and still rely on these two values.
template <typename Edit>
void editInterval (MixHandle handle, StructureIntervalHandle intervalHandle, Edit&& edit)
{
    auto& mix = mixOf (handle);
    if (auto* interval = structureIntervalOf (mix, intervalHandle))
    {
        const Mix::ScopedBatchEditToken batch (mix);
        const auto range = interval->rangeOnMix.get();
        edit (mix, *interval, range.getStart().count(), range.getEnd().count());
    }
}
} // namespace

// Moves the start and keeps the end, then clears overlaps with the neighbours. A start past the
// end takes the end along: 8-16 with a start of 20 becomes an empty interval at 20.
void mix_changeIntervalSpanStart (MixHandle mix, StructureIntervalHandle interval, double v)
{
    editInterval (mix, interval, [v] (Mix& m, Interval& i, double, double e) {
        writeRange (i, v, v <= e ? e : v);
        m.consolidateIntervalSpansToAvoidOverlaps (i);
    });
}

// Mirror of the start edit: 8-16 with an end of 4 becomes an empty interval at 4, so the range
// never runs backwards.
void mix_changeIntervalSpanEnd (MixHandle mix, StructureIntervalHandle interval, double v)
{
    editInterval (mix, interval, [v] (Mix& m, Interval& i, double s, double) {
        writeRange (i, v >= s ? s : v, v);
        m.consolidateIntervalSpansToAvoidOverlaps (i);
    });
}

// Keeps the length, so 8-16 moved to 20 becomes 20-28. Overlaps are not resolved here; the caller
// can do so with mix_consolidateIntervalSpans once the move is complete.
void mix_moveIntervalSpan (MixHandle mix, StructureIntervalHandle interval, double v)
{
    editInterval (mix, interval, [v] (Mix&, Interval& i, double s, double e) { writeRange (i, v, std::max (v, v + e - s)); });
}

// Keeps the start and moves all later intervals by the change in length. With 0-8, 8-16 and 16-24,
// setting the first to 12 gives a shift of 4 and so 0-12, 12-20 and 20-28. A shorter length pulls
// them back in the same way.
void mix_changeIntervalLengthInBeats (MixHandle mix, StructureIntervalHandle interval, double length)
{
    // Infinite, NaN and negative lengths become 0, so that no such value reaches the shift and
    // spreads to the later intervals.
    const auto v = std::isfinite (length) ? std::max (length, 0.0) : 0.0;
    editInterval (mix, interval, [v] (Mix& m, Interval& i, double s, double e) {
        writeRange (i, s, s + v);

        // Later intervals follow the changed end; moving them may leave overlaps, as intended.
        const auto shift = v - (e - s);
        const auto& intervals = m.structure.getIntervals();
        // Valid without a check, since editInterval has already found the interval in this
        // structure. The later ones are gathered before the first is written, so the loop does not
        // depend on the list staying as it is during the writes.
        const auto index = m.structure.indexOf (&i);
        std::vector<Interval*> later;
        for (auto k = static_cast<size_t> (index) + 1; k < intervals.size(); ++k)
            later.push_back (intervals[k].get());
        for (auto* next : later)
        {
            const auto r = next->rangeOnMix.get();
            writeRange (*next, r.getStart().count() + shift, r.getEnd().count() + shift);
        }
    });
}

void mix_consolidateIntervalSpans (MixHandle mix, StructureIntervalHandle interval)
{
    editInterval (mix, interval, [] (Mix& m, Interval& i, double, double) { m.consolidateIntervalSpansToAvoidOverlaps (i); });
}

bool mix_intervalsEnabled (MixHandle mix) { return mixOf (mix).intervalsEnabled.get(); }

void mix_setIntervalsEnabled (MixHandle handle, bool enabled)
{
    auto& mix = mixOf (handle);
    writeThroughMixUndo (mix, mix.intervalsEnabled, enabled);
}

//==============================================================================
MixHandle mix_timeline (MixHandle mix) { return mix; }

MixTempoRange mix_bpmMinMax (MixHandle mix)
{
    // A stored project may hold a target without a usable tempo; the player skips it too.
    auto low = std::numeric_limits<double>::infinity();
    // Starting from the two infinities in reverse lets the first usable tempo set both ends. If
    // none is usable, low stays above high, which selects the fixed answer of 120 below. Targets
    // at 124 and 128 give {124, 128}.
    auto high = -low;
    for (const auto& target : mixOf (mix).timeline.getTargets())
    {
        const auto bpm = target->tempo.get().beatsPerMinute();
        if (! isUsableTempo (bpm))
            continue;
        low = std::min (low, bpm);
        high = std::max (high, bpm);
    }
    if (low > high)
        return { 120.0f, 120.0f };
    return { static_cast<float> (low), static_cast<float> (high) };
}

double mix_totalDurationInBeats (MixHandle mix) { return mixOf (mix).totalDurationInBeats().count(); }

double mix_totalDurationInSecs (MixHandle mix) { return mixOf (mix).totalDurationInSecs().count(); }

// The furthest of three points: the end of the last interval, the last tempo target and the end of
// the mix. Just the back of each list is read, so the result relies on both being in order of
// position. The answer is never below 0.
double mix_positionOfLastSignificantItemInBeats (MixHandle handle)
{
    auto& mix = mixOf (handle);
    auto last = 0.0;
    if (const auto& intervals = mix.structure.getIntervals(); ! intervals.empty())
        last = std::max (last, intervals.back()->rangeOnMix.get().getEnd().count());
    if (const auto& targets = mix.timeline.getTargets(); ! targets.empty())
        last = std::max (last, targets.back()->position.get().count());
    return std::max (last, mix.totalDurationInBeats().count());
}

int64_t mix_nrOfUsedSongs (MixHandle mix) { return mixOf (mix).playlist.size(); }

SongInfo mix_usedSongInfo (MixHandle mix, int64_t index)
{
    // The playlist is indexed with int, so larger values are refused before the cast, which would
    // otherwise turn 4294967296 into 0 and return the first song.
    if (index < 0 || index > std::numeric_limits<int>::max())
        return {};
    return kelvo::capi::songInfoRecordOf (mixOf (mix).playlist.getSong (static_cast<int> (index)));
}

//==============================================================================
int32_t mix_defaultTransitionLength (MixHandle mix) { return mixOf (mix).defaultTransitionLength.get(); }

void mix_setDefaultTransitionLength (MixHandle mix, int32_t beats)
{
    writeThroughUndo (mixOf (mix).defaultTransitionLength, static_cast<int> (beats));
}

const char* mix_defaultTransitionPresetId (MixHandle mix)
{
    return kelvo::capi::ownedTextCopy (mixOf (mix).defaultTransitionPresetId.get());
}

void mix_setDefaultTransitionPresetId (MixHandle mix, const char* presetId)
{
    if (const auto id = kelvo::capi::textFromCaller (presetId))
        writeThroughUndo (mixOf (mix).defaultTransitionPresetId, *id);
}

//==============================================================================
void mix_beginNewTransaction (MixHandle mix, const char* name)
{
    // Edits recorded after this call form one undo step until the next transaction begins. The
    // edit functions in this interface do not begin one themselves, so the caller decides where a
    // step ends.
    if (const auto transactionName = kelvo::capi::textFromCaller (name))
        mixOf (mix).undoContext.undoManager.beginNewTransaction (*transactionName);
}

bool mix_canUndo (MixHandle mix) { return mixOf (mix).undoContext.undoManager.canUndo(); }

bool mix_canRedo (MixHandle mix) { return mixOf (mix).undoContext.undoManager.canRedo(); }

namespace
{
template <typename Step>
void stepHistory (Mix& mix, Step&& step)
{
    // Held over both the history step and the sorting, so the batch does not end while the
    // sequences are still in the wrong order.
    const Mix::ScopedBatchEditToken batch (mix);
    step (mix.undoContext.undoManager);
    // Restored ranges leave the sequences in the order they had when the action was recorded.
    mix.sortClips();
}
} // namespace

void mix_undo (MixHandle mix)
{
    stepHistory (mixOf (mix), [] (juce::UndoManager& manager) { manager.undo(); });
}

void mix_redo (MixHandle mix)
{
    stepHistory (mixOf (mix), [] (juce::UndoManager& manager) { manager.redo(); });
}

//==============================================================================
void mix_startNotificationIgnoreState (MixHandle mix) { mixOf (mix).startNotificationIgnoreState(); }

void mix_endNotificationIgnoreState (MixHandle mix) { mixOf (mix).endNotificationIgnoreState(); }
