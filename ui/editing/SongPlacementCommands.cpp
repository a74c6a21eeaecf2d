/*
 * Places songs in the mix and moves the ones already there, keeping clips, transitions and tempo
 * targets in step. Inserting and reordering first copy the song list into entries, compute each
 * entry's net shift and lane from the old positions, and only then move things in the engine.
 * Inserting and importing share placeSongs(), which chains songs with overlaps on alternating
 * lanes. A drop at a chosen beat instead clears room on its lane and leaves the other songs where
 * they are. Each command makes its engine changes inside one TransactionScope. Tempo targets that
 * no longer fit are removed before the rest are assigned to entries, so no entry holds a removed
 * target.
 */
#include "ui/editing/SongPlacementCommands.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/EngineText.h"
#include "ui/bridge/OwnedEngineHandle.h"
#include "ui/bridge/TimeRange.h"
#include "ui/editing/EditItem.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/PresetSides.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/TransactionScope.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <vector>

namespace editing
{
namespace
{
    using bridge::Handle;
    using bridge::TimeRange;

    constexpr const char* insertSongsName = "Insert Songs";
    constexpr const char* reorderSongsName = "Reorder Songs";
    constexpr const char* importSongsName = "Import songs";
    constexpr const char* addedNewSongName = "Added new song";
    // Compared character by character with the engine's preset ids, so the %20 has to stay
    // encoded.
    constexpr const char* crossfadePresetId = "X%20Fade.mtp";

    // An intro starts, and an outro ends, within this many beats of its song's edge.
    constexpr double transitionEdgeTolerance = 2.0;
    // Used only for a song dropped at a beat; the other commands take the mix's default transition
    // length.
    constexpr double dropTransitionLength = 64.0;
    constexpr int firstRowBeforeZone = 12;

    // Only lanes 0 and 1 swap. A song on any other lane keeps its lane through every flip below.
    std::int64_t otherLane (std::int64_t lane) noexcept
    {
        return lane == 0 ? 1 : lane == 1 ? 0 : lane;
    }

    TimeRange rangeOf (Handle<MixClipTransitionHandle> transition)
    {
        return TimeRange::fromRangeRecord (MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (transition));
    }

    /** How far a song of `length` beats overlaps its neighbours: the transition length, or half
        the song when that is less, so that its own intro and outro never overlap. */
    double overlapFor (double length, double transitionLength) noexcept
    {
        // With a transition length of 64, a song of 300 beats overlaps by 64 and one of 100 beats
        // by 50.
        return std::min (transitionLength, length / 2.0);
    }

    // ---- Song entries -----------------------------------------------------------------------

    /** A row of the song list as the commands read it before they change anything, with its
        net move: the shift and lane it ends on. */
    struct Entry
    {
        // song, range, intro and outro keep the state from before the command; only shift and lane
        // collect the move. A method that adds shift gives the position after the move, one that
        // does not gives the old position.
        Song song;
        TimeRange range;
        std::optional<TimeRange> intro, outro;
        double tempo = 0.0;
        std::vector<Handle<TempoTargetHandle>> targets;
        double shift = 0.0;
        std::int64_t lane = 0;

        double mid() const noexcept { return (range.start + range.end) / 2.0; }
        /** Where its outro began before the command, for a transition of `length` beats (a short
            song's by half its length). */
        double originalOutroStart (double length) const noexcept
        {
            return outro ? outro->start : range.end - overlapFor (range.length(), length);
        }
        /** Where songs inserted after it begin: the end of its outro (its own end without one)
            less the overlap, so that a lengthened or moved outro is what the next song joins. */
        double insertionStart (double length) const noexcept
        {
            // For a song at 100-400 and a length of 64, the result is 336 without an outro, and
            // 346 with an outro that ends at 410.
            return (outro ? outro->end : range.end) - overlapFor (range.length(), length);
        }
        /** Where its outro begins after its move. */
        double outroStart (double length) const noexcept { return originalOutroStart (length) + shift; }
        double start() const noexcept { return range.start + shift; }
        double end() const noexcept { return range.end + shift; }
        std::optional<double> introEnd() const
        {
            return intro ? std::optional<double> (intro->end + shift) : std::nullopt;
        }
    };

    double tempoOfClip (Handle<MixClipHandle> clip)
    {
        return MIXWELL_ENGINE (beatMap_bpm) (MIXWELL_ENGINE (mixClip_localBeatMap) (clip));
    }

    // Builds an entry that does not move yet: shift 0 and the song's own lane. The targets stay
    // empty until assignTargets() fills them, and the tempo stays 0 for a song without clips.
    Entry entryOf (const SongListModel::Row& row)
    {
        Entry entry { row.song, row.range, {}, {}, 0.0, {}, 0.0, row.song.lane };
        std::vector<TimeRange> ranges;
        for (const auto transition : row.song.transitions)
            ranges.push_back (rangeOf (transition));
        std::sort (ranges.begin(), ranges.end(), [] (const TimeRange& a, const TimeRange& b) { return a.start < b.start; });
        // The earliest transition counts as the intro when it starts no later than 2 beats into
        // the song; one that starts before the song counts too. For a song at 100-400 the limit is
        // 102.
        if (! ranges.empty() && ranges.front().start <= row.range.start + transitionEdgeTolerance)
            entry.intro = ranges.front();
        // The transition that starts last counts as the outro when it ends at 398 or later in the
        // same example. A single transition that reaches both edges is taken as both intro and
        // outro.
        if (! ranges.empty() && ranges.back().end >= row.range.end - transitionEdgeTolerance)
            entry.outro = ranges.back();
        if (! row.song.clips.empty())
            entry.tempo = tempoOfClip (row.song.clips.front());
        return entry;
    }

    // Entry i describes row i of the list, so row indices from the selection or a drop can be used
    // on the result directly.
    std::vector<Entry> entriesOf (SongListModel& list)
    {
        // A copy: the engine's reports during the command must not change what it iterates.
        const auto rows = list.rows();
        std::vector<Entry> entries;
        entries.reserve (rows.size());
        for (const auto& row : rows)
            entries.push_back (entryOf (row));
        return entries;
    }

    // Takes a signed index so that callers can ask for the neighbour before row 0 or after the
    // last row and get null, meaning there is no neighbour on that side.
    const Entry* entryAt (const std::vector<Entry>& entries, std::ptrdiff_t index)
    {
        return index >= 0 && index < static_cast<std::ptrdiff_t> (entries.size()) ? &entries[static_cast<std::size_t> (index)] : nullptr;
    }

    // ---- Tempo targets ----------------------------------------------------------------------

    std::vector<Handle<TempoTargetHandle>> tempoTargetsOf (Handle<MixHandle> timeline)
    {
        // Gathers the handles before anything is changed. The engine hands targets out by index,
        // and removing one while counting through them could skip another.
        std::vector<Handle<TempoTargetHandle>> targets;
        const auto count = MIXWELL_ENGINE (mixTimeline_nrOfTempoTargets) (timeline);
        for (std::int64_t i = 0; i < count; ++i)
            if (const auto target = Handle<TempoTargetHandle> (MIXWELL_ENGINE (mixTimeline_tempoTarget) (timeline, i)))
                targets.push_back (target);
        return targets;
    }

    double positionOf (Handle<TempoTargetHandle> target)
    {
        return MIXWELL_ENGINE (mixTempoTarget_positionInBeats) (target);
    }

    /** Removes the targets from the middle of `a` (0 without it) up to the middle of `b`
        (everything after without it). */
    void removeTargetsBetween (Handle<MixHandle> timeline, const Entry* a, const Entry* b)
    {
        // The range includes its start and excludes its end. For neighbours at 0-100 and 80-180 it
        // runs from 50 up to but not including 130, so it clears the whole overlap and leaves
        // targets in the outer halves alone.
        const double from = a ? a->mid() : 0.0;
        const double to = b ? b->mid() : std::numeric_limits<double>::infinity();
        for (const auto target : tempoTargetsOf (timeline))
            if (const double p = positionOf (target); from <= p && p < to)
                MIXWELL_ENGINE (mixTimeline_removeTempoTarget) (timeline, target);
    }

    // Used for the span of a dropped song: a target exactly on the start goes, one exactly on the
    // end stays.
    void removeTargetsWithin (Handle<MixHandle> timeline, const TimeRange& range)
    {
        for (const auto target : tempoTargetsOf (timeline))
            if (const double p = positionOf (target); range.start <= p && p < range.end)
                MIXWELL_ENGINE (mixTimeline_removeTempoTarget) (timeline, target);
    }

    /** Gives each entry the targets strictly inside its range, as the song list does: among
        several entries, a ramp belongs to the last and any other target to the first. */
    void assignTargets (Handle<MixHandle> timeline, std::vector<Entry>& entries)
    {
        for (auto& entry : entries)
            entry.targets.clear();
        for (const auto target : tempoTargetsOf (timeline))
        {
            const double p = positionOf (target);
            Entry* first = nullptr;
            Entry* last = nullptr;
            for (auto& entry : entries)
                if (entry.range.start < p && p < entry.range.end)
                {
                    if (first == nullptr)
                        first = &entry;
                    last = &entry;
                }
            // Each target is given to one entry at most, so a target in an overlap is not moved
            // twice.
            if (first != nullptr)
                (MIXWELL_ENGINE (mixTempoTarget_isRamp) (target) ? last : first)->targets.push_back (target);
        }
    }

    void addTarget (Handle<MixHandle> timeline, double position, double tempo, bool ramp)
    {
        MIXWELL_ENGINE (mixTimeline_addNewTempoTarget) (timeline, position, tempo, ramp);
    }

    /** The targets between two neighbours `a` (earlier) and `b`, at their positions after the
        move: the tempo holds at a's until its outro, then ramps to b's over b's intro. */
    void addJunctionTargets (Handle<MixHandle> timeline, const Entry* a, const Entry* b, double length)
    {
        // Both positions include the entry's shift, so the shifts must be complete by now. Without
        // an earlier neighbour only the ramp is added, without a later one only the hold.
        if (a != nullptr)
            addTarget (timeline, a->outroStart (length), a->tempo, false);
        // If b has no intro, the ramp ends where a ends, and if there is no a either, at b's own
        // start.
        if (b != nullptr)
            addTarget (timeline, b->introEnd().value_or (a != nullptr ? a->end() : b->start()), b->tempo, true);
    }

    /** Moves the entry's clips, transitions and targets by its shift onto its lane. */
    void applyMove (Handle<MixHandle> timeline, const Entry& entry)
    {
        // An entry with no shift still has to be handled when its lane changed.
        if (entry.shift == 0.0 && entry.lane == entry.song.lane)
            return;
        // The new place is the current place plus the shift, so calling this twice for one entry
        // would move it twice.
        for (const auto clip : entry.song.clips)
            MIXWELL_ENGINE (mixClip_moveTo) (clip, entry.lane, bridge::rangeOnMixInBeats (clip).start + entry.shift, false);
        for (const auto transition : entry.song.transitions)
        {
            MIXWELL_ENGINE (mixClipTransition_moveRangeOnMix) (transition, rangeOf (transition).start + entry.shift);
            MIXWELL_ENGINE (mixClipTransition_setLaneIndex) (transition, entry.lane);
        }
        for (const auto target : entry.targets)
            MIXWELL_ENGINE (mixTimeline_moveTempoTarget) (timeline, target, positionOf (target) + entry.shift, false);
    }

    // ---- Presets ----------------------------------------------------------------------------

    Handle<ClipTransitionPresetHandle> presetWithId (const QString& id)
    {
        // Searches the library in order and returns the first preset with this id, or an empty
        // handle when there is none.
        const auto library = MIXWELL_ENGINE (clipTransitionPresetLibrary_instance)();
        const auto count = MIXWELL_ENGINE (clipTransitionPresetLibrary_numPresets) (library);
        for (std::int64_t i = 0; i < count; ++i)
        {
            const auto preset = Handle<ClipTransitionPresetHandle> (MIXWELL_ENGINE (clipTransitionPresetLibrary_preset) (library, i));
            if (preset && bridge::EngineText (MIXWELL_ENGINE (mixClipTransitionPreset_id) (preset)).text() == id)
                return preset;
        }
        return {};
    }

    Handle<ClipTransitionPresetHandle> defaultPresetOf (Handle<MixHandle> mix)
    {
        return presetWithId (bridge::EngineText (MIXWELL_ENGINE (mix_defaultTransitionPresetId) (mix)).text());
    }

    Handle<ClipTransitionPresetHandle> crossfadePreset()
    {
        if (const auto preset = presetWithId (crossfadePresetId))
            return preset;
        // Without the named preset the last one in the library stands in; an empty library gives
        // an empty handle.
        const auto library = MIXWELL_ENGINE (clipTransitionPresetLibrary_instance)();
        const auto count = MIXWELL_ENGINE (clipTransitionPresetLibrary_numPresets) (library);
        if (count <= 0)
            return {};
        return Handle<ClipTransitionPresetHandle> (MIXWELL_ENGINE (clipTransitionPresetLibrary_preset) (library, count - 1));
    }

    /** Both sides or neither: a preset without one of them places no transition. */
    void placeIntroAndOutro (Handle<MixHandle> mix, const PresetSides& sides, double introStart, double outroStart,
                             std::int64_t lane, double length)
    {
        if (! sides.complete())
            return;
        // Both sides get the same length. Callers pass the song's own overlap here, already
        // limited to half the song.
        placeTransition (mix, sides, sides.intro, introStart, lane, length);
        placeTransition (mix, sides, sides.outro, outroStart, lane, length);
    }

    // ---- Cueing -----------------------------------------------------------------------------

    Handle<BeatMapHandle> beatMapOf (Handle<SongHandle> song)
    {
        MIXWELL_ENGINE (songMusicalAnatomy_fromSongHandle) (song);
        return Handle<BeatMapHandle> (MIXWELL_ENGINE (songMusicalAnatomy_beatMap) (song));
    }

    // The start and length are in beats. The returned handle can be empty, and both callers check
    // it before they use the clip.
    Handle<MixClipHandle> cue (Handle<MixHandle> mix, Handle<SongHandle> song, double start, double length, std::int64_t lane)
    {
        SongInfo record {};
        record.song = song.get();
        return Handle<MixClipHandle> (MIXWELL_ENGINE (mix_cueSong) (mix, record, MIXWELL_ENGINE (timeSpan_create) (start, length), lane));
    }

    /** The songs placed one after another from `start` on `lane`, alternating lanes 0 and 1,
        each with its transitions and tempo targets. Returns where the next song would start and
        the lane of the last one placed (none placed: the given start, no lane). */
    struct Placement
    {
        double nextStart = 0.0;
        std::optional<std::int64_t> lastLane;
    };

    // With a transition length of 64, a song of 258 beats placed at 0 is cut to 256. Its intro
    // starts at 0 and its outro at 192, a ramp target goes to 64 and a hold target to 192, and the
    // next song starts at 192 on the other lane.
    Placement placeSongs (Handle<MixHandle> mix, std::span<const Handle<SongHandle>> songs, double start, std::int64_t lane,
                          double transitionLength, const PresetSides& sides)
    {
        const auto timeline = Handle<MixHandle> (MIXWELL_ENGINE (mix_timeline) (mix));
        Placement placement { start, std::nullopt };
        for (const auto song : songs)
        {
            const auto beatMap = beatMapOf (song);
            const auto beats = beatMap ? MIXWELL_ENGINE (beatMap_nrOfBeats) (beatMap) : 0;
            // Drops the beats after the last multiple of four: 258 becomes 256, and 3 becomes 0,
            // which skips the song.
            const double length = static_cast<double> (beats - beats % 4);
            if (length <= 0.0)
            {
                std::fprintf (stderr, "Mixwell: a song of no whole bar of beats is not placed in the mix\n");
                continue;
            }
            const auto clip = cue (mix, song, placement.nextStart, length, lane);
            // A song that could not be cued leaves the start and the lane as they were, so the
            // next song takes its place and no gap appears.
            if (! clip)
                continue;
            const auto clipBeats = Handle<BeatMapHandle> (MIXWELL_ENGINE (mixClip_localBeatMap) (clip));
            // The downbeat is looked up in the clip's own beat map and turned from a beat number
            // into seconds, which is what the bounds are given in.
            const auto downbeat = MIXWELL_ENGINE (beatMap_beatOfFirstDownbeat) (clipBeats);
            MIXWELL_ENGINE (mixClip_moveBoundsToStartAt) (clip, MIXWELL_ENGINE (beatMap_beatStartInSecs) (clipBeats, downbeat));

            const double overlap = overlapFor (length, transitionLength);
            const double songStart = placement.nextStart;
            const double next = songStart + length - overlap;
            placeIntroAndOutro (mix, sides, songStart, next, lane, overlap);
            const double tempo = MIXWELL_ENGINE (beatMap_bpm) (clipBeats);
            // The ramp reaches the song's tempo at the end of its intro, and the target after it
            // holds that tempo until the outro, where the next song's ramp begins.
            addTarget (timeline, songStart + overlap, tempo, true);
            addTarget (timeline, next, tempo, false);

            placement.nextStart = next;
            // The lane is recorded before it flips, because insertSongs() compares the next song
            // with the lane actually used last.
            placement.lastLane = lane;
            lane = otherLane (lane);
        }
        return placement;
    }

    double transitionLengthOf (Handle<MixHandle> mix)
    {
        return static_cast<double> (MIXWELL_ENGINE (mix_defaultTransitionLength) (mix));
    }

    // Also drops empty handles, and keeps the order of the rest.
    std::vector<Handle<SongHandle>> analysedOnly (std::span<const Handle<SongHandle>> songs)
    {
        std::vector<Handle<SongHandle>> analysed;
        for (const auto song : songs)
            if (song && MIXWELL_ENGINE (songMusicalAnatomy_hasAnalysed) (song))
                analysed.push_back (song);
        return analysed;
    }
} // namespace

// Inserts the analysed songs before row index; an index past the end appends them. The row before
// stays in place, and the rows from index on move as one block, so the distances between them do
// not change.
void insertSongs (Handle<MixHandle> mix, SongListModel& list, std::size_t index, std::span<const Handle<SongHandle>> songs)
{
    const auto analysed = analysedOnly (songs);
    if (analysed.empty())
        return;

    auto entries = entriesOf (list);
    index = std::min (index, entries.size());
    const auto timeline = Handle<MixHandle> (MIXWELL_ENGINE (mix_timeline) (mix));
    const double length = transitionLengthOf (mix);
    const auto sides = PresetSides::of (defaultPresetOf (mix));

    {
        TransactionScope scope (mix, insertSongsName);
        const auto* prev = entryAt (entries, static_cast<std::ptrdiff_t> (index) - 1);
        const auto* next = entryAt (entries, static_cast<std::ptrdiff_t> (index));
        // With no previous row this clears from beat 0, with no next row everything after the
        // previous row's middle.
        removeTargetsBetween (timeline, prev, next);
        assignTargets (timeline, entries);

        const double start = prev ? prev->insertionStart (length) : 0.0;
        // The first new song goes on the lane opposite the previous row: lane 0 leads to 1 and
        // lane 1 to 0. In an empty mix, or at the front, it takes lane 0.
        const std::int64_t lane = prev ? (prev->song.lane % 2 == 0 ? 1 : 0) : 0;
        // Pins the tempo the timeline has at the join, read after the old targets there are gone,
        // so the ramp of the first new song begins from that value.
        if (prev)
            addTarget (timeline, start, MIXWELL_ENGINE (mixTimeline_tempoAtBeat) (timeline, start), false);

        const auto placement = placeSongs (mix, analysed, start, lane, length, sides);

        // When none of the songs could be placed there is no last lane, and the following rows
        // stay where they are.
        if (next && placement.lastLane)
        {
            // Already at its final beat, counted from where the next song will start. No entry
            // owns it, so the moves below leave it alone.
            addTarget (timeline, placement.nextStart + length, next->tempo, true);
            // Every row from the drop point on moves, selected or not: a selected row left in
            // place would lie under the new songs.
            const double shift = placement.nextStart - next->range.start;
            // If the next song sits on the lane used last, the two would overlap on one lane, so
            // all following rows change lanes together and keep alternating.
            const bool swap = next->song.lane == *placement.lastLane;
            for (std::size_t i = index; i < entries.size(); ++i)
            {
                entries[i].shift = shift;
                entries[i].lane = swap ? otherLane (entries[i].song.lane) : entries[i].song.lane;
                applyMove (timeline, entries[i]);
            }
        }
        // Runs last, once the new clips and the moved ones have their final places.
        MIXWELL_ENGINE (mix_sortClips) (mix);
    }
}

// Moves the rows from the first to the last selected one as a single block to before row index; an
// unselected row between them goes along. Three joins change: the gap the block leaves (q to r),
// and the two at the drop (s to the block, and the block to p).
void reorderSongs (Handle<MixHandle> mix, SongListModel& list, std::size_t index)
{
    // Reading the selection rebuilds a stale list, which empties the selection, so a reorder based
    // on outdated rows ends here. The indices are in ascending order, so front and back are the
    // block's ends.
    const auto selected = list.selectedRows();
    if (selected.empty())
        return;
    const auto f = static_cast<std::ptrdiff_t> (selected.front());
    const auto g = static_cast<std::ptrdiff_t> (selected.back());
    const auto drop = static_cast<std::ptrdiff_t> (index);
    // With rows 2 and 3 selected, drops at 2, 3 or 4 would leave the order as it is.
    if (f <= drop && drop <= g + 1)
        return;

    auto entries = entriesOf (list);
    // The selection stores its indices unchecked, so they are checked here before the entries are
    // accessed by them. A drop equal to the row count is allowed and means the end of the list.
    if (g >= static_cast<std::ptrdiff_t> (entries.size()) || drop > static_cast<std::ptrdiff_t> (entries.size()))
        return;
    const auto timeline = Handle<MixHandle> (MIXWELL_ENGINE (mix_timeline) (mix));
    const double length = transitionLengthOf (mix);

    TransactionScope scope (mix, reorderSongsName);
    // These pointers look into entries, which must not grow or be reordered from here on. They
    // also see the shifts and lanes set below, which the junction targets rely on.
    const auto* q = entryAt (entries, f - 1);
    const auto* r = entryAt (entries, g + 1);
    const auto* s = entryAt (entries, drop - 1);
    const auto* p = entryAt (entries, drop);
    const auto* first = &entries[static_cast<std::size_t> (f)];
    const auto* last = &entries[static_cast<std::size_t> (g)];
    removeTargetsBetween (timeline, q, first);
    removeTargetsBetween (timeline, last, r);
    removeTargetsBetween (timeline, s, p);
    assignTargets (timeline, entries);

    // Everything below reads the rows as they were; each row's moves add up to one move.
    const double d = s ? s->originalOutroStart (length) : 0.0;
    const double e = first->range.start;
    const bool flip = s && s->song.lane == first->song.lane;
    const double u = last->originalOutroStart (length);
    const auto w = flip ? otherLane (last->song.lane) : last->song.lane;
    const auto isSelected = [&] (std::ptrdiff_t i) { return f <= i && i <= g; };

    // Makes room at the drop: p and the unselected rows after it move to where the block's outro
    // will begin. In the example B and D shift by 80, to 160 and 320.
    if (p)
    {
        const double shift = d + (u - e) - p->range.start;
        // w is the lane the last row of the block ends on, so p must not stay on the same one.
        const bool swap = w == p->song.lane;
        for (auto i = drop; i < static_cast<std::ptrdiff_t> (entries.size()); ++i)
            if (! isSelected (i))
            {
                auto& entry = entries[static_cast<std::size_t> (i)];
                entry.shift += shift;
                if (swap)
                    entry.lane = otherLane (entry.lane);
            }
    }
    for (auto i = f; i <= g; ++i)
    {
        auto& entry = entries[static_cast<std::size_t> (i)];
        // Puts the block's first row at the outro start of the row before the drop, or at beat 0
        // without one. In the example C shifts by -80.
        entry.shift += d - e;
        if (flip)
            entry.lane = otherLane (entry.lane);
    }
    if (r)
    {
        const double rStart = r->range.start;
        // Closes the gap the block left: r goes to where q's outro began, or to beat 0 when the
        // block was at the front. In the example the shift is 160 - 240 = -80, which brings D from
        // 320 to 240.
        const double shift = (q ? q->originalOutroStart (length) : 0.0) - rStart;
        const bool swap = q && q->song.lane == r->song.lane;
        for (auto& entry : entries)
            if (entry.start() >= rStart)
            {
                entry.shift += shift;
                if (swap)
                    entry.lane = otherLane (entry.lane);
            }
    }

    // Each entry is moved once, by the sum of its shifts, so the intermediate positions never
    // reach the engine.
    for (const auto& entry : entries)
        applyMove (timeline, entry);
    // Added after the moves, because these positions already include the shifts. Each of the three
    // joins had its old targets removed above.
    addJunctionTargets (timeline, q, r, length);
    addJunctionTargets (timeline, s, first, length);
    addJunctionTargets (timeline, last, p, length);
    MIXWELL_ENGINE (mix_sortClips) (mix);
}

// Appends songs to the end of the mix without the song list model, reading the songs from the mix
// itself. Songs whose analysis failed or has not been done are left out, and if none remain no
// transaction is opened.
void importSongsIntoMix (Handle<MixHandle> mix, std::span<const Handle<SongHandle>> songs)
{
    std::vector<Handle<SongHandle>> placed;
    for (const auto song : songs)
        if (song && ! MIXWELL_ENGINE (songInfo_analysisFailed) (song))
            placed.push_back (song);
    placed = analysedOnly (placed);
    if (placed.empty())
        return;

    // anchor points into this list, so it has to stay alive until the last use of anchor.
    const auto songsByLane = buildSongs (mix);
    const Song* anchor = nullptr;
    double anchorEnd = 0.0;
    for (std::size_t lane = 0; lane < std::min<std::size_t> (2, songsByLane.size()); ++lane)
        if (! songsByLane[lane].empty())
        {
            const auto& song = songsByLane[lane].back();
            const double end = songRange (song).end;
            // The later end of the two lanes wins, and lane 1 wins a tie. Songs on lanes above 1
            // are not considered.
            if (anchor == nullptr || end >= anchorEnd)
            {
                anchor = &song;
                anchorEnd = end;
            }
        }

    const auto timeline = Handle<MixHandle> (MIXWELL_ENGINE (mix_timeline) (mix));
    const double length = transitionLengthOf (mix);
    const auto sides = PresetSides::of (defaultPresetOf (mix));
    std::optional<Entry> anchorEntry;
    if (anchor != nullptr)
        anchorEntry = entryOf ({ *anchor, songRange (*anchor) });
    // The first imported song starts where the anchor's outro begins; in a mix with no song on
    // these lanes it starts at beat 0 on lane 0.
    const double start = anchorEntry ? anchorEntry->originalOutroStart (length) : 0.0;
    const std::int64_t lane = anchor != nullptr ? (anchor->lane % 2 == 0 ? 1 : 0) : 0;

    TransactionScope scope (mix, importSongsName);
    if (anchor != nullptr)
        addTarget (timeline, start, MIXWELL_ENGINE (mixTimeline_tempoAtBeat) (timeline, start), false);
    placeSongs (mix, placed, start, lane, length, sides);
}

// Drops one song at a given beat and lane. What it covers on that lane is removed or trimmed, and
// nothing is pushed along. The hover state is reset on both ways out, and the placed song ends up
// selected.
void addSongAtDrop (MixEditorState& editor, Handle<SongHandle> song, std::int64_t lane, double beat,
                    const std::function<void()>& resetDropHover)
{
    const auto mix = editor.mix();
    const auto beatMap = song ? beatMapOf (song) : Handle<BeatMapHandle>();
    // All of the song's beats are used here, without rounding down to whole bars as placeSongs()
    // does.
    const double length = beatMap ? static_cast<double> (MIXWELL_ENGINE (beatMap_nrOfBeats) (beatMap)) : 0.0;
    if (length <= 0.0)
    {
        std::fprintf (stderr, "Mixwell: a song without beats cannot be dropped into the mix\n");
        if (resetDropHover)
            resetDropHover();
        return;
    }
    const TimeRange span { beat, beat + length };
    const auto timeline = Handle<MixHandle> (MIXWELL_ENGINE (mix_timeline) (mix));
    Handle<MixClipHandle> clip;
    Handle<TempoTargetHandle> target;
    bool placedWithTransitions = false;
    {
        TransactionScope scope (mix, addedNewSongName);
        const double spanMiddle = (span.start + span.end) / 2.0;

        // Collected first, because the loop below removes clips and the engine numbers them by
        // index.
        std::vector<Handle<MixClipHandle>> clips;
        for (std::int64_t i = 0, count = bridge::clipCountOf (mix); i < count; ++i)
            if (const auto other = bridge::clipOf (mix, i); other && bridge::laneIndexOf (other) == lane)
                clips.push_back (other);
        for (const auto other : clips)
        {
            const auto range = bridge::rangeOnMixInBeats (other);
            // Ranges that only touch do not overlap: a clip ending exactly on the span's start is
            // left alone.
            if (range.end <= span.start || range.start >= span.end)
                continue;
            if (span.start <= range.start && range.end <= span.end)
                MIXWELL_ENGINE (mix_removeClip) (mix, other, false, false);
            else if (spanMiddle < (range.start + range.end) / 2.0)
                MIXWELL_ENGINE (mixClip_changePlayStart) (other, span.end, false);
            else
                MIXWELL_ENGINE (mixClip_changePlayEnd) (other, span.start, false);
        }

        // Transitions on the lane get the same treatment as its clips: collected first, removed
        // when fully covered, otherwise trimmed on one side.
        std::vector<Handle<MixClipTransitionHandle>> transitions;
        for (std::int64_t i = 0, count = MIXWELL_ENGINE (mix_nrOfEffectBlocks) (mix); i < count; ++i)
            if (const auto other = Handle<MixClipTransitionHandle> (MIXWELL_ENGINE (mix_effectBlock) (mix, i));
                other && MIXWELL_ENGINE (mixClipTransition_laneIndex) (other) == lane)
                transitions.push_back (other);
        for (const auto other : transitions)
        {
            const auto range = rangeOf (other);
            if (range.end <= span.start || range.start >= span.end)
                continue;
            if (span.start <= range.start && range.end <= span.end)
            {
                MIXWELL_ENGINE (mix_removeEffectBlock) (mix, other);
                continue;
            }
            const ::TimeRange trimmed = spanMiddle < (range.start + range.end) / 2.0 ? ::TimeRange { span.end, range.end }
                                                                                      : ::TimeRange { range.start, span.start };
            // The range and the automations are trimmed to the same bounds, so that the curves do
            // not reach past the shortened transition.
            MIXWELL_ENGINE (mixClipTransition_setRangeOnMix) (other, trimmed);
            MIXWELL_ENGINE (mixClipTransition_trimAutomationsTo) (other, trimmed);
        }

        // Old targets under the song go before the new one is added at its start, which would
        // otherwise fall inside the cleared span.
        removeTargetsWithin (timeline, span);
        clip = cue (mix, song, span.start, length, lane);
        // Samples and songs on lanes above 1 are placed as a bare clip, without transitions or a
        // tempo target.
        placedWithTransitions = clip && lane <= 1 && ! MIXWELL_ENGINE (songInfo_isSample) (song);
        if (placedWithTransitions)
        {
            const auto clipRange = bridge::rangeOnMixInBeats (clip);
            // A clip of 200 beats gets transitions of 64 beats, one of 100 beats gets 50.
            const double overlap = overlapFor (clipRange.length(), dropTransitionLength);
            placeIntroAndOutro (mix, PresetSides::of (crossfadePreset()), clipRange.start, clipRange.end - overlap, lane, overlap);
            target = Handle<TempoTargetHandle> (MIXWELL_ENGINE (mixTimeline_addNewTempoTarget) (
                timeline, clipRange.start, tempoOfClip (clip), false));
        }
    }
    // Run after the transaction has ended and before the lookup below, which needs the editor's
    // songs to include the new clip.
    editor.refreshSongs();
    if (clip && placedWithTransitions)
    {
        const auto* placed = songOfClip (editor.songsByLane(), clip);
        // If no song in the refreshed lists holds the clip, the clip itself is selected instead.
        editor.addToSelection (placed != nullptr ? EditItem::ofSong (*placed) : EditItem::ofClip (clip));
        if (target)
            editor.addToSelection (EditItem::ofTempoTarget (target));
    }
    else if (clip)
        editor.addToSelection (EditItem::ofClip (clip));
    if (resetDropHover)
        resetDropHover();
}

// Gives the index to insert before: row 0 with y 5 gives 0, row 0 with y 20 gives 1, and row 3
// gives 4 at any y. Only the top of the first row means before, since every other position can be
// reached as after the row above.
std::size_t songListDropIndex (std::size_t row, int y) noexcept
{
    return row == 0 && y < firstRowBeforeZone ? 0 : row + 1;
}
} // namespace editing
