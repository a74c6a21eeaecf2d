// The time ruler under a real X pointer: hover, cursor and time badge follow the pointer as the
// window system reports it. The ruler reads the mix timeline through the C interface, which
// this binary defines here as a timeline without tempo targets at 120 BPM.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "tests/xvfb/MotionLog.h"
#include "toolkit/FrameClock.h"
#include "ui/editor/MixRulerStrip.h"
#include "ui/kit/LayerCanvas.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <cstdint>
#include <optional>

int64_t mixTimeline_nrOfTempoTargets (MixHandle)
{
    return 0;
}

TempoTargetHandle mixTimeline_tempoTarget (MixHandle, int64_t)
{
    return nullptr;
}

double mixTempoTarget_positionInBeats (TempoTargetHandle)
{
    return 0.0;
}

double mixTempoTarget_bpm (TempoTargetHandle)
{
    return 120.0;
}

double mixTimeline_tempoAtBeat (MixHandle, double)
{
    return 120.0;
}

double mixTimeline_elapsedSecsByBeat (MixHandle, double beat)
{
    return beat * 0.5;
}

namespace
{
// A 600 × 40 canvas at (100, 100) in its window, the ruler over its top 20 px at 10 px a beat,
// its marker at beat 20 (x 200). Every build makes the strip afresh from the kept hover, as
// the editor's canvas does.
struct RulerHoverPointer : ::testing::Test
{
    RulerHoverPointer()
    {
        window.setGeometry (100, 100, 600, 40);
        canvas = new kit::LayerCanvas (toolkit::FrameClock::shared(), &window);
        canvas->setGeometry (0, 0, 600, 40);
        canvas->installEventFilter (&motions);
        canvas->setBuilder ([this] (const QRectF&) {
            editor::MixRulerStrip strip;
            strip.timeline = bridge::Handle<MixHandle> (reinterpret_cast<MixHandle> (std::uintptr_t (0x700)));
            strip.pixelsPerBeat = 10.0;
            strip.markerBeat = 20.0;
            strip.visibleBeats = 60.0;
            strip.rect = QRectF (0, 0, 600, 20);
            strip.hover = &hover;
            strip.rebuild = [this] { canvas->requestRebuild(); };
            return std::vector<kit::CanvasElement> { strip.element() };
        });
        window.show();
        EXPECT_TRUE (QTest::qWaitForWindowExposed (&window));
        // The first build comes with a frame: a motion before it would find no ruler to hover.
        EXPECT_TRUE (QTest::qWaitFor ([this] { return canvas->elementFor ("ruler.drag") != nullptr; }, 2000));
    }

    /** Moves the real pointer to local (`x`, 10) and waits for its motion. */
    bool pointerAt (int x)
    {
        const QPoint screen = canvas->mapToGlobal (QPoint (x, 10));
        QCursor::setPos (screen);
        return motions.arrives (screen);
    }

    /** Waits until the canvas has been rebuilt for the hover at `x` with the badge and cursor given. */
    bool shows (int x, bool badge, Qt::CursorShape cursor)
    {
        return QTest::qWaitFor ([&] { return hover && hover->x() == x && badgeShown() == badge && canvas->cursor().shape() == cursor; }, 2000);
    }

    bool badgeShown() const
    {
        const auto* ruler = canvas->elementFor ("ruler.drag");
        return ruler != nullptr && ! ruler->children.empty();
    }

    xvfbtest::MotionLog motions;
    QWidget window;
    kit::LayerCanvas* canvas = nullptr;
    std::optional<QPointF> hover;
};
} // namespace

TEST_F (RulerHoverPointer, NinePixelsFromTheMarkerTheCursorResizesElevenAwayTheTimeShows)
{
    const struct
    {
        int x;
        bool badge;
        Qt::CursorShape cursor;
    } cases[] = { { 400, true, Qt::ArrowCursor }, { 209, false, Qt::SizeHorCursor }, { 211, true, Qt::ArrowCursor },
                  { 191, false, Qt::SizeHorCursor }, { 189, true, Qt::ArrowCursor } };
    for (const auto& c : cases)
    {
        ASSERT_TRUE (pointerAt (c.x)) << c.x;
        EXPECT_TRUE (shows (c.x, c.badge, c.cursor)) << c.x << ": badge " << badgeShown() << ", cursor " << canvas->cursor().shape();
    }
    EXPECT_EQ (canvas->elementFor ("ruler.drag")->children.front().rect.topLeft(), QPointF (189, 0)) << "the badge at the pointer";

    // The pointer leaves the window: the hover goes, and the badge with it.
    QCursor::setPos (canvas->mapToGlobal (QPoint (300, 200)));
    EXPECT_TRUE (QTest::qWaitFor ([&] { return ! hover && ! badgeShown(); }, 2000));
}
