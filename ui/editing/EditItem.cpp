/*
 * Groups the clips of a mix into songs, lane by lane, and answers where an item lies in beats. The
 * grouping is a snapshot made in one walk over the clips, holding borrowed handles, so it has to
 * be built again after clips or transitions change. The lookups search that snapshot but ask the
 * engine for current lanes and ranges, so a snapshot and a mix that have drifted apart can give no
 * match.
 */
#include "ui/editing/EditItem.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/MixItemSequence.h"

#include <algorithm>

namespace editing
{
bool Song::holds (bridge::Handle<MixClipHandle> clip) const noexcept
{
    return std::find (clips.begin(), clips.end(), clip) != clips.end();
}

SongsByLane buildSongs (bridge::Handle<MixHandle> mix, std::span<const bridge::Handle<MixClipHandle>> excludedClips)
{
    // A negative count becomes 0, as the conversion to an unsigned size would otherwise turn it
    // into a huge one.
    const auto laneCount = std::max<std::int64_t> (0, MIXWELL_ENGINE (mix_numLanes) (mix));
    SongsByLane songs (static_cast<std::size_t> (laneCount));

    struct Transition
    {
        bridge::Handle<MixClipTransitionHandle> handle;
        std::int64_t lane;
        bridge::TimeRange range;
    };
    // The transitions are read once up front, so that the check against each clip below makes no
    // further engine calls for them.
    std::vector<Transition> transitions;
    const auto transitionCount = MIXWELL_ENGINE (mix_nrOfEffectBlocks) (mix);
    for (std::int64_t i = 0; i < transitionCount; ++i)
    {
        const auto handle = MIXWELL_ENGINE (mix_effectBlock) (mix, i);
        if (handle)
            transitions.push_back ({ handle, MIXWELL_ENGINE (mixClipTransition_laneIndex) (handle),
                                     bridge::TimeRange::fromRangeRecord (MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (handle)) });
    }

    // The first clip's source song of each lane's last song, so that each clip asks once.
    std::vector<SongHandle> lastSource (songs.size(), nullptr);
    for (const auto clip : bridge::clipsOf (mix))
    {
        if (! clip || std::find (excludedClips.begin(), excludedClips.end(), clip) != excludedClips.end())
            continue;
        const auto lane = bridge::laneIndexOf (clip);
        // Guards the indexing below, which uses the lane unchecked.
        if (lane < 0 || lane >= laneCount)
            continue;
        auto& laneSongs = songs[static_cast<std::size_t> (lane)];
        const auto source = MIXWELL_ENGINE (mixClip_sourceSongInfo) (clip).song;
        // Sources A, A, B, A on one lane give three songs, since only the lane's last song is
        // compared. Clips on other lanes in between do not break a song, because the last source
        // is kept per lane.
        if (laneSongs.empty() || lastSource[static_cast<std::size_t> (lane)] != source)
        {
            laneSongs.push_back (Song { lane, {}, {} });
            lastSource[static_cast<std::size_t> (lane)] = source;
        }
        auto& song = laneSongs.back();
        song.clips.push_back (clip);

        // Touching ends do not overlap: a transition from 8 to 16 does not join a clip from 16 to
        // 24. One that spans several clips of a song is added once, but one that reaches into two
        // songs belongs to both.
        const auto range = bridge::rangeOnMixInBeats (clip);
        for (const auto& transition : transitions)
            if (transition.lane == lane && transition.range.start < range.end && range.start < transition.range.end
                && std::find (song.transitions.begin(), song.transitions.end(), transition.handle) == song.transitions.end())
                song.transitions.push_back (transition.handle);
    }
    return songs;
}

const Song* songOfClip (const SongsByLane& songs, bridge::Handle<MixClipHandle> clip)
{
    // The lane is the clip's current one, so it is checked against the size of the list, which may
    // have been built earlier. The returned pointer refers into that list and lasts only as long
    // as the list is unchanged.
    const auto lane = bridge::laneIndexOf (clip);
    if (lane < 0 || lane >= static_cast<std::int64_t> (songs.size()))
        return nullptr;
    for (const auto& song : songs[static_cast<std::size_t> (lane)])
        if (song.holds (clip))
            return &song;
    return nullptr;
}

bridge::TimeRange songRange (const Song& song)
{
    // Gives a default range, which is not a position on the mix; a caller that compares starts has
    // to rule out empty songs first.
    if (song.clips.empty())
        return {};
    // Relies on the clips being stored in mix order: the ends come from the first and last clip,
    // without a search for the smallest start or largest end.
    return { bridge::rangeOnMixInBeats (song.clips.front()).start, bridge::rangeOnMixInBeats (song.clips.back()).end };
}

std::optional<bridge::TimeRange> itemRange (const EditItem& item, bridge::Handle<MixHandle> mix)
{
    switch (item.kind())
    {
        case EditItem::Kind::clip:
            return bridge::rangeOnMixInBeats (item.clip());
        case EditItem::Kind::song:
            return songRange (item.song());
        case EditItem::Kind::clipTransition:
            return bridge::TimeRange::fromRangeRecord (MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (item.clipTransition()));
        case EditItem::Kind::tempoTarget:
        {
            // A tempo target is a point, so it is given as a range whose start and end are equal.
            const double position = MIXWELL_ENGINE (mixTempoTarget_positionInBeats) (item.tempoTarget());
            return bridge::TimeRange { position, position };
        }
        case EditItem::Kind::interval:
            return bridge::intervalSpanInBeats (mix, item.interval());
        // Listed without a default case, so that a compiler with switch warnings on can point out
        // a new kind that is not handled here.
        case EditItem::Kind::transitionEffect:
        case EditItem::Kind::automation:
            break;
    }
    return std::nullopt;
}
} // namespace editing
