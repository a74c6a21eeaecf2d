/*
 * Checks how a dragged clip is pulled onto nearby targets and which guide lines result. A
 * candidate's score is its distance from the target plus a penalty for the target's kind, and the
 * lowest score wins. SnapFixture supplies a small song and the clip's own grid, tests adjust it
 * and pass its context to snapDraggedClip() with a proposed start and a length, and
 * buildSnapGuides() turns the guides into lines in pixels.
 */
#include "ui/editor/SnapDraggedClip.h"
#include "ui/editor/SnapGuides.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

namespace
{
using editing::SnapPoint;
using editing::SongGridSection;
using editor::ClipSnapContext;

SongGridSection gridOf (double start, double innerStart, double gridOrigin)
{
    SongGridSection made;
    made.start = start;
    made.innerStart = innerStart;
    made.gridOrigin = gridOrigin;
    return made;
}

// One song from beat 0 on a grid from its own beat 0; 40 visible beats give minor steps of 1 and
// bars of 4. The dragged clip plays from 2.5 beats into a song whose grid starts at 0, so its
// first bar line lies 1.5 beats after its start.
struct SnapFixture
{
    std::vector<SongGridSection> sections { gridOf (0, 0, 0) };
    std::vector<double> songEnds { 80 };
    std::vector<SnapPoint> snapPoints;
    SongGridSection clipGrid = gridOf (0, 2.5, 0);

    // Tests change the fixture before calling this. moveStart is where the drag began, so a clip
    // proposed at 10.6 has moved by 2.6 and a selection's far edge moves by the same amount.
    ClipSnapContext context() const
    {
        ClipSnapContext made;
        made.sections = sections;
        made.songEnds = songEnds;
        made.visibleBeats = 40;
        made.snapPoints = snapPoints;
        made.moveStart = 8;
        return made;
    }
};

std::vector<double> positionsOf (const std::vector<SnapPoint>& points)
{
    std::vector<double> positions;
    for (const auto& point : points)
        positions.push_back (point.position);
    return positions;
}
} // namespace

TEST (DropSnap, TheKindOrderSetsPenaltiesAndGuideColours)
{
    const auto kinds = editor::canvasSnapTargetKinds();
    ASSERT_EQ (kinds[0], SnapPoint::Kind::grid);
    ASSERT_EQ (kinds[1], SnapPoint::Kind::downbeats);
    ASSERT_EQ (kinds[2], SnapPoint::Kind::itemEdge);
    // At equal distance a bar wins over an item edge, and an edge over a plain grid line.
    EXPECT_DOUBLE_EQ (editor::snapPenalty (SnapPoint::Kind::grid), 0.2);
    EXPECT_DOUBLE_EQ (editor::snapPenalty (SnapPoint::Kind::downbeats), 0.0);
    EXPECT_DOUBLE_EQ (editor::snapPenalty (SnapPoint::Kind::itemEdge), 0.1);
    EXPECT_EQ (editor::snapGuideColour (SnapPoint::Kind::downbeats), QColor (0xCA, 0xD4, 0xD7));
    EXPECT_EQ (editor::snapGuideColour (SnapPoint::Kind::itemEdge), QColor (0x69, 0xA3, 0xB4));
    // Fully transparent, in keeping with a grid snap leaving no guide.
    EXPECT_EQ (editor::snapGuideColour (SnapPoint::Kind::grid).alpha(), 0);
}

TEST (DropSnap, ABarOnABarBeatsTheGridAndIsDrawnAsAGuide)
{
    SnapFixture fixture;
    // The clip now starts 2 beats into its song, so its first bar line comes 2 beats after its
    // start, at 12 for a clip at 10.
    fixture.clipGrid = gridOf (0, 2, 0);
    // At 10 the clip's grid line lies on the grid (offset 0, score 0.2) and its first bar on the
    // song's bar at 12 (offset 0, score 0): the bar wins and leaves a guide.
    const auto snapped = editor::snapDraggedClip (fixture.context(), fixture.clipGrid, 10, 8);
    EXPECT_DOUBLE_EQ (snapped.start, 10);
    ASSERT_EQ (snapped.guides.size(), 1u);
    EXPECT_EQ (snapped.guides[0].kind, SnapPoint::Kind::downbeats);
    EXPECT_DOUBLE_EQ (snapped.guides[0].position, 12);

    const auto lines = editor::buildSnapGuides (snapped.guides, 10, 400);
    ASSERT_EQ (lines.size(), 1u);
    // Beat 12 at 10 pixels a beat.
    EXPECT_DOUBLE_EQ (lines[0].x, 120);
    EXPECT_DOUBLE_EQ (lines[0].width, 1);
    EXPECT_DOUBLE_EQ (lines[0].height, 400);
    EXPECT_EQ (lines[0].colour, QColor (0xCA, 0xD4, 0xD7));
    // A zoom that is not a number yields no lines rather than lines at meaningless places.
    EXPECT_TRUE (editor::buildSnapGuides (snapped.guides, std::numeric_limits<double>::quiet_NaN(), 400).empty());
}

TEST (DropSnap, TheBarCandidateIsOfferedOnlyInsideASongBeforeItsEnd)
{
    struct Case
    {
        const char* what;
        std::vector<SongGridSection> sections;
        std::vector<double> songEnds;
        double proposed, start;
        std::vector<double> guides;
    };
    // The clip's bar lies 1.5 after its start. From 62.6 it falls at 64.1, so snapping to 64 moves
    // the start to 62.5. When the song ends at 64, or begins only at 16, that bar is not offered
    // and the start goes to the nearest whole beat. From 10.9 the bar scores 0.4 and the grid 0.1
    // + 0.2, so the grid wins without a guide.
    const Case cases[] = {
        { "the bar at 64 inside the song", { gridOf (0, 0, 0) }, { 80 }, 62.6, 62.5, { 64 } },
        { "the bar at the song's end", { gridOf (0, 0, 0) }, { 64 }, 62.6, 63, {} },
        { "the bar before every song", { gridOf (16, 0, 0) }, { 80 }, 2.6, 3, {} },
        { "a bar 0.4 off loses to a grid line 0.1 off", { gridOf (0, 0, 0) }, { 80 }, 10.9, 11, {} },
    };
    for (const auto& c : cases)
    {
        SnapFixture fixture;
        fixture.sections = c.sections;
        fixture.songEnds = c.songEnds;
        const auto snapped = editor::snapDraggedClip (fixture.context(), fixture.clipGrid, c.proposed, 8);
        EXPECT_NEAR (snapped.start, c.start, 1e-9) << c.what;
        EXPECT_EQ (positionsOf (snapped.guides), c.guides) << c.what;
    }
}

TEST (DropSnap, ItemEdgesPairWithEitherEndAndTiesKeepEveryGuide)
{
    struct Case
    {
        const char* what;
        std::vector<SnapPoint> snapPoints;
        std::optional<bridge::TimeRange> selectionEdges;
        double start;
        std::vector<double> guides;
    };
    // Proposed at 10.6, 8 long: the bar candidate is 0.1 off (12.1 against 12, score 0.1).
    const Case cases[] = {
        { "an edge 0.05 off scores 0.15 and loses", { { 18.65, SnapPoint::Kind::itemEdge } }, std::nullopt, 10.5, { 12 } },
        { "an end on an edge ties; the edge comes first", { { 18.6, SnapPoint::Kind::itemEdge } }, std::nullopt, 10.6, { 18.6, 12 } },
        { "the start on an edge ties too", { { 10.6, SnapPoint::Kind::itemEdge } }, std::nullopt, 10.6, { 10.6, 12 } },
        // With two items selected the selection's end (30, moved by 10.6 − 8) meets the edge.
        { "the selection's far end", { { 32.6, SnapPoint::Kind::itemEdge } }, bridge::TimeRange { 4, 30 }, 10.6, { 32.6, 12 } },
        { "without a selection that end is not paired", { { 32.6, SnapPoint::Kind::itemEdge } }, std::nullopt, 10.5, { 12 } },
    };
    // An exact edge scores 0 + 0.1 and the bar 0.1 + 0. In floating point 10.6 + 1.5 − 12 is not
    // exactly 0.1, so these ties hold only if scores are compared with some slack. The first of
    // the tied candidates decides the start, while the guides of both are kept.
    for (const auto& c : cases)
    {
        SnapFixture fixture;
        fixture.snapPoints = c.snapPoints;
        auto context = fixture.context();
        context.selectionEdges = c.selectionEdges;
        const auto snapped = editor::snapDraggedClip (context, fixture.clipGrid, 10.6, 8);
        EXPECT_NEAR (snapped.start, c.start, 1e-9) << c.what;
        const auto positions = positionsOf (snapped.guides);
        // Stops the test on a size mismatch, since the loop below indexes both lists.
        ASSERT_EQ (positions.size(), c.guides.size()) << c.what;
        for (std::size_t i = 0; i < positions.size(); ++i)
            EXPECT_NEAR (positions[i], c.guides[i], 1e-9) << c.what;
    }
}

TEST (DropSnap, WithTheGridReleasedTheClipFollowsExactlyWithoutGuides)
{
    SnapFixture fixture;
    fixture.snapPoints = { { 18.6, SnapPoint::Kind::itemEdge } };
    auto context = fixture.context();
    context.bypass = true;
    for (const double proposed : { 10.6, 10.5, 10.0, -3.25 })
    {
        const auto snapped = editor::snapDraggedClip (context, fixture.clipGrid, proposed, 8);
        // Compared exactly, unlike the snapped results: the proposed value must come back
        // unchanged, even when negative or within reach of the edge at 18.6.
        EXPECT_EQ (snapped.start, proposed);
        EXPECT_TRUE (snapped.guides.empty()) << proposed;
    }
}
