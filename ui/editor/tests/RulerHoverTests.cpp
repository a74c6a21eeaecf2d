#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/MixEditorCanvas.h"
#include "ui/editor/MixEditorCanvasLayers.h"
#include "ui/kit/LayerCanvas.h"
#include "ui/kit/marks/TimeBadge.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"
#include "ui/testing/FakePointerService.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include <memory>

namespace
{
using uitest::FakeEngine;
using uitest::handleAt;

// The canvas of a one-lane mix, 800 × 600 at 10 px a beat, its marker (the canvas playhead) at
// beat 20 (x 200); the time ruler lies over y 8 to 28. The fake timeline gives 0.5 s a beat
// unless a test scripts another rate.
class RulerHover : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& fake = FakeEngine::instance();
        fake.reset();
        fake.setInt ("mix_numLanes", 1);
        fake.setInt ("mix_nrOfClips", 0);
        fake.setInt ("mix_intervalsEnabled", 0);
        fake.setReal ("mixTimeline_tempoAtBeat", 120);
        editorState = std::make_unique<editing::MixEditorState> (mix);
        songList = std::make_unique<editing::SongListModel> (mix);
        viewport.setContentLength (256);
        view = std::make_unique<editor::MixEditorCanvas> (*editorState, viewport, *songList, editor::mixEditorCanvasLayers(),
                                                          clock.clock());
        view->state().pointer = &pointer;
        view->resize (800, 600);
        view->show();
        editorState->canvasPlayhead.set (20.0);
        clock.frame();
    }
    void TearDown() override
    {
        view.reset();
        songList.reset();
        editorState.reset();
        FakeEngine::instance().reset();
    }

    kit::LayerCanvas& surface() { return view->layerCanvas(); }

    void mouse (QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event (type, at, surface().mapToGlobal (at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent (&surface(), &event);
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

    const bridge::Handle<MixHandle> mix = handleAt<MixHandle> (0x700);
    uitest::ManualFrameClock clock;
    uitest::FakePointerService pointer;
    editing::TimelineViewport viewport { 800.0, 10.0 };
    std::unique_ptr<editing::MixEditorState> editorState;
    std::unique_ptr<editing::SongListModel> songList;
    std::unique_ptr<editor::MixEditorCanvas> view;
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
    FakeEngine::instance().setReal ("mixTimeline_elapsedSecsByBeat", 3.0);
    hover (400);
    ASSERT_NE (badge(), nullptr);
    EXPECT_EQ (badge()->rect.topLeft(), QPointF (400, 8)) << "at the pointer, on the ruler's top";
    const auto calls = FakeEngine::instance().calls();
    EXPECT_NE (std::find (calls.begin(), calls.end(), "mixTimeline_elapsedSecsByBeat(0x700, 40)"), calls.end());
    EXPECT_EQ (badge()->rect.size(), (kit::TimeBadge { 120.0 }.size())) << "02:00 for beat 40 at 3 s a beat";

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
