/*
 * Sends wheel and trackpad events to the canvas's navigation layer and checks the zoom, the scroll
 * position and the rebuild requests that result. A helper builds the layer afresh from the
 * viewport for each event, as a redraw would, so every event meets the state the previous one
 * left. Most expectations rest on one rule: zooming keeps the beat under the pointer in place,
 * while panning changes the scroll position and leaves the zoom alone.
 */
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/CanvasLayout.h"
#include "ui/editor/CanvasNavigation.h"
#include "ui/editor/CanvasState.h"
#include "ui/testing/FakeChangeClosures.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/ManualFrameClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
using uitest::FakeChangeClosures;
using uitest::FakeEngine;

const auto mix = bridge::Handle<MixHandle> (reinterpret_cast<MixHandle> (std::uintptr_t (0x1000)));

// One notch of the wheel zooms by 7 to the power 60/350.
const double notchZoom = std::pow (7.0, 60.0 / 350.0);

// A 1000 px view of 1000 beats at 10 px per beat, scrolled to beat 200, with the pointer 500 px
// into the view: at beat 250.
struct Navigation
{
    // The width and the length are set before the scroll, so that 2000 px lies well inside the
    // 10000 px of content when it is asked for. The rebuild callback comes last, so the setup does
    // not count as a rebuild; it captures this, so the object must stay where it was built.
    explicit Navigation (editing::MixEditorState& state, editing::SongListModel& songList) : canvas (state, viewport, songList)
    {
        viewport.setWidth (1000);
        viewport.setContentLength (1000);
        viewport.scrollTo (2000);
        canvas.requestRebuild = [this] { ++rebuilds; };
    }

    // Reads the viewport at each call, since an element kept from before a zoom would hold the old
    // scale. If the layer is empty, the failed check is followed by a blank element, because
    // front() on an empty vector is undefined.
    kit::CanvasElement navigationArea()
    {
        editor::CanvasFrame frame;
        frame.layout = editor::computeCanvasLayout ({ false }, true, 1000, 600);
        frame.scrollX = viewport.scrollPosition();
        frame.pixelsPerBeat = viewport.zoom();
        frame.contentLength = 1000;
        frame.stackWidth = editor::canvasStackWidth (frame.layout, frame.pixelsPerBeat, frame.contentLength);
        auto layer = editor::buildNavigationLayer (canvas, frame);
        EXPECT_EQ (layer.size(), 1u);
        return layer.empty() ? kit::CanvasElement {} : layer.front();
    }

    bool wheel (QPoint angleDelta, Qt::KeyboardModifiers modifiers = {}, Qt::ScrollPhase phase = Qt::NoScrollPhase,
                QPoint pixelDelta = {})
    {
        kit::CanvasWheelEvent event;
        // The position is measured from the start of the content, not of the view, so the scroll
        // position is added: 2000 + 500 = 2500 px, which is beat 250 at 10 px per beat.
        event.position = QPointF (viewport.scrollPosition() + 500, 300);
        event.angleDelta = angleDelta;
        event.pixelDelta = pixelDelta;
        event.phase = phase;
        event.modifiers = modifiers;
        return navigationArea().onWheel (event);
    }

    /** The beat shown at the pointer's place in the view. */
    double beatAtPointer() const { return (viewport.scrollPosition() + 500) / viewport.zoom(); }

    // Declared above the canvas because members are built in this order and the canvas is given
    // the viewport in its constructor.
    editing::TimelineViewport viewport { 800, 10 };
    editor::CanvasState canvas;
    int rebuilds = 0;
};

class CanvasNavigation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeEngine::instance().reset();
        FakeChangeClosures::instance().reset();
    }
    void TearDown() override { FakeChangeClosures::instance().reset(); }

    uitest::ManualFrameClock frames;
    editing::MixEditorState editor { mix };
    editing::SongListModel songList { mix };
};
} // namespace

TEST_F (CanvasNavigation, TheLayerCoversTheStackAndLetsHitsAndHoverThrough)
{
    Navigation view (editor, songList);
    const auto area = view.navigationArea();
    EXPECT_EQ (area.key, "navigation.area");
    EXPECT_EQ (area.rect, QRectF (0, 0, 10000, 600));
    // The area lies over the whole stack, so it must not take clicks or hover from the elements
    // under it; the wheel is the only thing it handles.
    EXPECT_EQ (area.hit, kit::HitKind::passThrough);
    EXPECT_FALSE (area.takesHover);
    EXPECT_FALSE (area.onPointer);
    ASSERT_TRUE (area.onWheel);
}

TEST_F (CanvasNavigation, AWheelNotchZoomsAboutThePointersBeatOrPansSixtyPixels)
{
    struct Case
    {
        const char* what;
        QPoint angleDelta;
        Qt::KeyboardModifiers modifiers;
        double zoom;
        double scroll; // NaN: the pointer's beat stays where it was
    };
    // NaN serves as a marker and has to be tested with isnan(), as it never compares equal, not
    // even to itself.
    const double keepsBeat = std::nan ("");
    // A notch is an angle delta of 120 and pans 60 px, so 240 pans 120 px. Zooming in gives about
    // 13.96 px per beat, and keeping beat 250 at 500 px then needs a scroll position near 2990;
    // that is why those rows check the beat.
    const Case cases[] = {
        { "a notch up zooms in", { 0, 120 }, {}, 10 * notchZoom, keepsBeat },
        { "a notch down zooms out", { 0, -120 }, {}, 10 / notchZoom, keepsBeat },
        { "Shift and a notch down pans towards later beats", { 0, -120 }, Qt::ShiftModifier, 10, 2060 },
        { "Shift and a notch up pans back", { 0, 120 }, Qt::ShiftModifier, 10, 1940 },
        { "a notch right pans towards later beats", { -120, 0 }, {}, 10, 2060 },
        { "two notches left pan back 120 px", { 240, 0 }, {}, 10, 1880 },
    };
    for (const auto& c : cases)
    {
        Navigation view (editor, songList);
        EXPECT_TRUE (view.wheel (c.angleDelta, c.modifiers)) << c.what;
        EXPECT_NEAR (view.viewport.zoom(), c.zoom, 1e-9) << c.what;
        if (std::isnan (c.scroll))
            EXPECT_NEAR (view.beatAtPointer(), 250, 1e-9) << c.what;
        else
            EXPECT_DOUBLE_EQ (view.viewport.scrollPosition(), c.scroll) << c.what;
        EXPECT_EQ (view.rebuilds, 1) << c.what;
    }

    // Each notch is a gesture of its own: three zoom by 7 to the power 180/350.
    Navigation view (editor, songList);
    // The factors multiply, so the exponents add up to 180/350 and the zoom ends near 27.2. The
    // beat must hold through all three, so no drift may build up from one notch to the next.
    for (int i = 0; i < 3; ++i)
        view.wheel ({ 0, 120 });
    EXPECT_NEAR (view.viewport.zoom(), 10 * std::pow (7.0, 180.0 / 350.0), 1e-9);
    EXPECT_NEAR (view.beatAtPointer(), 250, 1e-9);
}

TEST_F (CanvasNavigation, ATrackpadGestureMovesTheViewOnlyWithCtrlAndOtherwiseCountsAScroll)
{
    struct Case
    {
        const char* what;
        QPoint pixelDelta;
        Qt::KeyboardModifiers modifiers;
        double zoom;
        double scroll; // NaN: the gesture's anchor stays where it was
        std::int64_t counted;
    };
    const double keepsBeat = std::nan ("");
    // With Ctrl, 35 px down count as 70: 7 to the power 70/350 is about 1.476, so the zoom becomes
    // 14.76. Panning 30 px counts as one manual scroll and zooming as none. Without Ctrl the view
    // stays at 2000, and a movement only raises the count.
    const Case cases[] = {
        { "Ctrl, fingers left: the view pans right", { -30, 0 }, Qt::ControlModifier, 10, 2030, 1 },
        { "Ctrl, fingers down: zooms in by twice the pixels", { 0, 35 }, Qt::ControlModifier, 10 * std::pow (7.0, 70.0 / 350.0), keepsBeat, 0 },
        { "no Ctrl, a pan: only counted", { 0, 35 }, {}, 10, 2000, 1 },
        { "no Ctrl, no pan: nothing", { 0, 0 }, {}, 10, 2000, 0 },
    };
    for (const auto& c : cases)
    {
        Navigation view (editor, songList);
        auto& viewport = view.viewport;
        // The count is compared with its value here, so a scroll counted during setup does not
        // matter.
        const auto countBefore = viewport.manualScrollCount.get();
        // Begin, update and end form one gesture, and only the update carries pixels. Each of the
        // three must be reported as handled, even in the cases where the view stays still.
        EXPECT_TRUE (view.wheel ({}, c.modifiers, Qt::ScrollBegin)) << c.what;
        // The trackpad's begin anchors the gesture and moves nothing.
        EXPECT_DOUBLE_EQ (viewport.anchorBeat(), 250) << c.what;
        EXPECT_DOUBLE_EQ (viewport.scrollPosition(), 2000) << c.what;
        EXPECT_TRUE (view.wheel ({}, c.modifiers, Qt::ScrollUpdate, c.pixelDelta)) << c.what;
        EXPECT_TRUE (view.wheel ({}, c.modifiers, Qt::ScrollEnd)) << c.what;

        EXPECT_NEAR (viewport.zoom(), c.zoom, 1e-9) << c.what;
        if (std::isnan (c.scroll))
            EXPECT_NEAR (view.beatAtPointer(), 250, 1e-9) << c.what;
        else
            EXPECT_DOUBLE_EQ (viewport.scrollPosition(), c.scroll) << c.what;
        EXPECT_EQ (viewport.manualScrollCount.get() - countBefore, c.counted) << c.what;
    }
}
