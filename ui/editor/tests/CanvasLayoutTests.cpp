/*
 * Checks the geometry the editor canvas is built from, by comparing the results of free functions
 * with pixel values worked out by hand. Most tests start from computeCanvasLayout(), whose lane
 * rows then feed the stack width and the lookup of a lane by its y. Sizes that are not finite are
 * passed in on purpose, since one NaN would spread through every sum made from it. The last test
 * needs engine data and takes it from the fake engine, a shared instance that it resets before and
 * after use.
 */
#include "ui/editor/CanvasLayout.h"
#include "ui/editor/IntervalAtCursor.h"
#include "ui/editor/LaneLookup.h"
#include "ui/testing/FakeEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace
{
using editor::CanvasLayout;
using editor::CanvasRect;
using uitest::FakeEngine;

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

bool isFinite (const CanvasRect& rect)
{
    return std::isfinite (rect.left) && std::isfinite (rect.top) && std::isfinite (rect.right) && std::isfinite (rect.bottom);
}
} // namespace

// An 800 × 600 canvas with intervals on has its lane area from y 102 to 478 (376 px).
TEST (CanvasLayout, LaneHeightsShareTheLaneAreaBetweenTheMinimumAndTheMaximum)
{
    struct Case
    {
        const char* what;
        std::vector<bool> collapsed;
        double height, maximum;
        double laneHeight;
        // A collapsed lane counts too: two collapsed lanes give 2. In the short window even six
        // collapsed rows would need 6 × 30 + 5 × 8 = 220 px of the 176 there are, which agrees
        // with a count of 0.
        std::int64_t expandable;
    };
    // Three lanes: 376 px less two gaps of 8 leaves 360, so 120 each. A window of 400 loses 200 px
    // of lane area and keeps 176; six lanes would get under 23 px each there, so the minimum of 94
    // wins and the rows run past the area.
    const Case cases[] = {
        { "one expanded lane with room takes the maximum", { false }, 600, 150, 150, 1 },
        { "a larger maximum is taken while the area holds it", { false }, 600, 300, 300, 1 },
        { "a maximum under the minimum gives the minimum", { false }, 600, 50, 94, 1 },
        { "every lane collapsed: the minimum, no division by zero", { true, true }, 600, 150, 94, 2 },
        { "three expanded lanes share the area", { false, false, false }, 600, 150, 120, 3 },
        { "six lanes in a short window fall to the minimum, none expandable", std::vector<bool> (6, false), 400, 150, 94, 0 },
        { "a maximum that is not a number counts as the default", { false }, 600, notANumber, 150, 1 },
    };
    for (const auto& c : cases)
    {
        const auto layout = editor::computeCanvasLayout (c.collapsed, true, 800, c.height, c.maximum);
        EXPECT_DOUBLE_EQ (layout.laneHeight, c.laneHeight) << c.what;
        // The clip is 28 px lower than an expanded lane, so 150 gives 122. With every lane
        // collapsed both values still describe an expanded lane, 94 and 66, although each row is
        // 30 px high.
        EXPECT_DOUBLE_EQ (layout.clipHeight, c.laneHeight - 28) << c.what;
        EXPECT_EQ (layout.expandableLaneCount, c.expandable) << c.what;
        // Stops the test on a wrong row count, because the loop below indexes laneRows by the
        // lanes that went in.
        ASSERT_EQ (layout.laneRows.size(), c.collapsed.size()) << c.what;
        for (std::size_t lane = 0; lane < c.collapsed.size(); ++lane)
            EXPECT_DOUBLE_EQ (layout.laneRows[lane].height(), c.collapsed[lane] ? 30 : c.laneHeight) << c.what << ", lane " << lane;
    }
}

TEST (CanvasLayout, LanesStackUpwardFromTheLaneAreaBottomWithGapsOfEight)
{
    // With no maximum passed the default of 150 applies. The two expanded lanes could have (376 -
    // 2 × 8 - 30) / 2 = 165 px each and are held to 150, which leaves 30 px of the area free above
    // the top lane.
    const auto layout = editor::computeCanvasLayout ({ false, true, false }, true, 800, 600);
    EXPECT_EQ (layout.ruler, (CanvasRect { 0, 8, 800, 28 }));
    EXPECT_EQ (layout.gridArea, (CanvasRect { 0, 36, 800, 592 }));
    EXPECT_EQ (layout.intervalsRow, (CanvasRect { 0, 36, 800, 66 }));
    EXPECT_EQ (layout.tempoRow, (CanvasRect { 0, 522, 800, 552 }));
    EXPECT_EQ (layout.laneArea, (CanvasRect { 0, 102, 800, 478 }));
    // Lane 0 is the lowest row and ends at the area's bottom, 478. Going up: 478 - 150 = 328, a
    // gap to 320, the collapsed lane to 290, a gap to 282, and the last lane to 132.
    const std::vector<CanvasRect> rows { { 0, 328, 800, 478 }, { 0, 290, 800, 320 }, { 0, 132, 800, 282 } };
    EXPECT_EQ (layout.laneRows, rows);

    // The function laneHeight() differs from the field of that name: an expanded lane gives its
    // height less 28, here 150 - 28 = 122, while a collapsed one gives its whole 30.
    EXPECT_DOUBLE_EQ (editor::laneHeight (layout, 0), 122);
    EXPECT_DOUBLE_EQ (editor::laneHeight (layout, 1), 30);
}

TEST (CanvasLayout, IntervalsOffLiftTheLaneAreaThirtyPixels)
{
    // Three lanes are needed for the last two checks: they get 120 px each with intervals and (406
    // - 16) / 3 = 130 without, both under the maximum of 150, so they fill the area either way. A
    // single lane would stop at 150 and leave its top unchanged.
    const std::vector<bool> lanes (3, false);
    const auto on = editor::computeCanvasLayout (lanes, true, 800, 600);
    const auto off = editor::computeCanvasLayout (lanes, false, 800, 600);
    EXPECT_DOUBLE_EQ (on.laneArea.top - off.laneArea.top, 30);
    EXPECT_DOUBLE_EQ (on.laneArea.bottom, off.laneArea.bottom);
    // Three lanes fill the area in both, so the top lane reaches 30 px higher without intervals.
    EXPECT_DOUBLE_EQ (on.laneRows.back().top, on.laneArea.top);
    EXPECT_DOUBLE_EQ (off.laneRows.back().top, off.laneArea.top);
}

TEST (CanvasLayout, SizesThatAreNotNumbersKeepTheLayoutAndStackFiniteAndAtLeastTheCanvasWide)
{
    // Width and height are bad at the same time, and one lane is collapsed so that both kinds of
    // row are covered.
    for (const double bad : { notANumber, infinity, -infinity })
    {
        const auto layout = editor::computeCanvasLayout ({ false, true }, true, bad, bad);
        for (const auto& rect : { layout.full, layout.ruler, layout.gridArea, layout.intervalsRow, layout.tempoRow, layout.laneArea })
            EXPECT_TRUE (isFinite (rect)) << bad;
        for (const auto& row : layout.laneRows)
            EXPECT_TRUE (isFinite (row)) << bad;
        EXPECT_TRUE (std::isfinite (layout.laneHeight)) << bad;
    }

    struct Case
    {
        const char* what;
        double width, pixelsPerBeat, contentLength, expected;
    };
    // The expected width is the larger of the canvas width and zoom × length: 10 × 256 = 2560
    // beats 800, while 10 × 20 = 200 does not. A product that is not finite drops out and leaves
    // the canvas width; a width that is not finite drops out and leaves the product.
    const Case cases[] = {
        { "content wider than the canvas", 800, 10, 256, 2560 },
        { "canvas wider than the content: exactly the canvas", 800, 10, 20, 800 },
        { "a zoom of 0", 800, 0, 256, 800 },
        { "a zoom that is not a number", 800, notANumber, 256, 800 },
        { "an infinite zoom", 800, infinity, 256, 800 },
        { "a content length that is not a number", 800, 10, notANumber, 800 },
        { "a width that is not a number counts as 0", notANumber, 10, 256, 2560 },
        { "an infinite width counts as 0", infinity, 10, 256, 2560 },
    };
    for (const auto& c : cases)
    {
        const auto layout = editor::computeCanvasLayout ({ false }, true, c.width, 600);
        const double width = editor::canvasStackWidth (layout, c.pixelsPerBeat, c.contentLength);
        EXPECT_DOUBLE_EQ (width, c.expected) << c.what;
    }
}

TEST (LaneLookup, GapsSplitEvenlyAndTheOuterLanesTakeEverythingBeyondThem)
{
    // Rows: lane 0 328–478, lane 1 290–320, lane 2 132–282.
    const auto rows = editor::computeCanvasLayout ({ false, true, false }, true, 800, 600).laneRows;
    struct Case
    {
        double y;
        std::int64_t lane;
    };
    // The gap between lanes 0 and 1 runs from 320 to 328, so its middle is 324, and that exact
    // value still belongs to lane 0. The next gap, 282 to 290, splits at 286 in the same way, in
    // favour of the lane below it.
    const Case cases[] = {
        { 400, 0 },    { 324, 0 },     { 323.9, 1 }, // lane 0 takes the lower half of its gap
        { 478, 0 },    { 1e6, 0 },
        { 300, 1 },    { 286, 1 },     { 285.9, 2 },
        { 132, 2 },    { -1e6, 2 },    { -infinity, 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (editor::laneAtY (rows, c.y), c.lane) << "y " << c.y;

    // A single row has no gap to split, so it answers for every y, its own bottom edge of 450
    // included.
    const std::vector<CanvasRect> one { { 0, 300, 800, 450 } };
    for (const double y : { -infinity, -1e6, 0.0, 300.0, 449.9, 450.0, 1e6 })
        EXPECT_EQ (editor::laneAtY (one, y), 0) << "one lane, y " << y;

    // Without rows there is no lane to fall back on; callers must check for -1 before using the
    // result as an index.
    EXPECT_EQ (editor::laneAtY ({}, 300), -1);
}

TEST (LaneLookup, RectangleOperations)
{
    // The rectangle is half open: a point at its top, 100, is inside and one at its bottom, 130,
    // is not, so rows that touch never both claim a point.
    const CanvasRect row { 10, 100, 50, 130 };
    EXPECT_EQ (editor::growVertically4 (row), (CanvasRect { 10, 96, 50, 134 }));
    EXPECT_EQ (editor::insetVertically (row, 5), (CanvasRect { 10, 105, 50, 125 }));
    EXPECT_TRUE (editor::containsLeftEdgePoint (row, 100));
    EXPECT_FALSE (editor::containsLeftEdgePoint (row, 130));
    EXPECT_FALSE (editor::containsLeftEdgePoint ({ 10, 100, 10, 130 }, 110)) << "no width holds no point";

    // Two equal entries show that the replacement goes by position: the first changes and its twin
    // stays.
    std::vector<CanvasRect> rects { row, row };
    editor::replaceFirst (rects, { 0, 0, 1, 1 });
    EXPECT_EQ (rects.front(), (CanvasRect { 0, 0, 1, 1 }));
    EXPECT_EQ (rects.back(), row);
    std::vector<CanvasRect> empty;
    EXPECT_THROW (editor::replaceFirst (empty, row), std::invalid_argument);
}

TEST (IntervalAtCursor, OnlyAnIntervalStrictlyHoldingTheStartCounts)
{
    auto& fake = FakeEngine::instance();
    fake.reset();
    const auto mix = bridge::Handle<MixHandle> (reinterpret_cast<MixHandle> (std::uintptr_t (0x1000)));
    // Made-up addresses: the fake engine uses them as keys for the answers set below, and the test
    // compares them to tell which interval was found.
    auto* first = reinterpret_cast<void*> (std::uintptr_t (0x2000));
    auto* second = reinterpret_cast<void*> (std::uintptr_t (0x3000));
    fake.setInt ("mix_numIntervals", 2);
    fake.setPointerFor ("mix_interval", 0, first);
    fake.setPointerFor ("mix_interval", 1, second);
    // The span holds a start and a length, so the first interval covers beats 0 to 16 and the
    // second 8 to 24; they overlap from 8 to 16.
    fake.setRecord ("mix_intervalSpanInBeats", ::TimeSpan { 0, 16 }, std::uintptr_t (first));
    fake.setRecord ("mix_intervalSpanInBeats", ::TimeSpan { 8, 16 }, std::uintptr_t (second));

    struct Case
    {
        double cursor;
        void* expected;
    };
    // At 10 both intervals hold the cursor and the one with the lower index wins. At 16 the first
    // has just ended, so the second is found. Beats 0 and 24 lie on an edge and count as outside.
    const Case cases[] = { { 4, first }, { 10, first }, { 16, second }, { 8 + 16, nullptr }, { 0, nullptr }, { 30, nullptr } };
    for (const auto& c : cases)
    {
        // The selection is two beats long, but only its start decides: from 0 to 2 it reaches into
        // the first interval and still finds nothing.
        const auto found = editor::intervalAtCursor (mix, { 0, { c.cursor, c.cursor + 2 } });
        if (c.expected == nullptr)
            EXPECT_FALSE (found.has_value()) << c.cursor;
        else
            EXPECT_EQ (found ? static_cast<void*> (found->get()) : nullptr, c.expected) << c.cursor;
    }
    // The fake engine outlives the test, and there is no fixture here to clear these answers for
    // the next one.
    fake.reset();
}
