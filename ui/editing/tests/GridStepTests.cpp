#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/SongListSelection.h"
#include "ui/editing/EditorTransients.h"
#include "ui/editing/GridStep.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/RangeSelectionStep.h"
#include "ui/editing/SongGridSection.h"
#include "ui/editing/SongListModel.h"
#include "ui/testing/FakeEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
using uitest::FakeEngine;
using editing::GridStep;
using editing::SongGridSection;

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

const auto mix = bridge::Handle<MixHandle> (reinterpret_cast<MixHandle> (std::uintptr_t (0x1000)));

SongGridSection section (double start, double innerStart, double gridOrigin)
{
    SongGridSection made;
    made.start = start;
    made.innerStart = innerStart;
    made.gridOrigin = gridOrigin;
    return made;
}

class GridStepTest : public ::testing::Test
{
protected:
    void SetUp() override { FakeEngine::instance().reset(); }
    void TearDown() override { FakeEngine::instance().reset(); }
};
} // namespace

TEST (GridStep, TheSpacingFollowsTheVisibleBeatsAndIsWholeWithoutAWindow)
{
    struct Case
    {
        double visibleBeats;
        GridStep expected;
    };
    const Case cases[] = {
        { 9.9, { 1, 1 } },     { 10, { 1, 4 } },       { 29.9, { 1, 4 } }, { 64, { 1, 4 } },  { 64.6, { 2, 8 } },
        { 138.6, { 2, 8 } },   { 138.7, { 4, 16 } },   { 300, { 8, 32 } }, { notANumber, { 1, 1 } }, { 0, { 1, 1 } },
        { -12, { 1, 1 } },     { infinity, { 1, 1 } }, { -infinity, { 1, 1 } },
    };
    for (const auto& c : cases)
    {
        const auto step = editing::gridStepForZoom (c.visibleBeats);
        EXPECT_EQ (step, c.expected) << c.visibleBeats << " beats gave (" << step.minorStep << ", " << step.majorStep << ")";
    }
}

TEST (GridStep, PositionsSnapToTheGridOfTheirSongAndNeverLeaveItsSection)
{
    // Song A from beat 8 plays from 2.5 beats into its song, whose grid starts at 0.25; song B
    // from 20 plays from its start, on a grid from 0.
    const std::vector<SongGridSection> sections { section (8, 2.5, 0.25), section (20, 0, 0) };
    struct Case
    {
        double position, step, expected;
    };
    const Case cases[] = {
        { 3.4, 1, 3 },        // before every song: multiples of the step from beat 0
        { 9.1, 1, 8.75 },     // inside A: 2.5 + 1.1 = 3.6 snaps to 3.25, which lies at 8.75
        { 9.3, 2, 9.75 },     // A with step 2: 3.8 snaps to 4.25
        { 19.9, 4, 20 },      // A's nearest line with step 4 (21.75) is past B's start: clamped there
        { 8.1, 8, 8 },        // A's nearest line with step 8 (5.75) lies before A: clamped up to its start
        { 20.4, 1, 20 },      // B
        { 1000.6, 1, 1001 },  // after the last start: B's grid, unbounded
        { 9.1, 0, 9.1 },      // no usable step: the position is left alone
        { 9.1, notANumber, 9.1 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (editing::snapToSongGrid (sections, c.position, c.step), c.expected)
            << c.position << " with step " << c.step;

    EXPECT_DOUBLE_EQ (editing::snapToSongGrid ({}, 5.6, 2), 6);
}

TEST_F (GridStepTest, ASectionFindsItsFirstBarFromTheSongsGridOrigin)
{
    struct Case
    {
        double innerStart;
        std::int64_t originBeat;
        double firstBar, offset;
    };
    const Case cases[] = {
        { 5.5, 2, 6, 0.5 },                // (5.5 − 2) / 4 = 0.875 bars: the next bar, at 6
        { 6.0000004, 2, 6, 0 },            // within a millionth of bar 1: that bar, offset none
        { 6.01, 2, 10, 3.99 },             // just past bar 1: bar 2
        { 0, 3, 3, 3 },                    // a song whose grid starts after its first beat
    };
    for (const auto& c : cases)
    {
        auto& fake = FakeEngine::instance();
        fake.reset();
        const std::uintptr_t clip = 0x100;
        fake.setRecord ("mixClip_rangeOnMixInBeats", ::TimeRange { 16, 48 }, clip);
        fake.setRecord ("mixClip_boundsInBeats", ::TimeRange { c.innerStart, c.innerStart + 32 }, clip);
        // The fake's local beat map of a clip is the clip's own address.
        fake.setRealFor ("beatMap_gridOriginSecs", clip, 0.75);
        fake.setIntFor ("beatMap_nearestBeatIndexTo", clip, c.originBeat);

        const auto made = SongGridSection::ofFirstClip (bridge::Handle<MixClipHandle> (reinterpret_cast<MixClipHandle> (clip)));
        EXPECT_EQ (made.start, 16);
        EXPECT_EQ (made.innerStart, c.innerStart);
        EXPECT_EQ (made.gridOrigin, static_cast<double> (c.originBeat));
        EXPECT_NEAR (made.firstBarInSong, c.firstBar, 1e-9) << c.innerStart;
        EXPECT_NEAR (made.offsetToFirstBar, c.offset, 1e-9) << c.innerStart;
        if (c.offset == 0)
        {
            EXPECT_EQ (made.offsetToFirstBar, 0.0);
        }
    }
}

TEST_F (GridStepTest, AStepMovesToTheNextGridLineOfTheSongOrByAHundredthWhenZoomedFar)
{
    const std::vector<SongGridSection> sections { section (0, 0, 0.25) };
    struct Case
    {
        double pixelsPerBeat;
        double from;
        bool left;
        double expected;
    };
    // 1000 pixels wide: 10 visible beats at 100 px per beat, a minor step of 1.
    const Case cases[] = {
        { 100, 4.25, false, 5.25 }, { 100, 4.25, true, 3.25 },     // from a grid line to the next
        { 100, 4.6, false, 5.25 },                                 // from between lines: the nearest ahead
        { 600, 3, false, 3.0101 },  { 600, 3, true, 2.9899 },      // no snapping from 600 on
        { 800, 4.25, false, 4.2601 },
    };
    for (const auto& c : cases)
    {
        editing::MixEditorState editor (mix);
        editor.setRangeSelection (2, c.from);
        int told = 0;
        auto listening = editor.rangeChanged.listen ([&] { ++told; });
        const editing::TimelineWindow view { 0, 1000, c.pixelsPerBeat };
        editing::stepRangeSelection (editor, sections, view, c.left, {});
        ASSERT_TRUE (editor.rangeSelection());
        EXPECT_NEAR (editor.rangeSelection()->range.start, c.expected, 1e-9) << c.pixelsPerBeat << " from " << c.from;
        EXPECT_EQ (editor.rangeSelection()->range.end, editor.rangeSelection()->range.start);
        EXPECT_EQ (editor.rangeSelection()->lane, 2);
        EXPECT_EQ (told, 1);
    }
}

TEST_F (GridStepTest, TheViewFollowsTheStepOnlyWhenTheSelectionLeavesIt)
{
    // 100 px per beat, 1000 px wide, no songs: steps land on whole beats.
    struct Case
    {
        const char* what;
        double offset, from;
        bool left;
        double expectedPosition, expectedOffset;
    };
    const Case cases[] = {
        { "inside the view", 0, 3, false, 4, 0 },
        { "from beyond the right edge", 0, 20, false, 21, 2100 + 100 - 1000 },
        { "from before the left edge", 1500, 10, false, 11, 1100 - 100 },
        { "over the right edge", 0, 9.5, false, 10, 50 },
        { "over the left edge", 1000, 10.4, true, 10, 960 },
        { "left at beat 0", 0, 0, true, notANumber, 0 },
    };
    for (const auto& c : cases)
    {
        editing::MixEditorState editor (mix);
        editor.setRangeSelection (0, c.from);
        const double offset = editing::stepRangeSelection (editor, {}, { c.offset, 1000, 100 }, c.left, {});
        if (! std::isnan (c.expectedPosition))
        {
            EXPECT_DOUBLE_EQ (editor.rangeSelection()->range.start, c.expectedPosition) << c.what;
        }
        EXPECT_DOUBLE_EQ (offset, c.expectedOffset) << c.what;
    }
}

TEST_F (GridStepTest, WithoutAUsableZoomOrASelectionNothingMovesButTheTransientsAreReset)
{
    bridge::MusicLibraryService library;
    bridge::PlaylistLibraryService playlists;
    bridge::SongListSelection songSelection (library, playlists);
    songSelection.setExplicitSongs (std::vector<bridge::SongRecord> { bridge::SongRecord::fromInfo (
        SongInfo { 0, "Title", "Artist", 0.0, reinterpret_cast<SongHandle> (std::uintptr_t (0x10)) }) });
    editing::SongListModel songList (mix);

    for (const double zoom : { notANumber, 0.0, -100.0, infinity })
    {
        editing::MixEditorState editor (mix);
        editor.setRangeSelection (1, 4.25);
        songSelection.selectAllShown();
        int selectionTold = 0, rowsTold = 0, released = 0, rangeTold = 0;
        auto selectionListening = songSelection.listen ([&] { ++selectionTold; });
        auto rowsListening = songList.selectionChanged.listen ([&] { ++rowsTold; });
        auto rangeListening = editor.rangeChanged.listen ([&] { ++rangeTold; });
        const editing::EditorTransients transients { &songSelection, &songList, [&] { ++released; } };

        EXPECT_EQ (editing::stepRangeSelection (editor, {}, { 320, 1000, zoom }, false, transients), 320) << zoom;
        EXPECT_EQ (editor.rangeSelection()->range.start, 4.25) << zoom;
        EXPECT_EQ (rangeTold, 0);
        EXPECT_TRUE (songSelection.selectedSongs().empty());
        EXPECT_EQ (selectionTold, 1);
        EXPECT_EQ (rowsTold, 1);
        EXPECT_EQ (released, 1);
    }

    editing::MixEditorState unselected (mix);
    EXPECT_EQ (editing::stepRangeSelection (unselected, {}, { 320, 1000, 100 }, true, {}), 320);
    EXPECT_FALSE (unselected.rangeSelection());
}
