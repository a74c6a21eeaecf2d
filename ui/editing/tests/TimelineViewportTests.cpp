/*
 * Pins down the arithmetic of the timeline's scrolling and zooming, and of the key actions that
 * move a range selection within it. A viewport gets its largest and starting zoom, then a width
 * and a content length; gestures, wheel events and setters then move a scroll position in pixels
 * and a zoom in pixels per beat, both held within limits that follow from the layout. The key
 * tests add an editor over the faked engine, because lanes, clips and the song's grid are read
 * from there. Zoom gestures share one curve: a vertical delta of d pixels multiplies the zoom by 7
 * to the power d ÷ 350.
 */
#include "ui/editing/EditorTransients.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongGridSection.h"
#include "ui/editing/TimelineKeyActions.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/testing/FakeEngine.h"

#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
using editing::TimelineViewport;
using uitest::FakeEngine;
using Axis = TimelineViewport::Axis;

const auto mix = bridge::Handle<MixHandle> (reinterpret_cast<MixHandle> (std::uintptr_t (0x1000)));
constexpr std::uintptr_t clipAddress = 0x100;

// 1000 pixels wide over 100 beats: the whole content fits at 10 pixels per beat.
void layOut (TimelineViewport& viewport)
{
    // At zoom 100 this shows 10 beats at a time and lets the position run from 0 to 100 × 100 −
    // 1000 = 9000.
    viewport.setWidth (1000.0);
    viewport.setContentLength (100.0);
}

// Starts from an engine with nothing scripted; a test that needs a clip calls oneClipOnLane1
// itself, the others script at most the lane count.
class TimelineKeysTest : public ::testing::Test
{
protected:
    void SetUp() override { FakeEngine::instance().reset(); }
    void TearDown() override { FakeEngine::instance().reset(); }

    // One clip on lane 1 from beat 8 to 16, whose song's grid starts a quarter beat in: the
    // song's grid lines fall on the mix at 8.25, 9.25, ...
    static void oneClipOnLane1()
    {
        auto& fake = FakeEngine::instance();
        fake.setInt ("mix_numLanes", 3);
        fake.setInt ("mix_nrOfClips", 1);
        fake.setPointerFor ("mix_clip", 0, reinterpret_cast<void*> (clipAddress));
        fake.setIntFor ("mixClip_laneIndex", clipAddress, 1);
        fake.setRecord ("mixClip_rangeOnMixInBeats", ::TimeRange { 8.0, 16.0 }, clipAddress);
        // The clip's start, mix beat 8, is beat 0.75 of the song, so song beat 1 lies 0.25 later,
        // at 8.25 on the mix.
        fake.setRecord ("mixClip_boundsInBeats", ::TimeRange { 0.75, 8.75 }, clipAddress);
        fake.setIntFor ("beatMap_nearestBeatIndexTo", clipAddress, 1);
    }
};
} // namespace

TEST (TimelineViewport, AGestureLocksToOneAxisUntilTheOtherClearlyWins)
{
    TimelineViewport viewport (800.0, 100.0);
    layOut (viewport);
    viewport.scrollTo (2000.0); // first visible beat 20
    // The window runs from beat 20 to 30, so the anchor starts in its middle.
    viewport.beginGestureAt (25.0);

    // The larger horizontal part picks the axis; the 10 vertical pixels are dropped, not saved up
    // for a later zoom.
    viewport.applyGestureDelta (30.0, 10.0);
    EXPECT_EQ (viewport.lockedAxis(), Axis::horizontal);
    EXPECT_DOUBLE_EQ (viewport.scrollPosition(), 2030.0);
    EXPECT_DOUBLE_EQ (viewport.zoom(), 100.0);

    // Vertical movement up to twice the horizontal keeps scrolling (and only scrolling).
    viewport.applyGestureDelta (10.0, 20.0);
    EXPECT_EQ (viewport.lockedAxis(), Axis::horizontal);
    EXPECT_DOUBLE_EQ (viewport.scrollPosition(), 2040.0);
    EXPECT_DOUBLE_EQ (viewport.zoom(), 100.0);

    // |dy| > 2|dx| turns the pan into a zoom from the current window, the anchor kept in view.
    const auto before = viewport.manualScrollCount.get();
    // 21 is just over twice 10, where the 20 above was exactly twice and kept the lock. The zoom
    // becomes about 112.4, and the 10 horizontal pixels no longer scroll.
    viewport.applyGestureDelta (10.0, 21.0);
    EXPECT_EQ (viewport.lockedAxis(), Axis::vertical);
    EXPECT_DOUBLE_EQ (viewport.zoom(), 100.0 * std::pow (7.0, 21.0 / 350.0));
    // The manual scroll count covers scrolling steps only, so a zoom leaves it alone although it
    // moves the position.
    EXPECT_EQ (viewport.manualScrollCount.get(), before);
    // The anchor stays at its share of the window: (25 − 20.4) ÷ 10 of the way across.
    const double share = (25.0 - 20.4) / 10.0;
    // The window is now about 8.9 beats long, so its start moves from 20.4 to about 20.9 to hold
    // beat 25 at 46% of the width.
    EXPECT_NEAR (viewport.firstVisibleBeat() + share * viewport.visibleLength(), 25.0, 1e-9);

    // Once zooming, a delta with no vertical part is enough to go back to scrolling.
    viewport.applyGestureDelta (5.0, 0.0);
    EXPECT_EQ (viewport.lockedAxis(), Axis::horizontal);
    EXPECT_EQ (viewport.manualScrollCount.get(), before + 1);
}

TEST (TimelineViewport, ScrollingStaysInsideTheContentAndCountsEveryStep)
{
    TimelineViewport viewport (800.0, 100.0);
    layOut (viewport);
    int jumps = 0;
    auto listening = viewport.changed.listen ([&] { ++jumps; });
    viewport.beginGestureAt (0.0);
    viewport.applyGestureDelta (-40.0, 0.0); // already at the start
    EXPECT_EQ (viewport.scrollPosition(), 0.0);
    EXPECT_EQ (jumps, 0);
    // The attempt counts as a manual scroll even though the position could not move and no
    // listener was told.
    EXPECT_EQ (viewport.manualScrollCount.get(), 1);

    viewport.applyGestureDelta (1e6, 0.0);
    EXPECT_DOUBLE_EQ (viewport.scrollPosition(), viewport.largestScrollPosition());
    // Content of 100 beats at zoom 100 is 10000 pixels; less the 1000 visible ones, the last
    // position is 9000.
    EXPECT_DOUBLE_EQ (viewport.scrollPosition(), 100.0 * 100.0 - 1000.0);
    EXPECT_EQ (jumps, 1);
    viewport.applyGestureDelta (5.0, 0.0); // already at the end
    EXPECT_EQ (jumps, 1);
    // Three deltas were counted but only one changed the position, so the count and the notices
    // must not be used for one another.
    EXPECT_EQ (viewport.manualScrollCount.get(), 3);
}

TEST (TimelineViewport, ZoomStaysBetweenTheFittingZoomAndTheLargest)
{
    struct Case
    {
        const char* what;
        double width, content, startZoom, dy;
        double expectedZoom;
    };
    // Deltas of 2000 pixels overshoot either bound by far. With one beat of content the fitting
    // zoom is 1000 ÷ 1 = 1000, above the largest, so the two bounds cross and the expected result
    // is the largest, 800.
    const Case cases[] = {
        { "zooming out stops where the whole content fits", 1000, 100, 20, -2000, 10 },
        { "zooming in stops at 800", 1000, 100, 700, 2000, 800 },
        { "a one-beat clip view: width ÷ content is above 800, the clamp holds", 1000, 1, 400, -700, 800 },
        { "a one-beat clip view zooms in no further either", 1000, 1, 400, 700, 800 },
    };
    for (const auto& c : cases)
    {
        TimelineViewport viewport (800.0, c.startZoom);
        viewport.setWidth (c.width);
        viewport.setContentLength (c.content);
        viewport.beginGestureAt (0.0);
        viewport.applyGestureDelta (0.0, c.dy);
        EXPECT_DOUBLE_EQ (viewport.zoom(), c.expectedZoom) << c.what;
        // A zoom also recomputes the position around the anchor, so the position has to stay
        // usable when the bounds cross.
        EXPECT_TRUE (std::isfinite (viewport.scrollPosition())) << c.what;
        EXPECT_GE (viewport.scrollPosition(), 0.0) << c.what;
    }

    // At either bound a further step in that direction does nothing, not even a jump.
    TimelineViewport viewport (800.0, 10.0);
    layOut (viewport);
    int jumps = 0;
    auto listening = viewport.changed.listen ([&] { ++jumps; });
    viewport.beginGestureAt (50.0);
    viewport.applyGestureDelta (0.0, -10.0);
    EXPECT_EQ (jumps, 0);
    EXPECT_EQ (viewport.zoom(), 10.0);
}

TEST (TimelineViewport, BeforeLayoutOrWithoutContentNothingZoomsAndAllStaysFinite)
{
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* what;
        double width, content;
    };
    const Case cases[] = {
        { "width 0", 0, 100 },      { "no content", 1000, 0 },        { "neither", 0, 0 },
        { "a NaN width", notANumber, 100 }, { "an infinite content length", 1000, infinity },
    };
    for (const auto& c : cases)
    {
        TimelineViewport viewport (800.0, 1.0);
        viewport.setWidth (c.width);
        viewport.setContentLength (c.content);
        // Without a usable width and content length there is no fitting zoom, and 0 stands for
        // that; dividing them would give infinity or not a number in some of these cases.
        EXPECT_EQ (viewport.minZoom(), 0.0) << c.what;
        // With a layout these deltas would multiply or divide the zoom by exactly 7; here both
        // have to leave it at 1.
        for (const double dy : { 350.0, -350.0 })
        {
            viewport.beginGestureAt (3.0);
            viewport.applyGestureDelta (0.0, dy);
            EXPECT_EQ (viewport.zoom(), 1.0) << c.what;
        }
        viewport.beginGestureAt (3.0);
        viewport.applyGestureDelta (50.0, 0.0);
        // A scroll is still accepted in this state, so the position and the beat derived from it
        // are checked separately from the zoom.
        EXPECT_TRUE (std::isfinite (viewport.scrollPosition())) << c.what;
        EXPECT_GE (viewport.scrollPosition(), 0.0) << c.what;
        EXPECT_TRUE (std::isfinite (viewport.firstVisibleBeat())) << c.what;
    }
}

TEST (TimelineViewport, ALaterLayoutBringsTheZoomAndPositionIntoRange)
{
    TimelineViewport viewport (800.0, 1.0);
    viewport.setWidth (1000.0);
    viewport.setContentLength (50.0);
    // The starting zoom of 1 is below the fitting zoom 1000 ÷ 50 = 20 and is raised to it.
    EXPECT_EQ (viewport.zoom(), 20.0);
    // The fitting zoom drops to 10, but the zoom stays at 20: a new layout corrects a zoom that is
    // out of range and does not refit one inside it. The content is now 2000 pixels wide, which
    // leaves room for position 900.
    viewport.setContentLength (100.0);
    viewport.scrollTo (900.0);
    EXPECT_EQ (viewport.scrollPosition(), 900.0);
    viewport.setContentLength (60.0);
    EXPECT_EQ (viewport.zoom(), 20.0);
    // 60 beats at zoom 20 are 1200 pixels, so the last position is 200 and the earlier 900 is
    // pulled back to it.
    EXPECT_DOUBLE_EQ (viewport.scrollPosition(), 60.0 * 20.0 - 1000.0);
}

TEST (TimelineViewport, ATrackpadFeedsOneGestureAndAMouseWheelMakesOneGesturePerEvent)
{
    using Wheel = TimelineViewport::WheelInput;
    {
        TimelineViewport viewport (800.0, 100.0);
    layOut (viewport);
        // Pointer 500 at zoom 100 and position 0 is beat 5, which becomes the anchor of the whole
        // gesture.
        viewport.applyWheel (Wheel { .phased = true, .begins = true, .pointerX = 500 });
        EXPECT_EQ (viewport.lockedAxis(), Axis::none); // a begin without movement locks nothing
        viewport.applyWheel (Wheel { .phased = true, .dy = 35, .pointerX = 500 });
        // The pointer has moved to 900, but only the begin event sets the anchor; taking it anew
        // here would make the content drift.
        viewport.applyWheel (Wheel { .phased = true, .dy = 35, .pointerX = 900 });
        // One gesture from the first pointer position: 70 pixels in all around beat 5.
        EXPECT_DOUBLE_EQ (viewport.zoom(), 100.0 * std::pow (7.0, 70.0 / 350.0));
        EXPECT_DOUBLE_EQ (viewport.anchorBeat(), 5.0);
        viewport.applyWheel (Wheel { .phased = true, .ends = true });
        // After the end, a phased event without a begin of its own still works and scrolls; the
        // vertical lock of the last gesture does not swallow it.
        viewport.applyWheel (Wheel { .phased = true, .dx = 10, .pointerX = 0 });
        EXPECT_EQ (viewport.lockedAxis(), Axis::horizontal);
    }
    {
        TimelineViewport viewport (800.0, 100.0);
    layOut (viewport);
        // Two notches of 120: two gestures of 60 pixels, each from the zoom the last one left.
        viewport.applyWheel (Wheel { .dy = 120, .pointerX = 0 });
        viewport.applyWheel (Wheel { .dy = 120, .pointerX = 0 });
        EXPECT_DOUBLE_EQ (viewport.zoom(), 100.0 * std::pow (7.0, 60.0 / 350.0) * std::pow (7.0, 60.0 / 350.0));
        EXPECT_EQ (viewport.scrollPosition(), 0.0); // the beat under the pointer (0) stays put
    }
}

TEST_F (TimelineKeysTest, ThreeZoomInPressesZoomByAbout2point72AroundTheSelection)
{
    TimelineViewport viewport (800.0, 100.0);
    layOut (viewport);
    editing::MixEditorState editor (mix);
    // The last argument is the direction: false zooms in, true zooms out.
    editing::zoomKey (editor, viewport, false);
    EXPECT_EQ (viewport.zoom(), 100.0); // no range selection: nothing

    // Beat 4 in a window from 0 to 10 lies at 40% of the width, the share checked after the
    // presses.
    editor.setRangeSelection (0, 4.0);
    for (int press = 0; press < 3; ++press)
        editing::zoomKey (editor, viewport, false);
    // Each press acts like a vertical delta of 60 pixels, so three give 180 and a factor of about
    // 2.72.
    EXPECT_NEAR (viewport.zoom() / 100.0, std::pow (7.0, 180.0 / 350.0), 1e-9);
    EXPECT_NEAR (viewport.zoom() / 100.0, 2.720, 0.001);
    // The selection's start (at 40% of the first window) keeps its place on screen.
    EXPECT_NEAR ((4.0 - viewport.firstVisibleBeat()) / viewport.visibleLength(), 0.4, 1e-9);

    // One press out undoes exactly one press in: 180 − 60 = 120 pixels remain.
    editing::zoomKey (editor, viewport, true);
    EXPECT_NEAR (viewport.zoom() / 100.0, std::pow (7.0, 120.0 / 350.0), 1e-9);

    // From about 195 the fifth press already passes 800; the remaining ones have to stay there.
    for (int press = 0; press < 20; ++press)
        editing::zoomKey (editor, viewport, false);
    EXPECT_EQ (viewport.zoom(), 800.0);
}

TEST_F (TimelineKeysTest, StepLaneMovesAnEmptyRangeAndStopsAtTheOuterLanes)
{
    FakeEngine::instance().setInt ("mix_numLanes", 3);
    struct Case
    {
        std::int64_t lane;
        bool up;
        std::int64_t expected;
    };
    // Up means a higher lane index. With three lanes, up from 2 and down from 0 stay where they
    // are.
    const Case cases[] = { { 0, true, 1 }, { 2, true, 2 }, { 1, false, 0 }, { 0, false, 0 } };
    for (const auto& c : cases)
    {
        TimelineViewport viewport (800.0, 100.0);
    layOut (viewport);
        editing::MixEditorState editor (mix);
        editor.setRangeSelection ({ c.lane, { 5.0, 7.0 }, false });
        int told = 0;
        auto listening = editor.rangeChanged.listen ([&] { ++told; });
        editing::stepLane (editor, viewport, c.up);
        ASSERT_TRUE (editor.rangeSelection());
        EXPECT_EQ (editor.rangeSelection()->lane, c.expected) << c.lane << (c.up ? " up" : " down");
        // The range from 5 to 7 shrinks to its start, also at an outer lane where the lane itself
        // does not change, so the listener is told once in each case.
        EXPECT_EQ (editor.rangeSelection()->range, (bridge::TimeRange { 5.0, 5.0 }));
        EXPECT_EQ (told, 1);
    }

    TimelineViewport viewport (800.0, 100.0);
    layOut (viewport);
    editing::MixEditorState editor (mix);
    // Without a range selection there is nothing to move, and the step must not create one.
    editing::stepLane (editor, viewport, true);
    EXPECT_FALSE (editor.rangeSelection());
}

TEST_F (TimelineKeysTest, ANudgeMovesTheActiveEdgeInsideItsClipAndSwapsWhenItPassesTheOther)
{
    oneClipOnLane1();
    struct Case
    {
        const char* what;
        double zoom;
        editing::RangeSelection from;
        bool left;
        editing::RangeSelection expected;
    };
    // 1000 pixels wide: below 600 px per beat the minor step is 1, the song's lines at x.25.
    const Case cases[] = {
        { "the end to the next line of the song", 100, { 1, { 9.25, 10.25 }, true }, false, { 1, { 9.25, 11.25 }, true } },
        { "the start back a line", 100, { 1, { 9.25, 10.25 }, false }, true, { 1, { 8.25, 10.25 }, false } },
        { "from between lines both edges land on lines", 100, { 1, { 9.6, 10.25 }, true }, false, { 1, { 9.25, 11.25 }, true } },
        { "the end past the start swaps, the start active", 100, { 1, { 9.25, 9.25 }, true }, true, { 1, { 8.25, 9.25 }, false } },
        { "at 600 px per beat by 0.0101, no snapping", 600, { 1, { 9.3, 10.3 }, true }, false, { 1, { 9.3, 10.3101 }, true } },
        { "at 600 px per beat the start left", 600, { 1, { 9.3, 10.3 }, false }, true, { 1, { 9.2899, 10.3 }, false } },
        { "the clip's end holds the range", 600, { 1, { 12.0, 15.995 }, true }, false, { 1, { 12.0, 16.0 }, true } },
        { "the clip's start holds the range", 100, { 1, { 8.0, 9.25 }, false }, true, { 1, { 8.0, 9.25 }, false } },
    };
    for (const auto& c : cases)
    {
        TimelineViewport viewport (800.0, c.zoom);
        viewport.setWidth (1000.0);
        viewport.setContentLength (32.0);
        // Guards the table: over 32 beats the fitting zoom is 31.25, so both 100 and 600 must come
        // through unchanged, or the step size under test would be a different one.
        ASSERT_EQ (viewport.zoom(), c.zoom);
        editing::MixEditorState editor (mix);
        editor.setRangeSelection (c.from);
        int told = 0;
        auto listening = editor.rangeChanged.listen ([&] { ++told; });
        editing::nudgeRangeEdge (editor, viewport, c.left, {});
        ASSERT_TRUE (editor.rangeSelection());
        const auto& got = *editor.rangeSelection();
        EXPECT_EQ (got.lane, c.expected.lane) << c.what;
        EXPECT_NEAR (got.range.start, c.expected.range.start, 1e-9) << c.what;
        EXPECT_NEAR (got.range.end, c.expected.range.end, 1e-9) << c.what;
        EXPECT_EQ (got.flag, c.expected.flag) << c.what;
        // Unlike stepLane, a nudge changes the selection without telling the listeners of
        // rangeChanged, and it does not scroll either.
        EXPECT_EQ (told, 0) << c.what;
        EXPECT_EQ (viewport.scrollPosition(), 0.0) << c.what;
    }
}

TEST_F (TimelineKeysTest, ANudgeOutsideEveryClipOnlyEndsTheTransients)
{
    oneClipOnLane1();
    TimelineViewport viewport (800.0, 100.0);
    layOut (viewport);
    editing::MixEditorState editor (mix);
    // The beats lie inside the clip's range, but the clip is on lane 1; the lane alone puts this
    // selection outside.
    const editing::RangeSelection outside { 0, { 9.25, 10.25 }, true };
    editor.setRangeSelection (outside);
    int released = 0;
    editing::EditorTransients transients;
    // Counts how often a nudge lets go of a pending interaction, which it does even when it then
    // moves nothing.
    transients.releasePendingInteraction = [&] { ++released; };
    editing::nudgeRangeEdge (editor, viewport, false, transients);
    EXPECT_EQ (released, 1);
    EXPECT_EQ (editor.rangeSelection()->range, outside.range);
    EXPECT_EQ (editor.rangeSelection()->lane, 0);

    editor.clearRangeSelection();
    // Without a selection the pending interaction is still released, so the release has to come
    // before any early return.
    editing::nudgeRangeEdge (editor, viewport, false, transients);
    EXPECT_EQ (released, 2);
    EXPECT_FALSE (editor.rangeSelection());
}

TEST_F (TimelineKeysTest, AnArrowStepJumpsTheWindowToTheOffsetTheStepReturns)
{
    TimelineViewport viewport (800.0, 100.0);
    layOut (viewport); // 10 visible beats from 0
    editing::MixEditorState editor (mix);
    // Beat 9 is the last whole beat inside the window; one step right lands on 10, exactly its
    // right edge, so the window has to move.
    editor.setRangeSelection (0, 9.0);
    editing::stepRangeInView (editor, {}, viewport, false, {});
    EXPECT_DOUBLE_EQ (editor.rangeSelection()->range.start, 10.0);
    EXPECT_GT (viewport.scrollPosition(), 0.0);
    // Strict comparisons: the new beat has to lie inside the window, not on one of its edges.
    EXPECT_GT (10.0, viewport.firstVisibleBeat());
    EXPECT_LT (10.0, viewport.firstVisibleBeat() + viewport.visibleLength());
}

TEST (TimelineViewport, AWheelEventWithAPhaseIsATrackpadsAndOneWithoutAMouseWheels)
{
    const auto event = [] (Qt::ScrollPhase phase, QPoint pixels, QPoint angle) {
        return QWheelEvent (QPointF (10, 10), QPointF (10, 10), pixels, angle, Qt::NoButton, Qt::NoModifier, phase, false);
    };
    using Wheel = TimelineViewport::WheelInput;

    const auto begin = Wheel::from (event (Qt::ScrollBegin, {}, {}), 40);
    EXPECT_TRUE (begin.phased);
    EXPECT_TRUE (begin.begins);
    const auto pan = Wheel::from (event (Qt::ScrollUpdate, { -12, 3 }, { -96, 24 }), 40);
    EXPECT_TRUE (pan.phased);
    EXPECT_FALSE (pan.begins);
    // Horizontal pixels change sign, −12 becoming 12, while vertical ones keep theirs, 3 staying
    // 3.
    EXPECT_EQ (pan.dx, 12.0); // the pixels, not the angle; content dragged left shows later beats
    EXPECT_EQ (pan.dy, 3.0);
    EXPECT_EQ (pan.pointerX, 40.0);
    // Momentum events carry on the trackpad's gesture, so they must not be taken for single mouse
    // notches.
    EXPECT_TRUE (Wheel::from (event (Qt::ScrollMomentum, { 0, 2 }, {}), 40).phased);
    EXPECT_TRUE (Wheel::from (event (Qt::ScrollEnd, {}, {}), 40).ends);

    // Both deltas are filled in, 7 pixels and an angle of 120, so the result shows which one was
    // used.
    const auto notch = Wheel::from (event (Qt::NoScrollPhase, { 0, 7 }, { 0, 120 }), 40);
    EXPECT_FALSE (notch.phased);
    EXPECT_EQ (notch.dy, 120.0); // the angle: a mouse wheel's pixels are the toolkit's guess

    TimelineViewport viewport (800.0, 100.0);
    layOut (viewport);
    viewport.applyWheel (notch);
    EXPECT_DOUBLE_EQ (viewport.zoom(), 100.0 * std::pow (7.0, 60.0 / 350.0));
}

// A zoom set from outside (the lanes view's first fit) stays within the zooms a gesture reaches.
TEST (TimelineViewport, ASetZoomIsKeptWithinTheSmallestAndTheLargestZoom)
{
    struct Case
    {
        const char* what;
        bool laidOut;
        double zoom;
        double expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Before layout the smallest zoom is 0, so only the upper bound holds there; once laid out it
    // is 1000 ÷ 100 = 10, which lifts 5 to 10. A zoom of 0 or not a number is ignored, not
    // clamped.
    const Case cases[] = {
        { "before layout any zoom up to the largest", false, 2.5, 2.5 },
        { "above the largest", false, 1000.0, 800.0 },
        { "0 changes nothing", false, 0.0, 100.0 },
        { "not a number changes nothing", false, nan, 100.0 },
        { "laid out, below the smallest (the whole content)", true, 5.0, 10.0 },
        { "laid out, within the range", true, 25.0, 25.0 },
    };
    for (const auto& c : cases)
    {
        TimelineViewport viewport (800.0, 100.0);
        if (c.laidOut)
            layOut (viewport);
        int told = 0;
        const auto listening = viewport.changed.listen ([&told] { ++told; });
        viewport.setZoom (c.zoom);
        EXPECT_DOUBLE_EQ (viewport.zoom(), c.expected) << c.what;
        // The listener hears of a zoom only if it really changed from the starting 100.
        EXPECT_EQ (told, viewport.zoom() != 100.0 ? 1 : 0) << c.what;
    }

    TimelineViewport scrolled (800.0, 100.0);
    layOut (scrolled);
    scrolled.scrollTo (5000.0);
    // At zoom 20 the content is 2000 pixels wide, so the last position is 1000.
    scrolled.setZoom (20.0);
    EXPECT_DOUBLE_EQ (scrolled.scrollPosition(), 1000.0) << "the position stays within the content at the new zoom";
}

TEST (TimelineViewport, PixelsConvertToBeatsAtTheCurrentZoomAndScroll)
{
    TimelineViewport viewport (800.0, 20.0);
    layOut (viewport);   // 1000 px over 100 beats
    viewport.scrollTo (300.0);
    // A plain length conversion, 50 ÷ 20 = 2.5, without the scroll position. The window below does
    // use it: it starts at 300 ÷ 20 = 15.
    EXPECT_DOUBLE_EQ (viewport.pixelsToBeats (50.0), 2.5);
    const auto window = viewport.visibleBeatWindow();
    EXPECT_DOUBLE_EQ (window.start, 15.0);
    EXPECT_DOUBLE_EQ (window.length, 50.0);
    // The scroll position is not added here either: −40 ÷ 20 = −2, raised to the default lowest
    // beat 0. With −4 as the lowest, −2 passes, and 60 ÷ 20 = 3 is raised to 8.
    EXPECT_DOUBLE_EQ (viewport.pixelToClampedBeat (-40.0), 0.0) << "raised to the lowest beat";
    EXPECT_DOUBLE_EQ (viewport.pixelToClampedBeat (-40.0, -4.0), -2.0) << "above it: unchanged";
    EXPECT_DOUBLE_EQ (viewport.pixelToClampedBeat (60.0, 8.0), 8.0);
}
