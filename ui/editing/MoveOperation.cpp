/*
 * Carries a drag of mix items from its capture to the finished edit. Construction records the span
 * of the moved items per lane and the edges of songs and transitions that stay; updateTarget then
 * changes only the lane and position from which the beat offset and mappedLane are derived.
 * Applying runs the collision pass on the recorded spans, then shifts the items themselves from
 * their current engine positions. Both passes agree on where things land because they use the same
 * offset and mapping, so the target must not change between them.
 */
#include "ui/editing/MoveOperation.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/editing/TransactionScope.h"
#include "ui/editing/MixEditorState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace editing
{
namespace
{
    using bridge::TimeRange;

    TimeRange transitionRange (bridge::Handle<MixClipTransitionHandle> transition)
    {
        return TimeRange::fromRangeRecord (MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (transition));
    }

    // From the first start to the last end, both after sorting by start.
    std::optional<TimeRange> spanOf (std::vector<TimeRange> ranges)
    {
        // An absent span means that nothing of this kind moves, which callers must tell apart from
        // a span of length zero.
        if (ranges.empty())
            return std::nullopt;
        // Among ranges that share the latest start, the one collected last supplies the end, as
        // the stable sort keeps their order.
        std::stable_sort (ranges.begin(), ranges.end(), [] (const TimeRange& a, const TimeRange& b) { return a.start < b.start; });
        return TimeRange { ranges.front().start, ranges.back().end };
    }

    // What a destination range does to an item's range: nothing, the whole item, or the part
    // the item keeps. An item is never split, also when the destination lies inside it.
    struct Cut
    {
        enum class Kind
        {
            none,
            whole,
            trim
        } kind = Kind::none;
        TimeRange kept;
        TimeRange removed;
    };
    // Compares the two midpoints, as doubled sums, to choose the side to cut, so one piece
    // remains. For an item at 0..8, a destination of 2..4 gives 6 < 8: 0..4 is removed and 4..8
    // kept. A destination of 5..6 gives 11, so 5..8 is removed and 0..5 kept. Equal midpoints cut
    // the end.
    Cut cutBy (const TimeRange& item, const TimeRange& destination)
    {
        const TimeRange overlap { std::max (item.start, destination.start), std::min (item.end, destination.end) };
        // Ranges that merely touch overlap by zero beats and do not collide, so items can sit edge
        // to edge.
        if (! (overlap.end > overlap.start))
            return {};
        // For a covered item, max and min hand back its own bounds, so rounding cannot upset this
        // comparison. Ruling this case out first also ensures that the kept part of a trim is not
        // empty.
        if (overlap == item)
            return { Cut::Kind::whole, {}, item };
        const bool destinationFirst = destination.start + destination.end < item.start + item.end;
        const TimeRange removed = destinationFirst ? TimeRange { item.start, destination.end } : TimeRange { destination.start, item.end };
        const TimeRange kept = removed.start == item.start ? TimeRange { removed.end, item.end } : TimeRange { item.start, removed.start };
        return { Cut::Kind::trim, kept, removed };
    }

    bool listed (const std::vector<EditItem>& list, const EditItem& item)
    {
        return std::find (list.begin(), list.end(), item) != list.end();
    }

    // The result says whether the handle was new, which lets moveOthers skip an object it has
    // already moved.
    template <typename Tag>
    bool addOnce (std::vector<bridge::Handle<Tag>>& list, bridge::Handle<Tag> handle)
    {
        if (std::find (list.begin(), list.end(), handle) != list.end())
            return false;
        list.push_back (handle);
        return true;
    }
} // namespace

// Sorts the moved ranges by kind, and clips and transitions also by lane, then reduces each group
// to one span. Gaps between moved items become part of it: clips at 0..4 and 8..12 on one lane
// give 0..12.
MoveSnapshot MoveSnapshot::of (const std::vector<EditItem>& movedItems, bridge::Handle<MixHandle> mix)
{
    // Clamped because it becomes a vector size: a negative count cast to std::size_t would turn
    // into a huge one.
    const auto laneCount = std::max<std::int64_t> (0, MIXWELL_ENGINE (mix_numLanes) (mix));
    std::vector<std::vector<TimeRange>> clips (static_cast<std::size_t> (laneCount)), transitions (clips.size());
    std::vector<TimeRange> intervals, targets;
    // A lane the mix lacks is dropped before the cast to an index, so the lists are not accessed
    // out of bounds.
    const auto onLane = [laneCount] (auto& lists, std::int64_t lane, TimeRange range) {
        if (lane >= 0 && lane < laneCount)
            lists[static_cast<std::size_t> (lane)].push_back (range);
    };
    for (const auto& item : movedItems)
        switch (item.kind())
        {
            case EditItem::Kind::clip:
                onLane (clips, bridge::laneIndexOf (item.clip()), bridge::rangeOnMixInBeats (item.clip()));
                break;
            case EditItem::Kind::song:
                for (const auto clip : item.song().clips)
                    onLane (clips, item.song().lane, bridge::rangeOnMixInBeats (clip));
                for (const auto transition : item.song().transitions)
                    onLane (transitions, item.song().lane, transitionRange (transition));
                break;
            case EditItem::Kind::clipTransition:
                onLane (transitions, MIXWELL_ENGINE (mixClipTransition_laneIndex) (item.clipTransition()), transitionRange (item.clipTransition()));
                break;
            case EditItem::Kind::interval:
                intervals.push_back (bridge::intervalSpanInBeats (mix, item.interval()));
                break;
            case EditItem::Kind::tempoTarget:
            {
                const double position = MIXWELL_ENGINE (mixTempoTarget_positionInBeats) (item.tempoTarget());
                // A target is a point, entered as a range of length zero so that spanOf serves it
                // too: targets at 8 and 16 give 8..16.
                targets.push_back ({ position, position });
                break;
            }
            default:
                break;
        }

    MoveSnapshot snapshot;
    snapshot.intervalSpan = spanOf (intervals);
    snapshot.tempoTargetSpan = spanOf (targets);
    // Without moved intervals the bounds begin at the largest double and minus infinity, so the
    // first range given to widen replaces both. If nothing was recorded they keep those values,
    // and a reader must allow for that before calculating with them.
    snapshot.earliestStart = snapshot.intervalSpan ? snapshot.intervalSpan->start : std::numeric_limits<double>::max();
    snapshot.latestEnd = snapshot.intervalSpan ? snapshot.intervalSpan->end : -std::numeric_limits<double>::infinity();
    const auto widen = [&snapshot] (const std::optional<TimeRange>& range) {
        if (! range)
            return;
        snapshot.earliestStart = std::min (snapshot.earliestStart, range->start);
        snapshot.latestEnd = std::max (snapshot.latestEnd, range->end);
    };
    widen (snapshot.tempoTargetSpan);
    for (std::size_t lane = 0; lane < clips.size(); ++lane)
    {
        snapshot.clipRangeByLane.push_back (spanOf (clips[lane]));
        snapshot.transitionRangeByLane.push_back (spanOf (transitions[lane]));
        widen (snapshot.clipRangeByLane.back());
        widen (snapshot.transitionRangeByLane.back());
        // Lanes are visited in rising order, so the last hit is the highest lane with a moved clip
        // or transition. Intervals and tempo targets do not count and leave the value at -1.
        if (! clips[lane].empty() || ! transitions[lane].empty())
            snapshot.lastContentLane = static_cast<std::int64_t> (lane);
    }
    return snapshot;
}

MoveOperation::MoveOperation (MixEditorState& editor, std::vector<EditItem> items, const SongsByLane& songsByLane, std::int64_t startLane,
                              EditItem primaryItem, double startPosition, bool pairedLaneMode, std::vector<EditItem> extraItems)
    : editor (editor), pairedLaneMode (pairedLaneMode), items (std::move (items)), extraItems (std::move (extraItems)),
      primary (std::move (primaryItem)), startPosition (startPosition), currentPosition (startPosition), startLane (startLane),
      currentLane (startLane)
{
    // The parameters items and extraItems hide the members of the same name and have been moved
    // from by now, so the body goes through movedItems(), which reads the members.
    moved = MoveSnapshot::of (movedItems(), editor.mix());
    // A range selection present at the start is set anew from its lane and start alone; its end is
    // not passed on.
    if (const auto& range = editor.rangeSelection())
        editor.setRangeSelection (range->lane, range->range.start);

    // The list is filled only during construction, so it describes the mix as it was when the drag
    // began.
    const auto addEdges = [this] (const TimeRange& range) {
        snaps.push_back ({ range.start, SnapPoint::Kind::itemEdge });
        snaps.push_back ({ range.end, SnapPoint::Kind::itemEdge });
    };
    // A song moved whole gives no edges; the song of a clip that moves alone still does: its
    // other clips stay where they are.
    for (const auto& lane : songsByLane)
        for (const auto& song : lane)
            if (! isPartOfMove (EditItem::ofSong (song)))
                addEdges (songRange (song));
    const auto transitionCount = MIXWELL_ENGINE (mix_nrOfEffectBlocks) (editor.mix());
    for (std::int64_t i = 0; i < transitionCount; ++i)
        if (const auto transition = MIXWELL_ENGINE (mix_effectBlock) (editor.mix(), i);
            transition && ! isPartOfMove (EditItem::ofClipTransition (transition)))
            addEdges (transitionRange (transition));
}

std::vector<EditItem> MoveOperation::movedItems() const
{
    auto all = items;
    all.insert (all.end(), extraItems.begin(), extraItems.end());
    return all;
}

// The lane is taken even when the position is refused, and it is not checked against the mix: the
// passes compare the result of mappedLane with the lane count instead. Refusing NaN and infinity
// keeps a bad drop position out of beatDelta() and so out of the engine.
void MoveOperation::updateTarget (std::int64_t lane, double position)
{
    currentLane = lane;
    if (std::isfinite (position))
        currentPosition = position;
}

bool MoveOperation::isPartOfMove (const EditItem& item) const
{
    if (listed (extraItems, item) || listed (items, item))
        return true;
    // Songs, intervals and tempo targets move only when listed themselves; listing one clip does
    // not draw in its song. The search below is for clips and transitions that travel inside a
    // listed song.
    if (item.kind() != EditItem::Kind::clip && item.kind() != EditItem::Kind::clipTransition)
        return false;
    for (const auto* list : { &items, &extraItems })
        for (const auto& candidate : *list)
            if (candidate.kind() == EditItem::Kind::song)
            {
                const auto& song = candidate.song();
                if (item.kind() == EditItem::Kind::clip ? song.holds (item.clip())
                                                         : std::find (song.transitions.begin(), song.transitions.end(), item.clipTransition())
                                                               != song.transitions.end())
                    return true;
            }
    return false;
}

// Outside paired mode, a drag from lane 1 to lane 3 takes an item on lane 0 to lane 2, and an
// upward drag can give a negative lane. Paired mode asks only whether the drag crossed between
// lanes 0 and 1, so a target of -2 from lane 1, or 5 from lane 0, swaps as well, and lanes from 2
// on stay put. Either mapping is one to one: two source lanes do not land on the same lane.
std::int64_t MoveOperation::mappedLane (std::int64_t lane) const noexcept
{
    if (! pairedLaneMode)
        return lane + laneDelta();
    const bool swap = (startLane == 1 && currentLane <= 0) || (startLane == 0 && currentLane > 0);
    return swap && (lane == 0 || lane == 1) ? 1 - lane : lane;
}

std::optional<TimeRange> MoveOperation::dragOverlapRange (std::int64_t lane, TimeRange range) const
{
    const double delta = beatDelta();
    for (std::size_t from = 0; from < moved.clipRangeByLane.size(); ++from)
    {
        const auto& span = moved.clipRangeByLane[from];
        if (! span || mappedLane (static_cast<std::int64_t> (from)) != lane)
            continue;
        // Clips spanning 0..8 and dragged 4 beats later land on 4..12, so a range of 10..16 on the
        // target lane yields 10..12. At most one source lane maps to the requested lane, so
        // returning at the first hit loses nothing.
        const TimeRange overlap { std::max (range.start, span->start + delta), std::min (range.end, span->end + delta) };
        if (overlap.end > overlap.start)
            return overlap;
    }
    return std::nullopt;
}

void MoveOperation::apply (bool nested)
{
    const auto mix = editor.mix();
    std::optional<TransactionScope> scope;
    if (! nested)
        scope.emplace (mix, undoName::moveItems);
    const auto laneCount = MIXWELL_ENGINE (mix_numLanes) (mix);
    // Room is made before anything moves, with landing places worked out from the snapshot. The
    // lane count is read once so that all three passes judge the same lanes to exist.
    clearDestination (laneCount);
    moveTransitions (laneCount);
    moveOthers (laneCount);
    // Sorting waits until the clips have their new places, and comes before the scope ends so that
    // it belongs to the same transaction. In a nested call there is no scope here and the reset
    // does nothing.
    MIXWELL_ENGINE (mix_sortClips) (mix);
    scope.reset();
    applied = true;
}

void MoveOperation::clearDestination (std::int64_t laneCount)
{
    const auto mix = editor.mix();
    const double delta = beatDelta();

    // Where the moved ranges land, lane by lane: each lane's range goes where its items go.
    const auto destinations = [&] (const std::vector<std::optional<TimeRange>>& byLane) {
        std::vector<std::optional<TimeRange>> landed (static_cast<std::size_t> (std::max<std::int64_t> (0, laneCount)));
        for (std::size_t lane = 0; lane < byLane.size(); ++lane)
        {
            // Items mapped outside the mix are deleted by the later passes and need no room, so
            // their span clears nothing.
            const auto target = mappedLane (static_cast<std::int64_t> (lane));
            if (! byLane[lane] || target < 0 || target >= laneCount)
                continue;
            auto& entry = landed[static_cast<std::size_t> (target)];
            const TimeRange shifted { byLane[lane]->start + delta, byLane[lane]->end + delta };
            entry = entry ? TimeRange { std::min (entry->start, shifted.start), std::max (entry->end, shifted.end) } : shifted;
        }
        return landed;
    };
    const auto destinationOn = [laneCount] (const std::vector<std::optional<TimeRange>>& landed, std::int64_t lane) {
        return lane >= 0 && lane < laneCount ? landed[static_cast<std::size_t> (lane)] : std::nullopt;
    };

    const auto clipDestinations = destinations (moved.clipRangeByLane);
    // Each kind displaces only its own: moved clips cut clips, not transitions. If no moved clip
    // lands on an existing lane, the mix's clips are not walked at all.
    if (std::any_of (clipDestinations.begin(), clipDestinations.end(), [] (const auto& range) { return range.has_value(); }))
    {
        std::vector<bridge::Handle<MixClipHandle>> clips;
        for (const auto clip : bridge::clipsOf (mix))
            clips.push_back (clip);
        // Covered clips are noted here and removed after the pass, so the mix loses none while
        // they are being examined. The gaps of a moved span count too: clips at 0..4 and 8..12
        // moved 16 beats later claim 16..28, so an unmoved clip at 21..23 is removed.
        std::vector<bridge::Handle<MixClipHandle>> covered;
        for (const auto clip : clips)
        {
            if (! clip || isPartOfMove (EditItem::ofClip (clip)))
                continue;
            const auto destination = destinationOn (clipDestinations, bridge::laneIndexOf (clip));
            if (! destination)
                continue;
            const auto cut = cutBy (bridge::rangeOnMixInBeats (clip), *destination);
            if (cut.kind == Cut::Kind::whole)
                covered.push_back (clip);
            else if (cut.kind == Cut::Kind::trim)
            {
                MIXWELL_ENGINE (mixClip_changePlayStart) (clip, cut.kept.start, false);
                MIXWELL_ENGINE (mixClip_changePlayEnd) (clip, cut.kept.end, false);
            }
        }
        for (const auto clip : covered)
            MIXWELL_ENGINE (mix_removeClip) (mix, clip, false, false);
    }

    const auto transitionDestinations = destinations (moved.transitionRangeByLane);
    if (std::any_of (transitionDestinations.begin(), transitionDestinations.end(), [] (const auto& range) { return range.has_value(); }))
    {
        std::vector<bridge::Handle<MixClipTransitionHandle>> transitions;
        const auto count = MIXWELL_ENGINE (mix_nrOfEffectBlocks) (mix);
        // The handles are gathered before any removal, so the indexes run over an unchanged list.
        for (std::int64_t i = 0; i < count; ++i)
            transitions.push_back (MIXWELL_ENGINE (mix_effectBlock) (mix, i));
        std::vector<bridge::Handle<MixClipTransitionHandle>> covered;
        for (const auto transition : transitions)
        {
            if (! transition || isPartOfMove (EditItem::ofClipTransition (transition)))
                continue;
            const auto destination = destinationOn (transitionDestinations, MIXWELL_ENGINE (mixClipTransition_laneIndex) (transition));
            if (! destination)
                continue;
            const auto cut = cutBy (transitionRange (transition), *destination);
            if (cut.kind == Cut::Kind::whole)
                covered.push_back (transition);
            else if (cut.kind == Cut::Kind::trim)
            {
                // The engine functions take the global TimeRange, not the bridge type used
                // elsewhere here. The automations are trimmed to the very range just set, so the
                // two stay in step.
                const ::TimeRange kept { cut.kept.start, cut.kept.end };
                MIXWELL_ENGINE (mixClipTransition_setRangeOnMix) (transition, kept);
                MIXWELL_ENGINE (mixClipTransition_trimAutomationsTo) (transition, kept);
            }
        }
        for (const auto transition : covered)
            MIXWELL_ENGINE (mix_removeEffectBlock) (mix, transition);
    }

    if (moved.intervalSpan)
    {
        // Intervals are handled without a lane, so of the drag only its beat offset matters to
        // them.
        const TimeRange destination { moved.intervalSpan->start + delta, moved.intervalSpan->end + delta };
        std::vector<bridge::Handle<StructureIntervalHandle>> intervals;
        for (const auto interval : bridge::intervalsOf (mix))
            intervals.push_back (interval);
        std::vector<bridge::Handle<StructureIntervalHandle>> covered;
        for (const auto interval : intervals)
        {
            if (! interval || isPartOfMove (EditItem::ofInterval (interval)))
                continue;
            const auto span = bridge::intervalSpanInBeats (mix, interval);
            const auto cut = cutBy (span, destination);
            if (cut.kind == Cut::Kind::whole)
                covered.push_back (interval);
            else if (cut.kind == Cut::Kind::trim)
            {
                // The cut lies at the end exactly when it begins after the interval does. An
                // interval at 0..16 with a destination of 12..20 loses 12..16 and ends at 12; with
                // a destination of -4..4 it loses 0..4 and starts at 4.
                if (cut.removed.start > span.start)
                    MIXWELL_ENGINE (mix_changeIntervalSpanEnd) (mix, interval, cut.removed.start);
                else
                    MIXWELL_ENGINE (mix_changeIntervalSpanStart) (mix, interval, cut.removed.end);
            }
        }
        for (const auto interval : covered)
            MIXWELL_ENGINE (mix_removeInterval) (mix, interval, false);
    }

    if (moved.tempoTargetSpan)
    {
        const auto timeline = MIXWELL_ENGINE (mix_timeline) (mix);
        const double from = moved.tempoTargetSpan->start + delta, to = moved.tempoTargetSpan->end + delta;
        std::vector<bridge::Handle<TempoTargetHandle>> doomed;
        const auto count = MIXWELL_ENGINE (mixTimeline_nrOfTempoTargets) (timeline);
        for (std::int64_t i = 0; i < count; ++i)
        {
            const auto target = MIXWELL_ENGINE (mixTimeline_tempoTarget) (timeline, i);
            if (! target || isPartOfMove (EditItem::ofTempoTarget (target)))
                continue;
            const double position = MIXWELL_ENGINE (mixTempoTarget_positionInBeats) (target);
            // Targets have no length to trim, so they stay or go. The span includes its start but
            // not its end: moved targets at 8 and 16 shifted by 4 clear 12 up to 20, so one at 12
            // goes and one at 20 stays. A lone moved target has an empty span and clears nothing.
            if (from <= position && position < to)
                doomed.push_back (target);
        }
        for (const auto target : doomed)
            MIXWELL_ENGINE (mixTimeline_removeTempoTarget) (timeline, target);
    }
}

void MoveOperation::moveTransitions (std::int64_t laneCount)
{
    // Every moved transition once: listed ones and those of moved songs, among the items and
    // the extra items alike.
    std::vector<bridge::Handle<MixClipTransitionHandle>> transitions;
    for (const auto& item : movedItems())
        if (item.kind() == EditItem::Kind::clipTransition)
            addOnce (transitions, item.clipTransition());
        else if (item.kind() == EditItem::Kind::song)
            for (const auto transition : item.song().transitions)
                addOnce (transitions, transition);

    const auto mix = editor.mix();
    for (const auto transition : transitions)
    {
        // The lane and start are read from the transition's present state, so each one may be
        // handled only once: a second visit would add the offset again.
        const auto lane = mappedLane (MIXWELL_ENGINE (mixClipTransition_laneIndex) (transition));
        if (lane < 0 || lane >= laneCount)
        {
            MIXWELL_ENGINE (mix_removeEffectBlock) (mix, transition);
            continue;
        }
        MIXWELL_ENGINE (mixClipTransition_moveRangeOnMix) (transition, transitionRange (transition).start + beatDelta());
        MIXWELL_ENGINE (mixClipTransition_setLaneIndex) (transition, lane);
    }
}

void MoveOperation::moveOthers (std::int64_t laneCount)
{
    const auto mix = editor.mix();
    const double delta = beatDelta();
    // Every moved object once: a clip may be listed alone and within its song, and moving it
    // twice would carry it twice the distance, past the room the collision pass cleared.
    std::vector<bridge::Handle<MixClipHandle>> movedClips;
    std::vector<bridge::Handle<StructureIntervalHandle>> movedIntervals;
    std::vector<bridge::Handle<TempoTargetHandle>> movedTargets;
    const auto moveClip = [&] (bridge::Handle<MixClipHandle> clip) {
        // The check precedes any engine call because a clip mapped outside the mix is removed
        // below; a second listing of it must not use its handle again.
        if (! addOnce (movedClips, clip))
            return;
        const auto lane = mappedLane (bridge::laneIndexOf (clip));
        if (lane < 0 || lane >= laneCount)
            MIXWELL_ENGINE (mix_removeClip) (mix, clip, false, false);
        else
            MIXWELL_ENGINE (mixClip_moveTo) (clip, lane, bridge::rangeOnMixInBeats (clip).start + delta, false);
    };
    for (const auto& item : movedItems())
        switch (item.kind())
        {
            case EditItem::Kind::clip:
                moveClip (item.clip());
                break;
            case EditItem::Kind::song:
                for (const auto clip : item.song().clips)
                    moveClip (clip);
                break;
            case EditItem::Kind::interval:
                // Intervals and tempo targets are not tied to a lane here, so unlike clips they
                // are not deleted by a drag beyond the mix's lanes.
                if (addOnce (movedIntervals, item.interval()))
                    MIXWELL_ENGINE (mix_moveIntervalSpan) (mix, item.interval(),
                                                           bridge::intervalSpanInBeats (mix, item.interval()).start + delta);
                break;
            case EditItem::Kind::tempoTarget:
                if (addOnce (movedTargets, item.tempoTarget()))
                    MIXWELL_ENGINE (mixTimeline_moveTempoTarget) (MIXWELL_ENGINE (mix_timeline) (mix), item.tempoTarget(),
                                                                  MIXWELL_ENGINE (mixTempoTarget_positionInBeats) (item.tempoTarget()) + delta,
                                                                  false);
                break;
            default:
                break;
        }
}
} // namespace editing
