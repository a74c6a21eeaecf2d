/*
 * Checks how jumps and fits move a timeline viewport, and how two small overview widgets, the
 * clip's miniature and the mix strip, turn their pixels into beats. The widgets work on the
 * viewport they are given, so the tests drag or double-click the widget and then read the
 * viewport. A viewport needs its width and content length before its positions mean anything,
 * which layOut() provides. A fake pointer service records hiding, warping and showing instead of
 * touching the real cursor.
 */
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/MixOverviewStrip.h"
#include "ui/editor/SongMiniature.h"
#include "ui/editor/tests/ClipEditorFixture.h"
#include "ui/testing/UiTestApp.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace
{
using uitest::FakeEngine;

// The content length and scrollBeat are in beats, the width in pixels. Scrolling takes pixels,
// hence the zoom factor: beat 100 at 10 px a beat is 1000 px. It comes last, when the extent to
// scroll in is known.
void layOut (editing::TimelineViewport& viewport, double width, double content, double scrollBeat)
{
    viewport.setWidth (width);
    viewport.setContentLength (content);
    viewport.scrollTo (scrollBeat * viewport.zoom());
}

TEST (ViewportJumps, ZoomedInOnlyTheFocusMovesElseAPlaceOutsideIsCentredWithinTheSong)
{
    {
        // At 200 px a beat the 400 px show beats 10 to 12, so the centre is 11. The requested
        // place, beat 900 of 1000, is not used, yet the jump still counts as a manual scroll.
        editing::TimelineViewport viewport (500.0, 200.0);
        layOut (viewport, 400.0, 1000.0, 10.0);
        const auto count = viewport.manualScrollCount.get();
        viewport.jumpToRelativePosition (0.9);
        EXPECT_DOUBLE_EQ (viewport.firstVisibleBeat(), 10.0) << "above 120 px a beat the window stays";
        EXPECT_DOUBLE_EQ (viewport.anchorBeat(), 11.0) << "the focus moves to its centre";
        EXPECT_EQ (viewport.manualScrollCount.get(), count + 1);
    }
    struct Case
    {
        double r;
        double start;
        double focus;
    };
    // 10 px a beat, 40 beats shown from beat 100 of 400.
    for (const Case& c : { Case { 0.3, 100.0, 120.0 }, Case { 0.9, 340.0, 360.0 }, Case { 0.99, 360.0, 396.0 }, Case { 0.01, 0.0, 4.0 } })
    {
        // With 40 beats in view, 0.3 is beat 120, already visible, so the window stays. 0.9 is
        // beat 360, centred from 340. 0.99 is beat 396, which would start at 376 but is held to
        // 360, the last full window; 0.01 is beat 4 and is held to 0. The focus keeps the
        // requested beat even when the window is held.
        editing::TimelineViewport viewport (500.0, 10.0);
        layOut (viewport, 400.0, 400.0, 100.0);
        viewport.jumpToRelativePosition (c.r);
        EXPECT_DOUBLE_EQ (viewport.firstVisibleBeat(), c.start) << c.r;
        EXPECT_DOUBLE_EQ (viewport.anchorBeat(), c.focus) << c.r;
    }
    editing::TimelineViewport viewport (500.0, 10.0);
        layOut (viewport, 400.0, 400.0, 100.0);
    viewport.zoomToFit (400.0);
    EXPECT_DOUBLE_EQ (viewport.zoom(), 1.0);
    EXPECT_DOUBLE_EQ (viewport.scrollPosition(), 0.0);
}

class MiniatureTest : public cliptest::ClipEditorFixture
{
};

TEST_F (MiniatureTest, ADoubleClickFitsTheSongAndAfterADragThePointerReturnsToTheGrabbedPlace)
{
    editing::TimelineViewport viewport (500.0, 10.0);
        layOut (viewport, 400.0, 400.0, 100.0);
    editor::SongMiniature miniature (clip(), viewport, pointer);
    miniature.resize (200, 20);
    pointer.moveTo ({ 500.0, 300.0 });
    // The window's centre lands under the pointer, so the grab position is halfway along the
    // window.
    miniature.beginDrag ({ 180.0, 10.0 });
    EXPECT_DOUBLE_EQ (viewport.firstVisibleBeat(), 340.0) << "x 180 of 200 is beat 360, centred";
    EXPECT_DOUBLE_EQ (miniature.grabPosition(), 0.5);
    miniature.updateDrag ({ 170.0, 10.0 }, { -10.0, 0.0 });
    EXPECT_DOUBLE_EQ (viewport.firstVisibleBeat(), 320.0) << "10 px of the miniature is 20 beats of the song";
    // The grabbed place is the window's middle, 320 + 0.5 * 40 = beat 340, or x 170 on the
    // miniature. That is 10 px left of where the drag began, hence screen x 490 rather than 500.
    miniature.endDrag();
    // Beat 340 of 400 on a 200 px strip, from a drag that began 180 px in at screen x 500.
    EXPECT_EQ (pointer.calls, (QStringList { "hide", "warp 490,300", "show" }));

    QMouseEvent twice (QEvent::MouseButtonDblClick, QPointF (5, 5), miniature.mapToGlobal (QPointF (5, 5)), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent (&miniature, &twice);
    EXPECT_DOUBLE_EQ (viewport.zoom(), 1.0) << "the whole song (400 beats) across 400 px";
    EXPECT_DOUBLE_EQ (viewport.scrollPosition(), 0.0);
}

TEST (OverviewStrip, ATinyWindowIsTwentyPixelsAndThePlayheadShowsOnlyInside)
{
    uitest::FakePointerService pointer;
    kit::Value<double> playhead { 0.0 };
    kit::Value<bool> scrubbing { false };
    editing::TimelineViewport viewport (500.0, 100.0);
        layOut (viewport, 400.0, 4000.0, 1000.0);
    editor::MixOverviewStrip strip (viewport, playhead, scrubbing, pointer);
    strip.resize (800, 12);
    // The strip gives 0.2 px to a beat, so beat 1000 is x 200. The widened box keeps that left
    // edge and grows to the right, to x 220.
    const auto box = strip.windowBox();
    ASSERT_TRUE (box.has_value());
    EXPECT_DOUBLE_EQ (box->first, 200.0);
    EXPECT_DOUBLE_EQ (box->second - box->first, 20.0) << "4 beats of 4000 is 0.8 px: the box is 20";

    // Both ends of the mix count as outside, as does a beat beyond it.
    for (const double beat : { 0.0, 4000.0, 5000.0 })
    {
        playhead.set (beat);
        EXPECT_FALSE (strip.playheadX().has_value()) << beat;
    }
    playhead.set (2000.0);
    EXPECT_DOUBLE_EQ (*strip.playheadX(), 400.0);

    const QImage image = uitest::UiTestApp::render (strip, { 800, 12 });
    // x 210 is inside the box and x 400 outside it, so the two samples cover the frame and the
    // dimmed playhead separately.
    EXPECT_TRUE (uitest::pixelIs (image, 210, 0, QColor (0x85, 0x94, 0x9C), 40)) << "the frame's top edge";
    EXPECT_TRUE (uitest::pixelIs (image, 400, 6, QColor (0x7B, 0x7F, 0x81))) << "the playhead, dimmed outside the window";

    pointer.moveTo ({ 100.0, 100.0 });
    strip.beginDrag ({ 600.0, 6.0 });
    EXPECT_TRUE (scrubbing.get());
    strip.endDrag();
    EXPECT_FALSE (scrubbing.get());

    strip.fitMix();
    EXPECT_DOUBLE_EQ (viewport.zoom() * viewport.contentLength(), viewport.width()) << "a fit fills the viewport";
    EXPECT_DOUBLE_EQ (viewport.scrollPosition(), 0.0);
}

TEST (OverviewStrip, ShowsNothingWhileTheWindowIsUnknown)
{
    uitest::FakePointerService pointer;
    kit::Value<double> playhead { 10.0 };
    kit::Value<bool> scrubbing { false };
    // Not laid out: without a known extent the strip returns empty values, even though the
    // playhead has a beat.
    editing::TimelineViewport viewport (800.0, 1.0);
    editor::MixOverviewStrip strip (viewport, playhead, scrubbing, pointer);
    EXPECT_FALSE (strip.windowBox().has_value());
    EXPECT_FALSE (strip.playheadX().has_value());
}
} // namespace
