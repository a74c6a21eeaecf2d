#include "ui/editing/MixEditorState.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/editing/ItemRemoval.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace editing
{
MixEditorState::MixEditorState (bridge::Handle<MixHandle> mix) : editedMix (mix)
{
    refreshSongs();
}

void MixEditorState::refreshSongs()
{
    songs = buildSongs (editedMix);
}

void MixEditorState::setSelection (std::vector<EditItem> selected)
{
    items = std::move (selected);
    primary = items.empty() ? std::nullopt : std::optional<EditItem> (items.front());
    selectionChanged.notify();
}

void MixEditorState::addToSelection (EditItem item)
{
    if (std::find (items.begin(), items.end(), item) == items.end())
        items.push_back (item);
    primary = std::move (item);
    selectionChanged.notify();
}

void MixEditorState::clearSelection()
{
    items.clear();
    primary.reset();
    selectionChanged.notify();
}

void MixEditorState::setRangeSelection (std::int64_t lane, double position)
{
    range = RangeSelection { lane, { position, position }, true };
    rangeChanged.notify();
}

void MixEditorState::setRangeSelection (RangeSelection selection, bool notify)
{
    range = selection;
    if (notify)
        rangeChanged.notify();
}

void MixEditorState::clearRangeSelection()
{
    range.reset();
    rangeChanged.notify();
}

bool MixEditorState::pruneSelection()
{
    refreshSongs();
    if (range && range->lane >= static_cast<std::int64_t> (songs.size()))
        clearRangeSelection();

    // What the mix holds, gathered once for the whole selection.
    std::vector<bridge::Handle<MixClipTransitionHandle>> transitions;
    const auto transitionCount = MIXWELL_ENGINE (mix_nrOfEffectBlocks) (editedMix);
    for (std::int64_t i = 0; i < transitionCount; ++i)
        transitions.push_back (MIXWELL_ENGINE (mix_effectBlock) (editedMix, i));
    std::vector<bridge::Handle<StructureIntervalHandle>> intervals;
    for (const auto interval : bridge::intervalsOf (editedMix))
        intervals.push_back (interval);
    std::vector<bridge::Handle<TempoTargetHandle>> targets;
    const auto timeline = MIXWELL_ENGINE (mix_timeline) (editedMix);
    const auto targetCount = MIXWELL_ENGINE (mixTimeline_nrOfTempoTargets) (timeline);
    for (std::int64_t i = 0; i < targetCount; ++i)
        targets.push_back (MIXWELL_ENGINE (mixTimeline_tempoTarget) (timeline, i));

    const auto holds = [] (const auto& list, auto handle) { return std::find (list.begin(), list.end(), handle) != list.end(); };
    const auto exists = [&] (const EditItem& item) {
        switch (item.kind())
        {
            case EditItem::Kind::clip:
                return bool (MIXWELL_ENGINE (mix_containsClip) (editedMix, item.clip()));
            case EditItem::Kind::song:
                return item.song().lane >= 0 && item.song().lane < static_cast<std::int64_t> (songs.size())
                       && holds (songs[static_cast<std::size_t> (item.song().lane)], item.song());
            case EditItem::Kind::clipTransition:
                return holds (transitions, item.clipTransition());
            case EditItem::Kind::interval:
                return holds (intervals, item.interval());
            case EditItem::Kind::tempoTarget:
                return holds (targets, item.tempoTarget());
            case EditItem::Kind::transitionEffect:
                return transitionOfEffect (item.transitionEffect(), editedMix).has_value();
            case EditItem::Kind::automation:
                return effectOfAutomation (item.automation(), editedMix).has_value()
                       && MIXWELL_ENGINE (effectParameterAutomation_isAssigned) (item.automation());
        }
        return false;
    };

    std::vector<EditItem> kept;
    for (const auto& item : items)
        if (exists (item))
            kept.push_back (item);
    if (kept.size() == items.size())
        return false;
    items = std::move (kept);
    if (primary && std::find (items.begin(), items.end(), *primary) == items.end())
        primary.reset();
    selectionChanged.notify();
    return true;
}

std::optional<std::int64_t> laneOfItem (const EditItem& item)
{
    switch (item.kind())
    {
        case EditItem::Kind::clip:
            return bridge::laneIndexOf (item.clip());
        case EditItem::Kind::song:
            return item.song().lane;
        case EditItem::Kind::clipTransition:
            return MIXWELL_ENGINE (mixClipTransition_laneIndex) (item.clipTransition());
        default:
            return std::nullopt;
    }
}

std::vector<EditItem> selectAllDownstream (const MixEditorState& editor)
{
    const auto mix = editor.mix();
    std::optional<EditItem> earliest;
    double start = 0.0;
    for (const auto& item : editor.selection())
        if (const auto range = itemRange (item, mix); range && (! earliest || range->start < start))
        {
            earliest = item;
            start = range->start;
        }
    if (! earliest)
        return {};

    std::vector<EditItem> downstream;
    const Song* ownSong = nullptr;
    if (earliest->kind() == EditItem::Kind::clip)
    {
        ownSong = songOfClip (editor.songsByLane(), earliest->clip());
        if (ownSong != nullptr)
        {
            for (const auto clip : ownSong->clips)
                if (clip != earliest->clip() && bridge::rangeOnMixInBeats (clip).start > start)
                    downstream.push_back (EditItem::ofClip (clip));
            for (const auto transition : ownSong->transitions)
                if (bridge::TimeRange::fromRangeRecord (MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (transition)).start >= start)
                    downstream.push_back (EditItem::ofClipTransition (transition));
        }
    }

    const auto isSelected = [&editor] (const EditItem& item) {
        return std::find (editor.selection().begin(), editor.selection().end(), item) != editor.selection().end();
    };
    for (const auto& lane : editor.songsByLane())
        for (const auto& song : lane)
        {
            if (&song == ownSong || song.clips.empty() || songRange (song).start < start)
                continue;
            const bool hasSelectedClip = std::any_of (song.clips.begin(), song.clips.end(),
                                                      [&] (auto clip) { return isSelected (EditItem::ofClip (clip)); });
            if (song.isSingleClip())
                downstream.push_back (EditItem::ofClip (song.clips.front()));
            else if (hasSelectedClip)
            {
                for (const auto clip : song.clips)
                    downstream.push_back (EditItem::ofClip (clip));
                for (const auto transition : song.transitions)
                    downstream.push_back (EditItem::ofClipTransition (transition));
            }
            else
                downstream.push_back (EditItem::ofSong (song));
        }

    const auto timeline = MIXWELL_ENGINE (mix_timeline) (mix);
    const auto targetCount = MIXWELL_ENGINE (mixTimeline_nrOfTempoTargets) (timeline);
    for (std::int64_t i = 0; i < targetCount; ++i)
        if (const auto target = MIXWELL_ENGINE (mixTimeline_tempoTarget) (timeline, i);
            target && MIXWELL_ENGINE (mixTempoTarget_positionInBeats) (target) >= start)
            downstream.push_back (EditItem::ofTempoTarget (target));
    for (const auto interval : bridge::intervalsOf (mix))
        if (interval && bridge::intervalSpanInBeats (mix, interval).start >= start)
            downstream.push_back (EditItem::ofInterval (interval));

    // Sorted once, by keys read once per item.
    struct Keyed
    {
        double start;
        std::int64_t lane;
        int kind;
        std::size_t index;
    };
    std::vector<Keyed> keys;
    for (std::size_t i = 0; i < downstream.size(); ++i)
    {
        const auto range = itemRange (downstream[i], mix);
        keys.push_back ({ range ? range->start : std::numeric_limits<double>::infinity(),
                          laneOfItem (downstream[i]).value_or (std::numeric_limits<std::int64_t>::max()),
                          static_cast<int> (downstream[i].kind()), i });
    }
    std::stable_sort (keys.begin(), keys.end(), [] (const Keyed& a, const Keyed& b) {
        return std::tie (a.start, a.lane, a.kind) < std::tie (b.start, b.lane, b.kind);
    });
    std::vector<EditItem> sorted;
    sorted.reserve (keys.size());
    for (const auto& key : keys)
        sorted.push_back (downstream[key.index]);
    return sorted;
}
} // namespace editing
