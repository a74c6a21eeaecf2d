#include "ui/editor/tests/CanvasStackFixture.h"
#include "ui/kit/marks/TimeBadge.h"

#include <algorithm>

namespace
{
using uitest::FakeEngine;

// The canvas stack of the fixture, its marker (the canvas playhead) at beat 20 (x 200); the
// time ruler lies over y 8 to 28. The fake timeline gives 0.5 s a beat unless a test scripts
// another rate.
class RulerHover : public uitest::CanvasStackFixture
{
protected:
    void SetUp() override
    {
        CanvasStackFixture::SetUp();
        FakeEngine::instance().setReal ("mixTimeline_tempoAtBeat", 120);
        editorState->canvasPlayhead.set (20.0);
        clock.frame();
    }

    void hover (double x) { mouse (QEvent::MouseMove, QPointF (x, 18), Qt::NoButton, Qt::NoButton); }

    const kit::CanvasElement* badge()
    {
        const auto* ruler = surface().elementFor ("ruler.drag");
        if (ruler == nullptr)
            return nullptr;
        for (const auto& child : ruler->children)
            if (child.key == "ruler.hoverTime")
                return &child;
        return nullptr;
    }
};
} // namespace

TEST_F (RulerHover, NearTheMarkerTheCursorResizesAndNoTimeShowsAwayFromItTheTimeAtThePointer)
{
    struct Case
    {
        const char* what;
        double x;
        bool badge;
        Qt::CursorShape cursor;
    };
    const Case cases[] = {
        { "9 px left of the marker", 191, false, Qt::SizeHorCursor },
        { "9 px right of it", 209, false, Qt::SizeHorCursor },
        { "exactly 10 px away", 210, false, Qt::SizeHorCursor },
        { "11 px right of it", 211, true, Qt::ArrowCursor },
        { "11 px left of it", 189, true, Qt::ArrowCursor },
    };
    for (const auto& c : cases)
    {
        hover (c.x);
        ASSERT_EQ (surface().hoveredKey(), "ruler.drag") << c.what;
        EXPECT_EQ (badge() != nullptr, c.badge) << c.what;
        EXPECT_EQ (surface().cursor().shape(), c.cursor) << c.what;
    }

    // The badge shows the timeline's time for the hovered beat, so it follows the tempo.
    FakeEngine::instance().setReal ("mixTimeline_elapsedSecsByBeat", 120.0);
    hover (400);
    ASSERT_NE (badge(), nullptr);
    EXPECT_EQ (badge()->rect.topLeft(), QPointF (400, 8)) << "at the pointer, on the ruler's top";
    const auto calls = FakeEngine::instance().calls();
    EXPECT_NE (std::find (calls.begin(), calls.end(), "mixTimeline_elapsedSecsByBeat(0x700, 40)"), calls.end());
    EXPECT_EQ (badge()->rect.size(), (kit::TimeBadge { 120.0 }.size())) << "the timeline's 02:00 for beat 40";

    // Leaving the canvas clears the hover: no badge, the resize cursor again at the next hover.
    QEvent leave (QEvent::Leave);
    QCoreApplication::sendEvent (&surface(), &leave);
    clock.frame();
    EXPECT_EQ (badge(), nullptr);
}

TEST_F (RulerHover, APressAndADragHideTheTimeAndMoveThePlayhead)
{
    hover (400);
    ASSERT_NE (badge(), nullptr);
    mouse (QEvent::MouseButtonPress, QPointF (400, 18), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ (badge(), nullptr) << "pressed: no time label";
    EXPECT_EQ (surface().heldKey(), "ruler.drag");
    mouse (QEvent::MouseMove, QPointF (500, 18), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ (badge(), nullptr) << "nor while dragging";
    EXPECT_DOUBLE_EQ (editorState->canvasPlayhead.get(), 50.0) << "the drag moves the playhead";
    mouse (QEvent::MouseButtonRelease, QPointF (500, 18), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE (surface().heldKey().empty());
    EXPECT_EQ (badge(), nullptr) << "the marker is under the pointer now";
    hover (560);
    EXPECT_NE (badge(), nullptr) << "hovering on shows it again";
}

TEST_F (RulerHover, ThePressPlacesThePositionAndAnEdgeScrollCarriesItWithTheContent)
{
    press (QPointF (300, 18));
    EXPECT_DOUBLE_EQ (editorState->canvasPlayhead.get(), 30.0) << "the press alone places it";

    // At the right edge the canvas scrolls by itself; the position follows what is under the
    // still pointer.
    moveTo (QPointF (790, 18));
    auto& scroller = view->state().edgeScroller;
    ASSERT_TRUE (scroller.isScrolling());
    EXPECT_EQ (scroller.stepIntervalMs(), 20) << "speed 50";
    ASSERT_GT (viewport.scrollPosition(), 0.0);
    EXPECT_DOUBLE_EQ (editorState->canvasPlayhead.get(), (viewport.scrollPosition() + 790.0) / 10.0);

    release (QPointF (790, 18));
    EXPECT_FALSE (scroller.isScrolling());
    EXPECT_FALSE (view->state().rulerDragViewX.has_value());
}
