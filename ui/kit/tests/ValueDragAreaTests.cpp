/*
 * Tests two ways of dragging: an area that hides the pointer and warps it back to the centre near
 * an edge, and a region that tells clicks from drags. The area talks to a fake pointer service
 * whose recorded calls show the order of hide, warp and show. Most tests call begin, update and
 * end or cancel directly; one sends real mouse events instead. Pointer calls, handler events and
 * horizontal deltas are recorded apart, so each test can compare whole sequences. The region is
 * tested with events that carry set timestamps, so nothing depends on real time.
 */
#include "ui/kit/HiddenPointerDragArea.h"
#include "ui/kit/PointerDragRegion.h"
#include "ui/testing/FakePointerService.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A 120 × 60 area whose drag starts at its centre, with the pointer at (500, 300) on screen:
// local-to-screen offset (440, 270), so the area's centre is (500, 300) on screen too.
struct DragAreaFixture : ::testing::Test
{
    DragAreaFixture()
    {
        uitest::UiTestApp::instance();
        window.resize (300, 200);
        // The window owns the area as its parent, so the fixture holds only a plain pointer and
        // deletes nothing itself.
        area = new kit::HiddenPointerDragArea (pointer, settings(), &window);
        area->setGeometry (10, 10, 120, 60);
        pointer.moveTo ({ 500, 300 });
    }

    kit::HiddenPointerDragArea::Settings settings()
    {
        kit::HiddenPointerDragArea::Settings s;
        s.onStart = [this] (QPointF) { events.push_back ("start"); };
        // Only the horizontal part is recorded, so a purely vertical update shows up as 0.
        s.onUpdate = [this] (const kit::HiddenPointerDragArea::Update& u) { deltas.push_back (u.delta.x()); };
        s.onEnd = [this] { events.push_back ("end"); };
        s.onCancel = [this] { events.push_back ("cancel"); };
        s.pointerX = [this] { return markerX; };
        return s;
    }

    // Declared before the window and so destroyed after it. The window takes the area with it, and
    // an area deleted in mid-drag still calls this service.
    uitest::FakePointerService pointer;
    QWidget window;
    kit::HiddenPointerDragArea* area = nullptr;
    std::vector<std::string> events;
    std::vector<double> deltas;
    // In the area's own coordinates: with the offset of 440, x 25 is 465 on screen.
    double markerX = 25.0;
};

TEST_F (DragAreaFixture, JumpsBackToTheCentreOnlyWithinFivePixelsOfAnEdge)
{
    struct Case
    {
        QPointF at;
        QPointF delta;
        bool jumps;
    };
    // The limit lies between 3 px, which jumps, and 6 px, which does not, at each of the four
    // sides tried: x 117 is 3 px from the right edge at 120, and y 54 is 6 px from the bottom at
    // 60.
    const std::vector<Case> cases {
        { { 3, 30 }, { -1, 0 }, true },   { { 6, 30 }, { -1, 0 }, false },  { { 117, 30 }, { 1, 0 }, true },
        { { 114, 30 }, { 1, 0 }, false }, { { 60, 3 }, { 0, -1 }, true },   { { 60, 57 }, { 0, 1 }, true },
        { { 60, 54 }, { 0, 1 }, false },
    };
    for (const auto& c : cases)
    {
        // The cancel that ends each round records pointer calls as well, so they are cleared
        // before the next.
        pointer.calls.clear();
        // The start position fixes the local-to-screen offset, so it must be (500, 300) again for
        // the warp target to stay the same in each round.
        pointer.moveTo ({ 500, 300 });
        deltas.clear();
        area->beginDrag ({ 60, 30 });
        area->updateDrag (c.at, c.delta);
        const QStringList expected = c.jumps ? QStringList { "hide", "warp 500,300" } : QStringList { "hide" };
        EXPECT_EQ (pointer.calls, expected) << c.at.x() << "," << c.at.y();
        EXPECT_EQ (deltas.size(), 1u) << "the update that reaches the edge still counts";
        area->cancelDrag();
    }
}

TEST_F (DragAreaFixture, DropsOnlyTheMotionTheWarpItselfMakes)
{
    area->beginDrag ({ 60, 30 });
    area->updateDrag ({ 10, 30 }, { -2, 0 });
    // The jump goes from x 4 to 60, so the motion it causes is +56, exactly what the next update
    // brings. Counting that would undo the whole drag.
    area->updateDrag ({ 4, 30 }, { -6, 0 }); // jumps
    area->updateDrag ({ 60, 30 }, { 56, 0 }); // the warp's own motion: dropped
    area->updateDrag ({ 58, 30 }, { -2, 0 });
    area->updateDrag ({ 90, 30 }, { 32, 0 }); // a real fast move after that counts again
    EXPECT_EQ (deltas, (std::vector<double> { -2, -6, -2, 32 }));

    deltas.clear();
    // The drag goes on from above. This jump from y 58 to 30 will bring a motion of -28, which may
    // arrive after other moves: the 5 px one in between counts and does not use up the wait.
    area->updateDrag ({ 60, 58 }, { 0, 3 }); // vertical jump moving down
    area->updateDrag ({ 60, 50 }, { 5, 0 }); // small move, not the warp
    area->updateDrag ({ 60, 30 }, { 0, -28 });
    EXPECT_EQ (deltas, (std::vector<double> { 0, 5 }));
}

TEST_F (DragAreaFixture, ReleaseShowsThePointerAtTheMarkerAndTheStartHeight)
{
    area->beginDrag ({ 60, 30 });
    EXPECT_TRUE (area->isBlockingInput());
    area->updateDrag ({ 70, 40 }, { 10, 10 });
    area->endDrag();
    // The x comes from the marker, 440 + 25 = 465, and the y from the start, 300, although the
    // drag moved 10 px down. The warp comes before the show, so the pointer never appears at the
    // old place.
    EXPECT_EQ (pointer.calls, (QStringList { "hide", "warp 465,300", "show" }));
    EXPECT_EQ (events, (std::vector<std::string> { "start", "end" }));
    EXPECT_FALSE (area->isBlockingInput());
    EXPECT_FALSE (area->isDragging());
}

TEST_F (DragAreaFixture, ANonFiniteMarkerReturnsThePointerToItsStart)
{
    for (double bad : { std::nan (""), std::numeric_limits<double>::infinity() })
    {
        pointer.calls.clear();
        pointer.moveTo ({ 500, 300 });
        markerX = bad;
        area->beginDrag ({ 60, 30 });
        // Moves the pointer away from the start, so the expected 500,300 can only be the
        // remembered position and not the current one.
        pointer.moveTo ({ 480, 310 });
        area->endDrag();
        EXPECT_EQ (pointer.calls, (QStringList { "hide", "warp 500,300", "show" }));
    }
}

// Whichever of end and cancel comes first closes the drag; the second does nothing, so there is
// one closing event and one show.
TEST_F (DragAreaFixture, AnEndThenACancelShowsThePointerOnce)
{
    area->beginDrag ({ 60, 30 });
    area->endDrag();
    area->cancelDrag();
    EXPECT_EQ (pointer.calls.count ("show"), 1);
    EXPECT_EQ (events, (std::vector<std::string> { "start", "end" }));

    pointer.calls.clear();
    pointer.moveTo ({ 500, 300 });
    events.clear();
    area->beginDrag ({ 60, 30 });
    area->cancelDrag();
    area->endDrag();
    EXPECT_EQ (pointer.calls, (QStringList { "hide", "warp 465,300", "show" }));
    EXPECT_EQ (events, (std::vector<std::string> { "start", "cancel" }));
}

TEST_F (DragAreaFixture, DisposalMidDragRemovesTheLayerAndShowsThePointer)
{
    area->beginDrag ({ 60, 30 });
    ASSERT_TRUE (area->isBlockingInput());
    // Taken while the blocking layer exists, as that layer is a child of the window beside the
    // area.
    const int childrenWhileDragging = window.children().size();
    delete area;
    // The pointer returns to its start and not to the marker at 465: finding the marker would mean
    // calling back into the owner, which may already be half destroyed.
    EXPECT_EQ (pointer.calls, (QStringList { "hide", "warp 500,300", "show" }));
    EXPECT_EQ (events, (std::vector<std::string> { "start" })) << "no handler of a disposed owner runs";
    EXPECT_EQ (window.children().size(), childrenWhileDragging - 2) << "the area and its layer are gone";
}

TEST_F (DragAreaFixture, TakesMouseDragsButNotTouch)
{
    window.show();
    // A press from this device looks like a left click in all but its source, so the area has to
    // look at the device to refuse it.
    QPointingDevice touch ("touch", 99, QInputDevice::DeviceType::TouchScreen, QPointingDevice::PointerType::Finger,
                           QInputDevice::Capability::Position, 1, 0);
    QMouseEvent touchPress (QEvent::MouseButtonPress, { 60, 30 }, { 70, 40 }, { 500, 300 }, Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier, &touch);
    QApplication::sendEvent (area, &touchPress);
    EXPECT_FALSE (area->isDragging());

    // Without a device argument Qt takes the primary pointing device, so this press counts as a
    // mouse.
    QMouseEvent press (QEvent::MouseButtonPress, { 60, 30 }, { 70, 40 }, { 500, 300 }, Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent (area, &press);
    EXPECT_TRUE (area->isDragging());
    QMouseEvent release (QEvent::MouseButtonRelease, { 60, 30 }, { 70, 40 }, { 500, 300 }, Qt::LeftButton,
                         Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent (area, &release);
    EXPECT_FALSE (area->isDragging());
    EXPECT_EQ (pointer.calls.count ("show"), 1);
}

// Sets the timestamp by hand, which lets a case state its press-to-release time exactly. All three
// positions are the same point, as the region is not placed in a window.
void sendMouse (QWidget& target, QEvent::Type type, QPointF at, quint64 time)
{
    const auto buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event (type, at, at, at, Qt::LeftButton, buttons, Qt::NoModifier);
    event.setTimestamp (time);
    QApplication::sendEvent (&target, &event);
}

TEST (PointerDragRegionTests, TellsAClickFromADragByDistanceAndTime)
{
    uitest::UiTestApp::instance();
    struct Case
    {
        QPointF release;
        quint64 elapsed;
        bool click;
    };
    // One pixel within 300 ms is a click, 2 px or 500 ms is not. The last case moves 1.5 px on
    // each axis, about 2.12 px in all, so testing the axes one by one against 2 would wrongly
    // accept it.
    const std::vector<Case> cases {
        { { 11, 10 }, 300, true }, { { 10, 10 }, 0, true },    { { 12, 10 }, 300, false },
        { { 11, 10 }, 500, false }, { { 11.5, 11.5 }, 10, false },
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> log;
        std::vector<bool> builtActive;
        kit::PointerDragRegion::Settings s;
        // Runs once for the idle state, again on press and again on release, which gives the
        // false, true, false checked below. The region is the parent and so owns each widget
        // built.
        s.builder = [&builtActive] (QWidget* parent, bool active)
        {
            builtActive.push_back (active);
            return new QWidget (parent);
        };
        s.cursor = Qt::SizeVerCursor;
        s.onStart = [&log] (QMouseEvent&) { log.push_back ("start"); };
        s.onMove = [&log] (QMouseEvent&) { log.push_back ("move"); };
        s.onEnd = [&log] (QMouseEvent&) { log.push_back ("end"); };
        s.onRelease = [&log] (QMouseEvent&, bool isClick) { log.push_back (isClick ? "click" : "drag"); };
        kit::PointerDragRegion region (s);
        region.resize (40, 20);

        sendMouse (region, QEvent::MouseButtonPress, { 10, 10 }, 1000);
        EXPECT_TRUE (region.isActive());
        sendMouse (region, QEvent::MouseMove, c.release, 1000 + c.elapsed / 2);
        sendMouse (region, QEvent::MouseButtonRelease, c.release, 1000 + c.elapsed);
        const std::string verdict = c.click ? "click" : "drag";
        // A move is reported even if the press turns out to be a click, and the verdict comes
        // before "end".
        EXPECT_EQ (log, (std::vector<std::string> { "start", "move", verdict, "end" })) << c.release.x();
        EXPECT_EQ (builtActive, (std::vector<bool> { false, true, false }));
        EXPECT_FALSE (region.isDragging());
        EXPECT_EQ (region.cursor().shape(), Qt::SizeVerCursor);
    }
    // The release time is earlier than the press here. An unsigned 600 - 800 would wrap to a huge
    // number, so the distance of 200 has to be taken without regard to order.
    EXPECT_TRUE (kit::PointerDragRegion::isClick ({ 0, 0 }, 800, { 1, 0 }, 600)) << "time measured either way";
}
} // namespace
