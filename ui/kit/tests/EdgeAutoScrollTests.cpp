#include "ui/kit/DragAutoScrollRegistry.h"
#include "ui/kit/EdgeAutoScroller.h"
#include "ui/testing/UiTestApp.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

namespace
{
using kit::DragAutoScrollRegistry;
using kit::EdgeAutoScroller;
using Direction = EdgeAutoScroller::Direction;
using namespace std::chrono_literals;

// A 200 × 300 list over 3000 pixels of content, shown offscreen.
std::unique_ptr<QScrollArea> makeList (QPoint at = { 0, 0 })
{
    auto list = std::make_unique<QScrollArea>();
    list->setFrameShape (QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy (Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy (Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setFixedSize (200, 3000);
    list->setWidget (content);
    list->setGeometry (QRect (at, QSize (200, 300)));
    list->show();
    uitest::UiTestApp::processEvents();
    return list;
}

QRect shownRect (QScrollArea& list) { return { list.viewport()->mapToGlobal (QPoint (0, 0)), list.viewport()->size() }; }

// A dragged row 20 pixels high whose bottom edge lies `past` pixels beyond the list's bottom.
QRectF rowPastBottom (QScrollArea& list, double past)
{
    const auto shown = shownRect (list);
    const double bottom = shown.top() + shown.height() + past;
    return { double (shown.left()), bottom - 20.0, 100.0, 20.0 };
}

int position (QScrollArea& list) { return list.verticalScrollBar()->value(); }

// Waits a while to show that nothing moves any more.
bool staysAt (QScrollArea& list, int value)
{
    return ! uitest::UiTestApp::waitUntil ([&] { return position (list) != value; }, 150ms);
}
} // namespace

TEST (EdgeAutoScroller, AStepMovesAtMost20PixelsWhileTheRectangleIsInA50PixelBand)
{
    struct Case
    {
        const char* what;
        Direction direction;
        double targetStart, targetEnd, position;
        std::optional<double> expected;
    };
    // The list shows 100 to 400 of the window; it scrolls from 0 to 1000.
    const Case cases[] = {
        { "10 into the start band", Direction::down, 90, 110, 200, 190 },
        { "40 into the start band: 20 at most", Direction::down, 60, 80, 200, 180 },
        { "the band's outer edge still counts", Direction::down, 50, 70, 200, 180 },
        { "51 past the start edge: nothing", Direction::down, 49, 69, 200, std::nullopt },
        { "inside the list: nothing", Direction::down, 100, 120, 200, std::nullopt },
        { "10 into the end band", Direction::down, 390, 410, 200, 210 },
        { "45 into the end band", Direction::down, 425, 445, 200, 220 },
        { "50 past the end edge: nothing", Direction::down, 430, 450, 200, std::nullopt },
        { "at the minimum, the start band does nothing", Direction::down, 90, 110, 0, std::nullopt },
        { "near the maximum, the step stops there", Direction::down, 420, 440, 995, 1000 },
        { "at the maximum, the end band does nothing", Direction::right, 420, 440, 1000, std::nullopt },
        { "laid out upwards, the end band scrolls back", Direction::up, 390, 410, 200, 190 },
        { "laid out upwards, the start band scrolls on", Direction::up, 60, 80, 200, 220 },
        { "laid out leftwards, at the minimum the end band does nothing", Direction::left, 390, 410, 0, std::nullopt },
        { "a tall rectangle across both bands takes the first test", Direction::down, 90, 410, 200, 190 },
    };
    for (const auto& c : cases)
    {
        const EdgeAutoScroller::Geometry geometry { 100, 400, c.targetStart, c.targetEnd, c.position, 0, 1000 };
        EXPECT_EQ (EdgeAutoScroller::nextPosition (c.direction, geometry), c.expected) << c.what;
    }
}

TEST (EdgeAutoScroller, AStepTakesRound1000OverTheSpeedMilliseconds)
{
    auto list = makeList();
    const std::pair<double, int> cases[] = { { 70, 14 }, { 100, 10 }, { 0, 14 }, { -5, 14 } };
    for (const auto& [speed, expected] : cases)
        EXPECT_EQ (EdgeAutoScroller (*list, Direction::down, {}, speed).stepDurationMs(), expected) << speed;
}

// The dragged rectangle is kept relative to the scroll origin: while it rests, each step moves
// the shown part on over it, so the list scrolls by the overflow and then rests, wherever it
// started; and it never passes its end.
TEST (EdgeAutoScroller, ARestingDragScrollsByItsOverflowAndThenRests)
{
    struct Case
    {
        const char* what;
        Direction direction;
        int from;
        int to;
        int steps;
    };
    const Case cases[] = {
        { "at the origin: 20, then 10", Direction::down, 0, 30, 2 },
        { "scrolled away from the origin: the same", Direction::down, 1200, 1230, 2 },
        { "20 before the end: one step to the end", Direction::down, 2680, 2700, 1 },
        // Laid out upwards, the end band scrolls back towards the origin.
        { "laid out upwards: back by the overflow", Direction::up, 1200, 1170, 2 },
    };
    for (const auto& c : cases)
    {
        auto list = makeList();
        ASSERT_EQ (list->verticalScrollBar()->maximum(), 2700);
        list->verticalScrollBar()->setValue (c.from);
        int steps = 0;
        EdgeAutoScroller scroller (*list, c.direction, [&] { ++steps; });
        scroller.start (rowPastBottom (*list, 30));
        EXPECT_TRUE (scroller.isScrolling()) << c.what;
        ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return ! scroller.isScrolling(); })) << c.what;
        EXPECT_EQ (position (*list), c.to) << c.what;
        EXPECT_EQ (steps, c.steps) << c.what;
        EXPECT_TRUE (staysAt (*list, c.to)) << c.what;
    }
}

TEST (EdgeAutoScroller, UnderAPixelToGoNothingRuns)
{
    auto list = makeList();
    list->verticalScrollBar()->setValue (100);
    int steps = 0;
    EdgeAutoScroller scroller (*list, Direction::down, [&] { ++steps; });
    scroller.start (rowPastBottom (*list, 0.5));
    EXPECT_FALSE (scroller.isScrolling());
    EXPECT_TRUE (staysAt (*list, 100));
    EXPECT_EQ (steps, 0);
}

TEST (EdgeAutoScroller, ScrollingEndsAfterTheDropAndWhenTheListIsDestroyed)
{
    {
        auto list = makeList();
        EdgeAutoScroller scroller (*list, Direction::down);
        scroller.start (rowPastBottom (*list, 30));
        ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return position (*list) >= 20; }));
        scroller.stop();
        ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return ! scroller.isScrolling(); }));
        const int dropped = position (*list);
        EXPECT_TRUE (staysAt (*list, dropped));
        scroller.start (rowPastBottom (*list, 30)); // a late move after the drop starts nothing
        EXPECT_FALSE (scroller.isScrolling());
        EXPECT_LT (dropped, 200);
    }
    {
        auto list = makeList();
        int steps = 0;
        EdgeAutoScroller scroller (*list, Direction::down, [&] { ++steps; });
        scroller.start (rowPastBottom (*list, 30));
        ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return steps >= 1; }));
        list.reset();
        EXPECT_TRUE (uitest::UiTestApp::waitUntil ([&] { return ! scroller.isScrolling(); }));
        const int stepsAtDestruction = steps;
        uitest::UiTestApp::waitUntil ([] { return false; }, 60ms);
        EXPECT_LE (steps, stepsAtDestruction);
    }
}

TEST (DragAutoScrollRegistry, AViewRemovesOnlyItsOwnEntryAndAnEndedOwnerFreesTheKey)
{
    auto listA = makeList();
    auto listB = makeList();
    DragAutoScrollRegistry registry;
    auto viewA = std::make_unique<QObject>();
    QObject viewB;

    EXPECT_TRUE (registry.registerArea ("library", *viewA, *listA, Direction::down));
    // A second view under a live holder waits behind it.
    EXPECT_FALSE (registry.registerArea ("library", viewB, *listB, Direction::down));
    EXPECT_EQ (registry.areaFor ("library"), listA.get());
    // Registering again replaces the owner's own entry, without queueing twice.
    EXPECT_TRUE (registry.registerArea ("library", *viewA, *listA, Direction::down));

    // The waiting view's teardown leaves the holder alone.
    registry.unregisterArea ("library", viewB);
    EXPECT_EQ (registry.areaFor ("library"), listA.get());
    EXPECT_FALSE (registry.registerArea ("library", viewB, *listB, Direction::down));

    // The holder ends without unregistering: the waiting list takes over, and the old view's
    // late removal (by a new object at the same key) does not touch it.
    viewA.reset();
    EXPECT_EQ (registry.areaFor ("library"), listB.get());
    QObject lateOwner;
    registry.unregisterArea ("library", lateOwner);
    EXPECT_EQ (registry.areaFor ("library"), listB.get());

    registry.unregisterArea ("library", viewB);
    registry.unregisterArea ("library", viewB); // a second removal does nothing
    EXPECT_EQ (registry.areaFor ("library"), nullptr);
    EXPECT_TRUE (registry.registerArea ("library", viewB, *listB, Direction::down));

    // A destroyed list frees the key as its owner's end does.
    listB.reset();
    EXPECT_EQ (registry.areaFor ("library"), nullptr);
}

TEST (DragAutoScrollRegistry, TheDragFeedsTheListUnderThePointerUntilItEnds)
{
    auto library = makeList ({ 0, 0 });
    auto decks = makeList ({ 300, 0 });
    DragAutoScrollRegistry registry;
    QObject libraryView;
    QObject decksView;
    int scrolled = 0;
    registry.registerArea ("library", libraryView, *library, Direction::down, [&] { ++scrolled; });
    registry.registerArea ("decks", decksView, *decks, Direction::down);

    const auto overLibrary = shownRect (*library).center();
    registry.dragMoved (overLibrary, rowPastBottom (*library, 30));
    EXPECT_TRUE (registry.isTicking());
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return position (*library) >= 40; }));
    EXPECT_GT (scrolled, 0);
    EXPECT_EQ (position (*decks), 0);

    registry.dragEnded();
    EXPECT_FALSE (registry.isTicking());
    EXPECT_EQ (registry.activeScroller(), nullptr);
    EXPECT_TRUE (staysAt (*library, position (*library)));

    // Moving onto the other list drops the first list's scroller.
    registry.dragMoved (shownRect (*decks).center(), rowPastBottom (*decks, 30));
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return position (*decks) >= 20; }));
    const int libraryAt = position (*library);
    EXPECT_TRUE (staysAt (*library, libraryAt));
    registry.dragEnded();
}

TEST (DragAutoScrollRegistry, AListReplacingALiveOneKeepsAutoScroll)
{
    auto oldList = makeList();
    auto oldView = std::make_unique<QObject>();
    DragAutoScrollRegistry registry;
    registry.registerArea ("decks", *oldView, *oldList, Direction::down);

    // The new view starts before the old one's teardown has run.
    auto newList = makeList();
    QObject newView;
    registry.registerArea ("decks", newView, *newList, Direction::down);
    registry.unregisterArea ("decks", *oldView);
    oldView.reset();
    oldList.reset();

    registry.dragMoved (shownRect (*newList).center(), rowPastBottom (*newList, 30));
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([&] { return position (*newList) >= 20; }));
    registry.dragEnded();
}

TEST (DragAutoScrollRegistry, AListDestroyedDuringTheDragIsDroppedAndNeverTouched)
{
    auto list = makeList();
    QObject view;
    DragAutoScrollRegistry registry;
    registry.registerArea ("library", view, *list, Direction::down);
    registry.dragMoved (shownRect (*list).center(), rowPastBottom (*list, 30));
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return position (*list) >= 20; }));
    const QPoint pointer = shownRect (*list).center();
    list.reset();
    // The next tick finds no list under the pointer and drops the scroller.
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([&] { return registry.activeScroller() == nullptr; }));
    registry.dragMoved (pointer, QRectF (pointer, QSizeF (10, 10)));
    EXPECT_EQ (registry.activeScroller(), nullptr);
    registry.dragEnded();
    EXPECT_FALSE (registry.isTicking());
}
