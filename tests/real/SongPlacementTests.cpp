/*
 * Checks where songs land when they are inserted, reordered, imported or dropped on a mix, by
 * comparing exact beat positions. The fixture gives each test a new four-lane mix and a
 * SongListModel over it; edits go through the placement commands, and the helpers at the top read
 * clips, transitions and tempo targets back from the engine as sorted plain values. The expected
 * numbers follow from one rule: a song starts 16 beats before the previous one ends, on the other
 * lane, unless a short song or a moved outro changes the overlap. The model must be refreshed
 * after the mix changes, before its rows are used again.
 */
#include "tests/real/EngineFixture.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/EngineText.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/SongPlacementCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using bridge::Handle;

// A clip or a transition as lane, start and length in beats. Equality is exact, without tolerance,
// so expected values must be representable results of the same arithmetic.
struct Placed
{
    std::int64_t lane;
    double start, length;
    friend bool operator== (const Placed&, const Placed&) = default;
};

// A tempo target by its beat position, its bpm and whether it is a ramp.
struct Target
{
    double position, tempo;
    bool ramp;
    friend bool operator== (const Target&, const Target&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Placed; failed comparisons then print readable values.
std::ostream& operator<< (std::ostream& out, const Placed& p)
{
    return out << "(lane " << p.lane << ", " << p.start << " for " << p.length << ")";
}
std::ostream& operator<< (std::ostream& out, const Target& t)
{
    return out << "(" << t.position << ", " << t.tempo << (t.ramp ? ", ramp)" : ")");
}

std::vector<Placed> clipsByStart (Handle<MixHandle> mix)
{
    std::vector<Placed> placed;
    for (const auto clip : bridge::clipsOf (mix))
    {
        const auto range = bridge::rangeOnMixInBeats (clip);
        placed.push_back ({ bridge::laneIndexOf (clip), range.start, range.length() });
    }
    // The lane breaks ties, so clips that start together come out in a fixed order.
    std::sort (placed.begin(), placed.end(), [] (const Placed& a, const Placed& b) { return std::tie (a.start, a.lane) < std::tie (b.start, b.lane); });
    return placed;
}

// Presets are collected as pairs with their transitions and sorted along with them, so presets[i]
// belongs to the i-th result. They are appended, so the caller passes an empty vector. Intro and
// outro of an overlap share a start, as at 112 on lanes 0 and 1, and the lane then decides the
// order.
std::vector<Placed> transitionsByStart (Handle<MixHandle> mix, std::vector<std::string>* presets = nullptr)
{
    std::vector<std::pair<Placed, std::string>> found;
    for (std::int64_t i = 0, count = MIXWELL_ENGINE (mix_nrOfEffectBlocks) (mix); i < count; ++i)
    {
        const auto transition = MIXWELL_ENGINE (mix_effectBlock) (mix, i);
        const auto range = MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (transition);
        found.push_back ({ { MIXWELL_ENGINE (mixClipTransition_laneIndex) (transition), range.start, range.end - range.start },
                           bridge::EngineText (MIXWELL_ENGINE (mixClipTransition_presetIdHint) (transition)).text().toStdString() });
    }
    std::sort (found.begin(), found.end(), [] (const auto& a, const auto& b) {
        return std::tie (a.first.start, a.first.lane) < std::tie (b.first.start, b.first.lane);
    });
    std::vector<Placed> placed;
    for (const auto& [transition, preset] : found)
    {
        placed.push_back (transition);
        if (presets != nullptr)
            presets->push_back (preset);
    }
    return placed;
}

std::vector<Target> targetsOf (Handle<MixHandle> mix)
{
    std::vector<Target> targets;
    const auto timeline = MIXWELL_ENGINE (mix_timeline) (mix);
    for (std::int64_t i = 0, count = MIXWELL_ENGINE (mixTimeline_nrOfTempoTargets) (timeline); i < count; ++i)
    {
        const auto target = MIXWELL_ENGINE (mixTimeline_tempoTarget) (timeline, i);
        targets.push_back ({ MIXWELL_ENGINE (mixTempoTarget_positionInBeats) (target), MIXWELL_ENGINE (mixTempoTarget_bpm) (target),
                             MIXWELL_ENGINE (mixTempoTarget_isRamp) (target) });
    }
    // Sorted by position alone, so two targets at the same beat have no defined order between
    // them.
    std::sort (targets.begin(), targets.end(), [] (const Target& a, const Target& b) { return a.position < b.position; });
    return targets;
}

// A new four-lane mix and its song list; the songs added for the test leave the library with it.
class SongPlacement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mix = realtests::newFourLaneMixOverAnyLibrary ("Song placement");
        ASSERT_FALSE (mix.isNull());
        // The positions expected throughout rest on this overlap of 16 beats. A fatal failure here
        // skips the test body, while TearDown() still runs.
        ASSERT_EQ (MIXWELL_ENGINE (mix_defaultTransitionLength) (mix), 16);
        list = std::make_unique<editing::SongListModel> (mix);
    }
    void TearDown() override
    {
        // The model goes before the songs it lists are taken out of the library. reset() does
        // nothing on an empty pointer, so this also holds when SetUp() stopped early.
        list.reset();
        realtests::removeAddedSongs();
    }

    void insert (std::size_t index, std::vector<Handle<SongHandle>> songs)
    {
        editing::insertSongs (mix, *list, index, songs);
        // Brings the rows up to date with the new clips, so that the next index or selection
        // refers to them.
        list->refresh();
    }

    // Four songs of 100 beats, A to D, at 0, 84, 168 and 252 on lanes 0, 1, 0, 1.
    void insertFourSongs()
    {
        insert (0, { realtests::addAnalysedSong (100), realtests::addAnalysedSong (100), realtests::addAnalysedSong (100),
                     realtests::addAnalysedSong (100) });
        // Each start is 100 - 16 = 84 beats after the one before. A failed assertion leaves only
        // this helper, not the test that called it.
        ASSERT_EQ (clipsByStart (mix), (std::vector<Placed> { { 0, 0, 100 }, { 1, 84, 100 }, { 0, 168, 100 }, { 1, 252, 100 } }));
    }

    // The song of each row, in row order, by its clip's source song.
    std::vector<SongHandle> rowSongs()
    {
        list->refresh();
        std::vector<SongHandle> songs;
        // Only the first clip of a row is read, so every row must have one. Handles identify the
        // songs, which lets tests tell apart songs of equal length.
        for (const auto& row : list->rows())
            songs.push_back (MIXWELL_ENGINE (mixClip_sourceSongInfo) (row.song.clips.front()).song);
        return songs;
    }

    Handle<MixHandle> mix;
    std::unique_ptr<editing::SongListModel> list;
};
} // namespace

TEST_F (SongPlacement, TwoSongsIntoAnEmptyMixAlternateLanesOverlapAndRampTheTempo)
{
    // 130 beats are not a whole number of bars; 32 bars of four beats give the 128 expected below.
    const auto first = realtests::addAnalysedSong (130, 120.0);
    const auto second = realtests::addAnalysedSong (100, 125.0);
    insert (0, { first, second });

    // The second song starts at 128 - 16 = 112.
    EXPECT_EQ (clipsByStart (mix), (std::vector<Placed> { { 0, 0, 128 }, { 1, 112, 100 } })) << "130 beats cue 128";
    std::vector<std::string> presets;
    // Each song has an intro and an outro of 16 beats: the first song's outro and the second's
    // intro both cover 112 to 128, and the last outro starts at 112 + 100 - 16 = 196.
    EXPECT_EQ (transitionsByStart (mix, &presets), (std::vector<Placed> { { 0, 0, 16 }, { 0, 112, 16 }, { 1, 112, 16 }, { 1, 196, 16 } }));
    EXPECT_EQ (presets, std::vector<std::string> (4, "X%20Fade.mtp"));
    // Each song gives two targets: a ramp where its intro ends and a plain one where its outro
    // starts. Tempo therefore moves from 120 to 125 between 112 and 128, within the overlap.
    EXPECT_EQ (targetsOf (mix), (std::vector<Target> { { 16, 120, true }, { 112, 120, false }, { 128, 125, true }, { 196, 125, false } }));
    EXPECT_EQ (realtests::lastUndoName (mix), "Insert Songs");

    MIXWELL_ENGINE (mix_undo) (mix);
    EXPECT_TRUE (clipsByStart (mix).empty()) << "one step";
    EXPECT_TRUE (transitionsByStart (mix).empty());
    EXPECT_TRUE (targetsOf (mix).empty());
}

TEST_F (SongPlacement, InsertingBetweenTwoSongsMovesEveryLaterRowSelectedOrNot)
{
    insert (0, { realtests::addAnalysedSong (100), realtests::addAnalysedSong (100) });
    // B is selected to show that the selection does not keep a later row from moving.
    list->selectRow (1);
    const auto inserted = realtests::addAnalysedSong (100);
    insert (1, { inserted });

    // The new song takes lane 1 after A; B, on lane 1 too, moves on and swaps to lane 0.
    EXPECT_EQ (clipsByStart (mix), (std::vector<Placed> { { 0, 0, 100 }, { 1, 84, 100 }, { 0, 168, 100 } }));
    EXPECT_EQ (rowSongs().at (1), inserted.get());
    const auto targets = targetsOf (mix);
    // B now starts at 168 and its intro ends 16 beats later, at 184.
    EXPECT_NE (std::find (targets.begin(), targets.end(), Target { 184, 120, true }), targets.end()) << "the ramp into the moved song";
}

TEST_F (SongPlacement, ASongInsertedAfterAnotherStartsWhereItsOutroEndsLessTheOverlap)
{
    // A song of 32 beats overlaps by 16 and has its outro at 16 to 32 until the case moves it.
    struct Case
    {
        const char* name;
        std::optional<::TimeRange> outro;
        double start;
    };
    const Case cases[] = {
        { "as placed", std::nullopt, 16.0 },
        { "lengthened", ::TimeRange { 2.0, 34.0 }, 18.0 },
        { "moved later", ::TimeRange { 20.0, 36.0 }, 20.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        insert (0, { realtests::addAnalysedSong (32) });
        ASSERT_EQ (transitionsByStart (mix), (std::vector<Placed> { { 0, 0, 16 }, { 0, 16, 16 } }));
        if (c.outro)
        {
            const auto outro = MIXWELL_ENGINE (mix_effectBlock) (mix, 1);
            // Transitions come by index, not by time, so this makes sure that index 1 really is
            // the outro before it is changed.
            ASSERT_EQ (MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (outro).start, 16.0);
            MIXWELL_ENGINE (mixClipTransition_setRangeOnMix) (outro, *c.outro);
            list->refresh();
        }
        insert (1, { realtests::addAnalysedSong (100) });
        // The start is the outro's end less 16: 32 gives 16, 34 gives 18 and 36 gives 20. The clip
        // itself stays at 0 to 32 each time, so its own end is not what counts.
        EXPECT_EQ (clipsByStart (mix), (std::vector<Placed> { { 0, 0, 32 }, { 1, c.start, 100 } }));

        // The next case starts from a new mix.
        list.reset();
        // TearDown() runs only once per test, so the loop does the same clearing here in the same
        // order, model first.
        realtests::removeAddedSongs();
        mix = realtests::newFourLaneMixOverAnyLibrary ("Song placement");
        ASSERT_FALSE (mix.isNull());
        list = std::make_unique<editing::SongListModel> (mix);
    }
}

TEST_F (SongPlacement, ABlockDroppedBeforeASongTakesItsPlace)
{
    insertFourSongs();
    const auto songs = rowSongs();
    list->selectRow (2);
    // The drop index names a gap between rows as they were before the move: gap 1 lies before the
    // second row, so row 2 lands there.
    editing::reorderSongs (mix, *list, 1);

    EXPECT_EQ (realtests::lastUndoName (mix), "Reorder Songs");
    // The songs are of equal length, so the layout looks untouched after the move; only the row
    // order below shows it.
    EXPECT_EQ (clipsByStart (mix), (std::vector<Placed> { { 0, 0, 100 }, { 1, 84, 100 }, { 0, 168, 100 }, { 1, 252, 100 } }));
    EXPECT_EQ (rowSongs(), (std::vector<SongHandle> { songs[0], songs[2], songs[1], songs[3] }));

    MIXWELL_ENGINE (mix_undo) (mix);
    EXPECT_EQ (rowSongs(), songs);
}

TEST_F (SongPlacement, ABlockMovedForwardOrBackLeavesTheSongsInStepOnAlternatingLanes)
{
    struct Case
    {
        std::size_t selected, drop;
        std::vector<int> order;
    };
    // Gaps count the moved row too: row 1 dropped at 4 goes to the very end, and row 0 dropped at
    // 2 lands after the old row 1, which gives 1, 0, 2, 3.
    for (const auto& c : { Case { 1, 4, { 0, 2, 3, 1 } }, Case { 0, 2, { 1, 0, 2, 3 } }, Case { 3, 0, { 3, 0, 1, 2 } } })
    {
        SCOPED_TRACE (::testing::Message() << "row " << c.selected << " dropped at " << c.drop);
        insertFourSongs();
        const auto songs = rowSongs();
        list->selectRow (c.selected);
        editing::reorderSongs (mix, *list, c.drop);

        std::vector<SongHandle> expected;
        for (const int i : c.order)
            expected.push_back (songs[static_cast<std::size_t> (i)]);
        EXPECT_EQ (rowSongs(), expected);
        const auto clips = clipsByStart (mix);
        ASSERT_EQ (clips.size(), 4u);
        for (std::size_t i = 0; i < clips.size(); ++i)
        {
            EXPECT_EQ (clips[i].start, 84.0 * static_cast<double> (i));
            EXPECT_TRUE (i == 0 || clips[i].lane != clips[i - 1].lane) << "clip " << i;
        }

        // The next case starts from a new mix.
        list.reset();
        realtests::removeAddedSongs();
        mix = realtests::newFourLaneMixOverAnyLibrary ("Song placement");
        ASSERT_FALSE (mix.isNull());
        list = std::make_unique<editing::SongListModel> (mix);
    }
}

TEST_F (SongPlacement, ABlockDroppedOntoItselfChangesNothing)
{
    insertFourSongs();
    list->selectRow (1);
    list->extendRowSelection (2);
    // The full state is compared as well, since equal positions alone would not show a change that
    // was made and reversed.
    const auto before = realtests::stateTreeOf (mix);
    // With rows 1 and 2 selected, the gaps 1, 2 and 3 are those before, inside and after the
    // block. None may add an undo step, so the last name is still that of the insertion.
    for (const std::size_t index : { 1u, 2u, 3u })
    {
        editing::reorderSongs (mix, *list, index);
        EXPECT_EQ (realtests::lastUndoName (mix), "Insert Songs") << index;
        EXPECT_EQ (realtests::stateTreeOf (mix), before) << index;
    }
}

TEST_F (SongPlacement, WithoutTheDefaultPresetOnlyTempoTargetsArePlaced)
{
    MIXWELL_ENGINE (mix_setDefaultTransitionPresetId) (mix, "No%20Such%20Preset.mtp");
    insert (0, { realtests::addAnalysedSong (100), realtests::addAnalysedSong (100) });
    EXPECT_EQ (clipsByStart (mix).size(), 2u);
    EXPECT_TRUE (transitionsByStart (mix).empty());
    // Two per song, as with the preset: tempo targets do not depend on a transition being created.
    EXPECT_EQ (targetsOf (mix).size(), 4u);
}

TEST_F (SongPlacement, AShortSongOverlapsByHalfItsLengthAndTheNextStartsAfterIt)
{
    insert (0, { realtests::addAnalysedSong (8), realtests::addAnalysedSong (100), realtests::addAnalysedSong (2) });
    // The 8-beat song overlaps by 4, not 16, so the next one starts at 8 - 4 = 4. The 2-beat song
    // is shorter than one bar of four beats and gets no clip.
    EXPECT_EQ (clipsByStart (mix), (std::vector<Placed> { { 0, 0, 8 }, { 1, 4, 100 } })) << "a song of no whole bar is left out";
    // Only the short song's own transitions shrink to 4 beats; the long song keeps 16 for its
    // intro, although the overlap is shorter. Its outro starts at 4 + 100 - 16 = 88.
    EXPECT_EQ (transitionsByStart (mix), (std::vector<Placed> { { 0, 0, 4 }, { 0, 4, 4 }, { 1, 4, 16 }, { 1, 88, 16 } }));
    const auto targets = targetsOf (mix);
    EXPECT_NE (std::find (targets.begin(), targets.end(), Target { 4, 120, true }), targets.end());
    // The last target belongs to the long song's outro, so the song left out added none after it.
    EXPECT_EQ (targets.back(), (Target { 88, 120, false }));
}

TEST_F (SongPlacement, ImportedSongsGoAfterTheSongThatEndsLast)
{
    insert (0, { realtests::addAnalysedSong (100), realtests::addAnalysedSong (100) });
    const std::vector<Handle<SongHandle>> songs { realtests::addAnalysedSong (100) };
    editing::importSongsIntoMix (mix, songs);
    EXPECT_EQ (realtests::lastUndoName (mix), "Import songs");
    // The second song ends at 84 + 100 = 184, so the import starts at 184 - 16 = 168, and on lane
    // 0 because that song is on lane 1.
    EXPECT_EQ (clipsByStart (mix).back(), (Placed { 0, 168, 100 }));
}

TEST_F (SongPlacement, ASongDroppedOnTheCanvasTrimsWhatItLandsOnAndIsSelectedWithItsTarget)
{
    insert (0, { realtests::addAnalysedSong (100) });
    editing::MixEditorState editor (mix);
    editing::addSongAtDrop (editor, realtests::addAnalysedSong (100), 0, 60.0);

    EXPECT_EQ (realtests::lastUndoName (mix), "Added new song");
    // Dropped on lane 0 at beat 60, the new song keeps its full 100 beats and the old clip is cut
    // from 100 to 60.
    EXPECT_EQ (clipsByStart (mix), (std::vector<Placed> { { 0, 0, 60 }, { 0, 60, 100 } }));
    std::vector<std::string> presets;
    // Half of the new song is 50 beats, so its intro covers 60 to 110 and its outro 110 to 160.
    // The old outro at 84 to 100 is gone.
    const auto transitions = transitionsByStart (mix, &presets);
    // The first song's intro stays; its outro lay under the new song. The drop's transitions
    // overlap by half the song at most.
    EXPECT_EQ (transitions, (std::vector<Placed> { { 0, 0, 16 }, { 0, 60, 50 }, { 0, 110, 50 } }));
    EXPECT_EQ (presets.at (1), "X%20Fade.mtp");
    // The order matters to the checks below: the song comes first in the selection, then its tempo
    // target.
    ASSERT_EQ (editor.selection().size(), 2u);
    EXPECT_EQ (editor.selection()[0].kind(), editing::EditItem::Kind::song);
    EXPECT_EQ (editor.selection()[1].kind(), editing::EditItem::Kind::tempoTarget);
}
