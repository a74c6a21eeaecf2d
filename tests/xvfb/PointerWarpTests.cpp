// The pointer as the program moves it on X11: the real pointer service and pointer-lock plug-in
// over the C interface's pointer functions, which this binary defines as the host does.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "plugin/PointerLockPlugin.h"
#include "ui/bridge/PlatformPointerService.h"
#include "tests/xvfb/MotionLog.h"
#include "ui/kit/HiddenPointerDragArea.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace
{
int hides = 0;
int shows = 0;
std::vector<QPoint> warps;
} // namespace

// The host's pointer: Qt's cursor, a warp rounded to whole pixels, hiding by a blank override cursor.
MousePosition getMousePosition()
{
    const QPoint at = QCursor::pos();
    return { static_cast<float> (at.x()), static_cast<float> (at.y()) };
}

void setMousePosition (float x, float y)
{
    warps.emplace_back (qRound (x), qRound (y));
    QCursor::setPos (warps.back());
}

void hideCursor()
{
    ++hides;
    QGuiApplication::setOverrideCursor (QCursor (Qt::BlankCursor));
}

void unhideCursor()
{
    ++shows;
    QGuiApplication::restoreOverrideCursor();
}

namespace
{
// A 300 × 100 area at (100, 100) in a window at (100, 100), the value moved by every update the
// area accepts and its marker at 150 + value / 20 (local x). The hand moves the real X pointer;
// the area's warps move it too. Every motion is awaited before the next, so none are merged.
struct PointerWarp : ::testing::Test
{
    PointerWarp()
    {
        hides = shows = 0;
        warps.clear();
        PointerLockPlugin::registerWithRegistrar (registry.registrarForPlugin ("PointerLockPlugin"));

        kit::HiddenPointerDragArea::Settings settings;
        settings.onUpdate = [this] (const kit::HiddenPointerDragArea::Update& u) {
            deltas.push_back (u.delta);
            value += u.delta;
        };
        settings.pointerX = [this] { return 150.0 + value.x() / 20.0; };
        window.setGeometry (100, 100, 500, 300);
        area = new kit::HiddenPointerDragArea (pointer, std::move (settings), &window);
        area->setGeometry (100, 100, 300, 100);
        // Without a button really held, X reports plain motion: tracking lets it reach the area.
        area->setMouseTracking (true);
        area->installEventFilter (&motions);
        window.show();
        EXPECT_TRUE (QTest::qWaitForWindowExposed (&window));
    }

    bool handMovesTo (QPoint screen)
    {
        const auto warpsBefore = warps.size();
        QCursor::setPos (screen);
        if (! motions.arrives (screen))
            return false;
        // The area may have warped on that motion: its own motion comes next.
        return warps.size() == warpsBefore || motions.arrives (warps.back());
    }

    toolkit::PluginRegistry registry;
    bridge::PlatformPointerService pointer { registry.messenger() };
    xvfbtest::MotionLog motions;   // each real motion over the area
    QWidget window;
    kit::HiddenPointerDragArea* area = nullptr;
    std::vector<QPointF> deltas;
    QPointF value;
};

TEST_F (PointerWarp, ADragFarPastTheEdgeKeepsChangingTheValueAndEndsOnTheMarker)
{
    struct Case
    {
        QPoint step;
        int leastWarps;
    };
    for (const Case& c : { Case { { 10, 0 }, 12 }, Case { { -10, 0 }, 12 }, Case { { 0, 10 }, 40 } })
    {
        hides = shows = 0;
        warps.clear();
        deltas.clear();
        value = {};
        const QPoint centre = area->mapToGlobal (QPoint (150, 50));
        ASSERT_TRUE (handMovesTo (centre));

        QTest::mousePress (area, Qt::LeftButton, {}, QPoint (150, 50));
        ASSERT_TRUE (area->isDragging());
        area->grabMouse(); // as the held button's implicit grab does, past the input-blocking layer
        ASSERT_NE (QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ (QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);

        for (int i = 0; i < 200; ++i) // 2000 px of hand movement
            ASSERT_TRUE (handMovesTo (QCursor::pos() + c.step)) << "step " << i;
        area->releaseMouse();
        QTest::mouseRelease (area, Qt::LeftButton, {}, area->mapFromGlobal (QCursor::pos()));

        EXPECT_GE (int (warps.size()), c.leastWarps) << "the pointer was kept inside the area";
        EXPECT_TRUE (std::all_of (deltas.begin(), deltas.end(), [&] (QPointF d) { return d == QPointF (c.step); }))
            << "every accepted update is the hand's own step: no warp motion counted, no jump back";
        EXPECT_EQ (value, QPointF (c.step * 200));

        const QPoint marker = area->mapToGlobal (QPoint (qRound (150.0 + value.x() / 20.0), 50));
        EXPECT_EQ (QCursor::pos(), marker) << "back on the marker's x, at the height where the drag began";
        EXPECT_EQ (QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ (hides, 1);
        EXPECT_EQ (shows, 1);
    }
}

TEST (PointerLockPluginTests, HidesAndShowsThroughTheEngineAndAnswersOnce)
{
    struct Case
    {
        const char* method;
        toolkit::MethodResult::Kind answer;
        int hides;
        int shows;
    };
    using Kind = toolkit::MethodResult::Kind;
    for (const Case& c : { Case { "hidePointer", Kind::success, 1, 0 }, Case { "showPointer", Kind::success, 0, 1 },
                           Case { "lockPointer", Kind::notImplemented, 0, 0 } })
    {
        hides = shows = 0;
        toolkit::PluginRegistry registry;
        PointerLockPlugin::registerWithRegistrar (registry.registrarForPlugin ("PointerLockPlugin"));
        const auto result = registry.messenger().invoke (bridge::PlatformPointerService::channelName, { c.method, {} });
        EXPECT_EQ (result.kind(), c.answer) << c.method;
        EXPECT_EQ (result.answerCount(), 1) << c.method;
        EXPECT_EQ (hides, c.hides) << c.method;
        EXPECT_EQ (shows, c.shows) << c.method;
        if (c.hides != 0)
            QGuiApplication::restoreOverrideCursor();
    }
}
} // namespace
