/*
 * Turns the pointer movement of an edge drag into clip range changes in the engine. The
 * constructor takes a snapshot of the clip and collects the edges it can snap to. update() then
 * works from that snapshot plus the summed movement, never from the range it last applied, so
 * snapping and limits do not build up errors. limitedRange() has the last word on each range
 * before the engine gets it.
 */
#include "ui/editor/ClipResizeSession.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/editing/SongGridSection.h"
#include "ui/editing/TransactionScope.h"
#include "ui/editor/ClipGestures.h"
#include "ui/editor/SnapDraggedClip.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace editor
{
ClipResizeSession::ClipResizeSession (bridge::Handle<MixHandle> editedMix, bridge::Handle<MixClipHandle> clip, bool start)
    : mix (editedMix), resized (clip), startEdge (start)
{
    taken.range = bridge::rangeOnMixInBeats (clip);
    taken.bounds = bridge::boundsInBeats (clip);
    // Without a beat map, songBeats stays 0.
    if (const auto beatMap = MIXWELL_ENGINE (mixClip_localBeatMap) (clip))
        taken.songBeats = MIXWELL_ENGINE (beatMap_nrOfBeats) (beatMap);
    grid = editing::SongGridSection::ofFirstClip (clip);
    edgeAtStart = startEdge ? taken.range.start : taken.range.end;

    const auto addEdges = [this] (bridge::TimeRange range) {
        edges.push_back ({ range.start, editing::SnapPoint::Kind::itemEdge });
        edges.push_back ({ range.end, editing::SnapPoint::Kind::itemEdge });
    };
    // The clip's own edges are left out, or the dragged edge would be held by the place it started
    // from.
    for (const auto other : bridge::clipsOf (mix))
        if (other && other != clip)
            addEdges (bridge::rangeOnMixInBeats (other));
    const auto transitions = MIXWELL_ENGINE (mix_nrOfEffectBlocks) (mix);
    for (std::int64_t i = 0; i < transitions; ++i)
        if (const auto transition = MIXWELL_ENGINE (mix_effectBlock) (mix, i))
            addEdges (bridge::TimeRange::fromRangeRecord (MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (transition)));

    editing::beginEditTransaction (mix, QString::fromLatin1 (undoName));
}

// The first bound is where the song's beat 0 falls on the mix, the second where its last beat
// ends. With range 100 to 132, bounds 16 to 48 and 200 song beats, they are 84 and 284. A start
// edge wanted at 80 becomes 84, and one wanted at 131.5 becomes 131.
bridge::TimeRange ClipResizeSession::limitedRange (const Snapshot& snapshot, bool startEdge, double wantedEdge)
{
    auto range = snapshot.range;
    if (! std::isfinite (wantedEdge))
        return range;
    const double earliest = snapshot.range.end - snapshot.bounds.end;
    const double latest = std::round (snapshot.range.start + static_cast<double> (snapshot.songBeats) - snapshot.bounds.start);
    // Within the song first, then the one-beat rule last, so that it holds where they cross.
    const double inSong = std::min (std::max (wantedEdge, earliest), latest);
    if (startEdge)
        range.start = std::min (inSong, snapshot.range.end - 1.0);
    else
        range.end = std::max (inSong, snapshot.range.start + 1.0);
    return range;
}

std::vector<editing::SnapPoint> ClipResizeSession::update (double deltaBeats, bool free, double fineGridStep)
{
    // A movement that is not finite is dropped, since adding it once would spoil the sum for the
    // rest of the drag.
    if (std::isfinite (deltaBeats))
        accumulated += deltaBeats;
    double wanted = edgeAtStart + accumulated;
    std::vector<editing::SnapPoint> guides;
    if (! free)
    {
        // The sum itself stays unsnapped: the snap offset goes into the local `wanted`, so small
        // movements add up until the edge leaves a snap point.
        const std::array candidates { SnapCandidate { wanted, { snapToClipGrid (grid, wanted, fineGridStep), editing::SnapPoint::Kind::grid } } };
        const std::array values { wanted };
        const auto winners = snapToCandidates (values, candidates, edges);
        if (! winners.empty())
            wanted += winners.front().offset;
        for (const auto& winner : winners)
            if (winner.point.kind != editing::SnapPoint::Kind::grid)
                guides.push_back (winner.point);
    }

    const auto range = limitedRange (taken, startEdge, wanted);
    if (startEdge)
        MIXWELL_ENGINE (mixClip_changePlayStart) (resized, range.start, true);
    else
        MIXWELL_ENGINE (mixClip_changePlayEnd) (resized, range.end, true);
    return guides;
}

void ClipResizeSession::end()
{
    MIXWELL_ENGINE (mix_sortClips) (mix);
}
} // namespace editor
