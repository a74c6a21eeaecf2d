/*
 * Shared steps that the cut, copy, paste and similar commands build on: finding the clips or items
 * behind a position, cutting or copying a stretch of a clip, and clearing the place where items
 * will land. The finders read the mix through engine queries and return borrowed handles or item
 * values, which the caller then moves or hands to the clearing step. Whatever depends on the
 * user's range goes through selectedExtent, which puts the two ends in order, so a range dragged
 * leftwards behaves like any other.
 */
#include "ui/editing/ClipRoutines.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/editing/ItemRemoval.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/MoveOperation.h"

#include <algorithm>

namespace editing
{
bridge::Handle<MixClipHandle> splitClipRange (bridge::Handle<MixHandle> mix, bridge::Handle<MixClipHandle> clip, const bridge::TimeRange& range)
{
    return MIXWELL_ENGINE (mix_splitClipRange) (mix, clip, range.start, range.end);
}

std::vector<bridge::Handle<MixClipHandle>> followingClipsOfSong (bridge::Handle<MixHandle> mix, std::int64_t lane,
                                                                 bridge::Handle<SongHandle> song, double position)
{
    // The result is a separate list, so the caller can move or remove these clips without
    // disturbing the walk over the mix. A clip that starts exactly at the position counts, which
    // is how the right-hand part of a clip just split there gets included.
    std::vector<bridge::Handle<MixClipHandle>> found;
    for (const auto clip : bridge::clipsOf (mix))
        if (clip && bridge::laneIndexOf (clip) == lane && MIXWELL_ENGINE (mixClip_sourceSongInfo) (clip).song == song.get()
            && bridge::rangeOnMixInBeats (clip).start >= position)
            found.push_back (clip);
    return found;
}

std::vector<EditItem> itemsAtOrAfter (bridge::Handle<MixHandle> mix, const Song* song, const SongsByLane& songList, double position)
{
    std::vector<EditItem> items;
    // A null song excludes nothing. The test for clips comes before songRange, because a song
    // without clips would report an empty default range rather than a real position.
    for (const auto& lane : songList)
        for (const auto& candidate : lane)
            if ((song == nullptr || ! (candidate == *song)) && ! candidate.clips.empty() && songRange (candidate).start >= position)
                items.push_back (candidate.isSingleClip() ? EditItem::ofClip (candidate.clips.front()) : EditItem::ofSong (candidate));

    const auto timeline = MIXWELL_ENGINE (mix_timeline) (mix);
    const auto targetCount = MIXWELL_ENGINE (mixTimeline_nrOfTempoTargets) (timeline);
    for (std::int64_t i = 0; i < targetCount; ++i)
        if (const auto target = MIXWELL_ENGINE (mixTimeline_tempoTarget) (timeline, i);
            target && MIXWELL_ENGINE (mixTempoTarget_positionInBeats) (target) >= position)
            items.push_back (EditItem::ofTempoTarget (target));

    for (const auto interval : bridge::intervalsOf (mix))
        if (interval && bridge::intervalSpanInBeats (mix, interval).start >= position)
            items.push_back (EditItem::ofInterval (interval));
    return items;
}

void removeClip (bridge::Handle<MixHandle> mix, bridge::Handle<MixClipHandle> clip, bool notify)
{
    MIXWELL_ENGINE (mix_removeClip) (mix, clip, false, notify);
}

std::optional<bridge::TimeRange> selectedExtent (const MixEditorState& editor)
{
    const auto& selection = editor.rangeSelection();
    if (! selection || selection->range.end == selection->range.start)
        return std::nullopt;
    // A range dragged from beat 12 back to beat 8 comes out as 8 to 12.
    return bridge::TimeRange { std::min (selection->range.start, selection->range.end), std::max (selection->range.start, selection->range.end) };
}

std::optional<bridge::Handle<MixClipHandle>> clipUnderRangeStart (const MixEditorState& editor)
{
    const auto& selection = editor.rangeSelection();
    if (! selection)
        return std::nullopt;
    // An empty range has no extent but still marks a point, so its own start is used then; with an
    // extent the smaller end is taken.
    const double start = selectedExtent (editor).value_or (selection->range).start;
    return bridge::clipAt ({ editor.mix(), selection->lane, { start, start } }, true);
}

bridge::OwnedEngineHandle<MixClipHandle> copyOfClipOver (bridge::Handle<MixHandle> mix, bridge::Handle<MixClipHandle> clip,
                                                         const bridge::TimeRange& range)
{
    // The copy is built from the clip's saved state, so trimming it below leaves the clip in the
    // mix alone. A failed build gives an empty handle, which is returned untrimmed for the caller
    // to test.
    auto copy = bridge::clipFromStateXml (stateXmlOf (EditItem::ofClip (clip)), mix);
    if (copy)
    {
        MIXWELL_ENGINE (mixClip_changePlayStart) (copy.handle(), range.start, false);
        MIXWELL_ENGINE (mixClip_changePlayEnd) (copy.handle(), range.end, false);
    }
    return copy;
}

void clearRoomFor (MixEditorState& editor, std::vector<EditItem> items, std::int64_t laneDelta, double beatDelta)
{
    // The first item serves as the primary one below, so the list must not be empty.
    if (items.empty())
        return;
    // The move that the pass belongs to collapses the range selection when it is made.
    const auto range = editor.rangeSelection();
    // Copied out before the list is moved into the operation, which would leave nothing to read
    // here.
    const auto primary = items.front();
    MoveOperation pass (editor, std::move (items), {}, 0, primary, 0.0);
    // The deltas describe where the items will go, so they must still be at their old places when
    // this runs; the caller moves them afterwards by the same amounts.
    pass.updateTarget (laneDelta, beatDelta);
    pass.clearDestination (MIXWELL_ENGINE (mix_numLanes) (editor.mix()));
    if (range)
        editor.setRangeSelection (*range);
}

bool playSameSong (bridge::Handle<MixClipHandle> a, bridge::Handle<MixClipHandle> b)
{
    return MIXWELL_ENGINE (mixClip_sourceSongInfo) (a).song == MIXWELL_ENGINE (mixClip_sourceSongInfo) (b).song;
}
} // namespace editing
