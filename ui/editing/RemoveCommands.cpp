/*
 * Takes clips, songs and other items out of the mix and moves what follows where a gap is to
 * close. The three commands share a pattern: they gather handles and positions, edit the engine
 * inside a `TransactionScope`, and prune the editor's selection once that scope has ended.
 * Gathering comes before the removals because these free objects and change positions that later
 * steps would otherwise read. `rangeOfTransition`, `addOnce` and `removeClip` are shared between
 * commands, so a change to one of them reaches further than a single command.
 */
#include "ui/editing/RemoveCommands.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/editing/TransactionScope.h"
#include "ui/editing/ItemRemoval.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/MoveOperation.h"
#include "ui/editing/SongListModel.h"

#include <algorithm>
#include <limits>

namespace editing
{
namespace
{
    using bridge::Handle;
    using bridge::TimeRange;

    // A transition within this many beats of a song's edge leads or trails it.
    constexpr double edgeTransitionBeats = 2.0;

    TimeRange rangeOfTransition (Handle<MixClipTransitionHandle> transition)
    {
        return TimeRange::fromRangeRecord (MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (transition));
    }

    // The last match in list order wins. For a song ending at 64 a transition must end at 62 or
    // later; one ending at 61 is passed over.
    std::optional<TimeRange> trailingTransition (const Song& song, const TimeRange& range)
    {
        std::optional<TimeRange> found;
        for (const auto transition : song.transitions)
            if (const auto r = rangeOfTransition (transition); r.end >= range.end - edgeTransitionBeats)
                found = r;
        return found;
    }

    std::optional<TimeRange> leadingTransition (const Song& song, const TimeRange& range)
    {
        for (const auto transition : song.transitions)
            if (const auto r = rangeOfTransition (transition); r.start <= range.start + edgeTransitionBeats)
                return r;
        return std::nullopt;
    }

    // Takes the first clip's tempo for the whole song. The song must have at least one clip, since
    // `front()` on an empty list is undefined behaviour.
    double tempoOf (const Song& song)
    {
        return MIXWELL_ENGINE (beatMap_bpm) (MIXWELL_ENGINE (mixClip_localBeatMap) (song.clips.front()));
    }

    void removeClip (Handle<MixHandle> mix, Handle<MixClipHandle> clip)
    {
        MIXWELL_ENGINE (mix_removeClip) (mix, clip, false, true);
    }

    template <typename Tag>
    bool addOnce (std::vector<Handle<Tag>>& list, Handle<Tag> handle)
    {
        if (std::find (list.begin(), list.end(), handle) != list.end())
            return false;
        list.push_back (handle);
        return true;
    }

    void removeSingleClip (MixEditorState& editor, Handle<MixClipHandle> clip)
    {
        const auto mix = editor.mix();
        TransactionScope scope (mix, QString::fromUtf8 (undoName::removePrefix) + undoName::clip);
        // Another clip of the same song is remembered by handle, because the `Song` pointer found
        // here comes from the editor's list, which is refreshed after the removal.
        std::optional<Handle<MixClipHandle>> survivor;
        if (const auto* song = songOfClip (editor.songsByLane(), clip); song != nullptr && song->clips.size() >= 2)
            for (const auto other : song->clips)
                if (other != clip)
                {
                    survivor = other;
                    break;
                }
        removeClip (mix, clip);
        if (! survivor)
            return;
        editor.refreshSongs();
        if (const auto* rest = songOfClip (editor.songsByLane(), *survivor); rest != nullptr && ! rest->isSingleClip())
            editor.addToSelection (EditItem::ofSong (*rest));
    }

    void removeSelectedItems (MixEditorState& editor)
    {
        const auto mix = editor.mix();
        const auto selected = editor.selection();
        TransactionScope scope (mix, undoName::removeItems);

        // Transitions are gathered from both sources before any is removed: one selected by itself
        // and also held by a selected song appears once in this list.
        std::vector<Handle<MixClipTransitionHandle>> transitions;
        for (const auto& item : selected)
            if (item.kind() == EditItem::Kind::clipTransition)
                addOnce (transitions, item.clipTransition());
            else if (item.kind() == EditItem::Kind::song)
                for (const auto transition : item.song().transitions)
                    addOnce (transitions, transition);
        for (const auto transition : transitions)
            MIXWELL_ENGINE (mix_removeEffectBlock) (mix, transition);

        // A clip may be selected both alone and within its song: it is removed once.
        std::vector<Handle<MixClipHandle>> removedClips;
        for (const auto& item : selected)
            switch (item.kind())
            {
                case EditItem::Kind::song:
                    for (const auto clip : item.song().clips)
                        if (addOnce (removedClips, clip))
                            removeClip (mix, clip);
                    break;
                case EditItem::Kind::clip:
                    if (addOnce (removedClips, item.clip()))
                        removeClip (mix, item.clip());
                    break;
                // Already removed in the pass above; letting it fall into the default case would
                // remove it a second time.
                case EditItem::Kind::clipTransition:
                    break;
                default:
                    removeItem (item, mix);
                    break;
            }
    }
} // namespace

void removeItems (MixEditorState& editor)
{
    const auto& selected = editor.selection();
    if (selected.empty())
        return;
    if (selected.size() == 1 && selected.front().kind() == EditItem::Kind::clip)
        removeSingleClip (editor, selected.front().clip());
    else
        removeSelectedItems (editor);
    editor.pruneSelection();
}

void removeClipRange (MixEditorState& editor, bool closeGap)
{
    const auto mix = editor.mix();
    const auto selection = editor.rangeSelection();
    if (! selection || selection->range.end == selection->range.start)
    {
        // Asked before the removal: its pruning drops the automations it unassigned.
        const auto& items = editor.selection();
        const bool heldAutomation
            = std::any_of (items.begin(), items.end(), [] (const EditItem& item) { return item.kind() == EditItem::Kind::automation; });
        removeItems (editor);
        if (heldAutomation)
            editor.clearSelection();
        return;
    }
    // A range dragged leftwards comes reversed: the cut is the same.
    const TimeRange range { std::min (selection->range.start, selection->range.end), std::max (selection->range.start, selection->range.end) };
    const auto clip = bridge::clipAt ({ mix, selection->lane, range }, true);
    if (! clip)
        return;

    {
        TransactionScope scope (mix, undoName::removeClipRange);
        const auto songs = buildSongs (mix);
        const double rangeStart = range.start;

        // With `closeGap`, whatever starts at or after the cut is listed while the positions are
        // still those before it. The cut song itself is left out, since splitting changes its
        // clips; its remaining parts are collected separately below.
        std::vector<EditItem> downstream;
        const auto* ownSong = songOfClip (songs, *clip);
        if (closeGap)
        {
            for (const auto& lane : songs)
                for (const auto& song : lane)
                    if (&song != ownSong && ! song.clips.empty() && songRange (song).start >= rangeStart)
                        downstream.push_back (song.isSingleClip() ? EditItem::ofClip (song.clips.front()) : EditItem::ofSong (song));
            const auto timeline = MIXWELL_ENGINE (mix_timeline) (mix);
            const auto targetCount = MIXWELL_ENGINE (mixTimeline_nrOfTempoTargets) (timeline);
            for (std::int64_t i = 0; i < targetCount; ++i)
                if (const auto target = MIXWELL_ENGINE (mixTimeline_tempoTarget) (timeline, i);
                    target && MIXWELL_ENGINE (mixTempoTarget_positionInBeats) (target) >= rangeStart)
                    downstream.push_back (EditItem::ofTempoTarget (target));
            for (const auto interval : bridge::intervalsOf (mix))
                if (interval && bridge::intervalSpanInBeats (mix, interval).start >= rangeStart)
                    downstream.push_back (EditItem::ofInterval (interval));
        }

        // Read before the cut: a cut over the whole clip returns the clip itself, which the
        // removal below frees.
        const auto clipLane = bridge::laneIndexOf (*clip);
        // The engine takes the cut as offsets within the clip, inside it: a range reaching past
        // the clip's end cuts to the end.
        const auto clipRange = bridge::rangeOnMixInBeats (*clip);
        // A negative length would put the upper bound of `std::clamp` below 0, which is undefined
        // behaviour. For a clip on beats 16 to 48 and a range from 40 to 60, the offsets are 24
        // and 32, so the cut takes the last 8 beats.
        const double length = std::max (0.0, clipRange.length());
        const auto offset = [&] (double beat) { return std::clamp (beat - clipRange.start, 0.0, length); };
        const double from = offset (range.start);
        const double to = offset (range.end);
        const auto piece = MIXWELL_ENGINE (mix_splitClipRange) (mix, *clip, from, to);
        if (! piece)
            return;
        // The range is read now because both branches below need it after the piece has been
        // removed.
        const auto pieceRange = bridge::rangeOnMixInBeats (piece);
        const auto pieceLane = bridge::laneIndexOf (piece);
        const auto pieceSource = MIXWELL_ENGINE (mixClip_sourceSongInfo) (piece).song;

        // `songs` dates from before the split and does not list clips the split made, so the clips
        // behind the piece are searched in the mix itself, by lane, source song and start.
        std::vector<Handle<MixClipHandle>> tails;
        for (const auto other : bridge::clipsOf (mix))
            if (other && other != piece && bridge::laneIndexOf (other) == pieceLane
                && MIXWELL_ENGINE (mixClip_sourceSongInfo) (other).song == pieceSource
                && bridge::rangeOnMixInBeats (other).start >= pieceRange.end)
                tails.push_back (other);

        removeClip (mix, piece);

        if (closeGap)
        {
            std::vector<EditItem> extra;
            for (const auto tail : tails)
                extra.push_back (EditItem::ofClip (tail));
            if (ownSong != nullptr)
                for (const auto transition : ownSong->transitions)
                    if (rangeOfTransition (transition).start >= pieceRange.start)
                        extra.push_back (EditItem::ofClipTransition (transition));
            MoveOperation move (editor, std::move (downstream), {}, clipLane, EditItem::ofClip (*clip), pieceRange.end, false,
                                std::move (extra));
            // The move is anchored at the piece's end and aimed at its start: for a piece on beats
            // 40 to 48, that carries everything back by 8.
            move.updateTarget (clipLane, pieceRange.start);
            move.apply (true);
        }
        else
        {
            // Each tail keeps its lane and goes back by the piece's length: after a cut from 40 to
            // 48, one at 48 lands on 40 and one at 60 on 52.
            for (const auto tail : tails)
                MIXWELL_ENGINE (mixClip_moveTo) (tail, bridge::laneIndexOf (tail),
                                                 bridge::rangeOnMixInBeats (tail).start - pieceRange.length(), false);
        }
    }
    editor.pruneSelection();
}

void removeSongs (MixEditorState& editor, SongListModel& songList)
{
    const auto mix = editor.mix();
    auto selectedRows = songList.selectedRows();
    // What follows relies on this order: `front()` and `back()` serve as the first and last
    // selected row, and `binary_search` needs sorted input. Row numbers beyond the list are
    // dropped next, so that `rows` can be indexed with the rest.
    std::sort (selectedRows.begin(), selectedRows.end());
    const auto rows = songList.rows();
    std::erase_if (selectedRows, [&rows] (std::size_t row) { return row >= rows.size(); });
    if (selectedRows.empty())
        return;

    const double defaultLength = MIXWELL_ENGINE (mix_defaultTransitionLength) (mix);
    // The neighbours of the selected rows: the row above the first, the row below the last.
    const bool hasBefore = selectedRows.front() > 0;
    const bool hasAfter = selectedRows.back() + 1 < rows.size();
    const std::size_t before = hasBefore ? selectedRows.front() - 1 : 0;
    const std::size_t after = hasAfter ? selectedRows.back() + 1 : 0;
    const auto isSelected = [&selectedRows] (std::size_t row) {
        return std::binary_search (selectedRows.begin(), selectedRows.end(), row);
    };
    const auto centre = [&rows] (std::size_t row) { return (rows[row].range.start + rows[row].range.end) / 2.0; };

    {
        TransactionScope scope (mix, undoName::removeSongs);
        const auto timeline = MIXWELL_ENGINE (mix_timeline) (mix);

        // Targets go from the middle of the song before to the middle of the song after, the lower
        // bound included and the upper not. With neighbours on 0 to 64 and 120 to 184, those from
        // beat 32 up to but not at 152 go; without a song after, everything from the lower bound
        // on goes.
        const double from = hasBefore ? centre (before) : 0.0;
        const double to = hasAfter ? centre (after) : std::numeric_limits<double>::infinity();
        // Listed first and removed afterwards, because a removal inside the loop could shift the
        // indices it counts through.
        std::vector<Handle<TempoTargetHandle>> doomed;
        const auto targetCount = MIXWELL_ENGINE (mixTimeline_nrOfTempoTargets) (timeline);
        for (std::int64_t i = 0; i < targetCount; ++i)
            if (const auto target = MIXWELL_ENGINE (mixTimeline_tempoTarget) (timeline, i))
                if (const double p = MIXWELL_ENGINE (mixTempoTarget_positionInBeats) (target); from <= p && p < to)
                    doomed.push_back (target);
        for (const auto target : doomed)
            MIXWELL_ENGINE (mixTimeline_removeTempoTarget) (timeline, target);
        // Refreshed so that `tempoTargetsOfRow` below does not hand out targets that were just
        // removed.
        songList.refresh();

        std::vector<Handle<MixClipTransitionHandle>> transitions;
        for (const auto row : selectedRows)
            for (const auto transition : rows[row].song.transitions)
                addOnce (transitions, transition);
        for (const auto transition : transitions)
            MIXWELL_ENGINE (mix_removeEffectBlock) (mix, transition);
        for (const auto row : selectedRows)
            for (const auto clip : rows[row].song.clips)
                removeClip (mix, clip);

        // For a song before that ends at 64 and a default length of 4, the join is 60; if its
        // trailing transition starts at 56, the join is 56, so the next song comes in where that
        // transition begins.
        const auto joinOf = [&] (std::size_t row) {
            if (const auto trailing = trailingTransition (rows[row].song, rows[row].range))
                return trailing->start;
            return rows[row].range.end - defaultLength;
        };
        // With no song before, the next one moves to the very start of the mix.
        const double join = hasBefore ? joinOf (before) : 0.0;

        if (hasAfter)
        {
            // One shift serves all rows that follow, which keeps their spacing: with the join at
            // 60 and the next song at 120 it is -60, so a song at 180 goes to 120.
            const double shift = join - rows[after].range.start;
            // Two neighbours on one lane of the deck pair trade it for the other; lanes above the
            // pair keep theirs, so that nothing lands over another lane's songs.
            const bool swapPair = hasBefore && rows[before].song.lane == rows[after].song.lane;
            // The trade applies to every following row, so songs that alternated between lanes 0
            // and 1 still alternate: 0, 1, 0 becomes 1, 0, 1, and lane 2 stays 2.
            const auto laneFor = [swapPair] (std::int64_t lane) { return swapPair && (lane == 0 || lane == 1) ? 1 - lane : lane; };
            for (std::size_t row = after; row < rows.size(); ++row)
            {
                if (isSelected (row))
                    continue;
                const auto& song = rows[row].song;
                const auto lane = laneFor (song.lane);
                for (const auto target : songList.tempoTargetsOfRow (row))
                    MIXWELL_ENGINE (mixTimeline_moveTempoTarget) (timeline, target,
                                                                  MIXWELL_ENGINE (mixTempoTarget_positionInBeats) (target) + shift, false);
                for (const auto clip : song.clips)
                    MIXWELL_ENGINE (mixClip_moveTo) (clip, lane, bridge::rangeOnMixInBeats (clip).start + shift, false);
                for (const auto transition : song.transitions)
                {
                    MIXWELL_ENGINE (mixClipTransition_moveRangeOnMix) (transition, rangeOfTransition (transition).start + shift);
                    MIXWELL_ENGINE (mixClipTransition_setLaneIndex) (transition, lane);
                }
            }

            // The leading transition has moved with its song.
            const auto leading = leadingTransition (rows[after].song, rows[after].range);
            const double rampAt = leading ? leading->end + shift : (hasBefore ? rows[before].range.end : join);
            if (hasBefore)
                MIXWELL_ENGINE (mixTimeline_addNewTempoTarget) (timeline, join, tempoOf (rows[before].song), false);
            MIXWELL_ENGINE (mixTimeline_addNewTempoTarget) (timeline, rampAt, tempoOf (rows[after].song), true);
        }
        else if (hasBefore)
            MIXWELL_ENGINE (mixTimeline_addNewTempoTarget) (timeline, join, tempoOf (rows[before].song), false);
    }
    // The selected row numbers belong to the old list; cleared before the refresh, they cannot
    // come to mean the songs that moved up into those rows.
    songList.clearRowSelection();
    editor.pruneSelection();
    songList.refresh();
}
} // namespace editing
