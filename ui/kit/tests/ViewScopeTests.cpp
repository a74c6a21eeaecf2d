/*
 * Checks what a scope acquires, releases and keeps over its life. A binding joins a slot name, a
 * stage and a source address with an acquire function that returns its own release. Two recording
 * helpers make such bindings, and the tests read the records after building, reconfiguring, ending
 * or destroying a scope. The last test uses the real drag registry with a rendered list and waits
 * for actual scrolling.
 */
#include "ui/kit/DragAutoScrollRegistry.h"
#include "ui/kit/ViewScope.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QScrollBar>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Stage = kit::ViewScope::Stage;

// Records every acquire and release by slot name, so order and counts can be read back.
struct Journal
{
    std::vector<std::string> events;

    // The functions keep the journal's address, so it must be declared before the scope and
    // outlive it: the scope's destructor still writes release events. A binding made without a
    // source has a null address, which is equal at each reconfigure, so the slot counts as
    // unchanged.
    kit::ViewScope::Binding binding (std::string slot, Stage stage, const void* source = nullptr)
    {
        return { slot, stage, source, [this, slot]() -> kit::ViewScope::Release
                 {
                     events.push_back ("+" + slot);
                     return [this, slot] { events.push_back ("-" + slot); };
                 } };
    }
};

// A stand-in for the drag auto-scroll registry: the key a list holds and the area the pointer
// is over, which the list must clear when it ends under a drag.
struct ScrollRegistry
{
    std::string key;
    const void* area = nullptr;
    const void* target = nullptr;
    bool timerRunning = false;
    int removals = 0;

    kit::ViewScope::Binding binding (const void* listArea)
    {
        return { "scroll", Stage::scrollAreas, listArea, [this, listArea]() -> kit::ViewScope::Release
                 {
                     key = "music_library";
                     area = listArea;
                     return [this, listArea]
                     {
                         ++removals;
                         key.clear();
                         area = nullptr;
                         // A drag aimed at another area keeps its target and timer; only one aimed
                         // at this list is stopped.
                         if (target == listArea)
                         {
                             target = nullptr;
                             timerRunning = false;
                         }
                     };
                 } };
    }
};
} // namespace

TEST (ViewScope, EndReleasesStageByStageWhateverTheOrderOfAcquiring)
{
    Journal journal;
    {
        kit::ViewScope scope ({ journal.binding ("settings", Stage::settings),
                                journal.binding ("timer", Stage::timers),
                                journal.binding ("backRef", Stage::backReferences),
                                journal.binding ("scroll", Stage::scrollAreas),
                                journal.binding ("subscription", Stage::subscriptions),
                                journal.binding ("listener", Stage::listeners),
                                journal.binding ("controller", Stage::controllers) });
        // Drops the acquire events, so that only the releases made by the destructor are compared.
        journal.events.clear();
    }
    // Settings is listed first and released last: the stage decides the order, not the position in
    // the list.
    EXPECT_EQ (journal.events, (std::vector<std::string> { "-listener", "-subscription", "-scroll", "-backRef",
                                                           "-timer", "-controller", "-settings" }));
}

TEST (ViewScope, ReconfigureMovesOnlyTheSlotsWhoseSourceChanged)
{
    Journal journal;
    // Only the addresses of these variables matter; they serve as source identities and their
    // values are not read.
    int mixA = 0, mixB = 0, service = 0;
    kit::ViewScope scope ({ journal.binding ("mix", Stage::subscriptions, &mixA),
                            journal.binding ("service", Stage::listeners, &service),
                            journal.binding ("timer", Stage::timers),
                            journal.binding ("old", Stage::listeners, &mixA) });
    journal.events.clear();

    // Four cases in one call: "mix" changes its source, "service" and "timer" stay as they are,
    // "new" is added and "old" is no longer listed. The dropped slot is expected to go last, after
    // the new one is acquired.
    scope.reconfigure ({ journal.binding ("mix", Stage::subscriptions, &mixB),
                         journal.binding ("service", Stage::listeners, &service),
                         journal.binding ("timer", Stage::timers),
                         journal.binding ("new", Stage::listeners, &mixB) });

    // The moved slot lets go of the old source before it takes the new one.
    EXPECT_EQ (journal.events, (std::vector<std::string> { "-mix", "+mix", "+new", "-old" }));
    EXPECT_TRUE (scope.holds ("service"));
    EXPECT_FALSE (scope.holds ("old"));

    // Fresh binding objects with the same names and sources must cause no event, since slots are
    // compared by source and not by their functions.
    journal.events.clear();
    scope.reconfigure ({ journal.binding ("mix", Stage::subscriptions, &mixB),
                         journal.binding ("service", Stage::listeners, &service),
                         journal.binding ("timer", Stage::timers),
                         journal.binding ("new", Stage::listeners, &mixB) });
    EXPECT_TRUE (journal.events.empty());
}

TEST (ViewScope, TheSameNotifierKeepsItsListeningAndANewOneTakesIt)
{
    kit::Notifier first, second;
    int heard = 0;
    const auto config = [&] (kit::Notifier& source)
    { return kit::ViewScope::Config { kit::ViewScope::listening ("source", source, [&] { ++heard; }) }; };

    kit::ViewScope scope (config (first));
    first.notify();
    scope.reconfigure (config (first));
    first.notify();
    // One for each notify. A total of 3 would mean that the second configuration listened in
    // addition to the first.
    EXPECT_EQ (heard, 2);
    EXPECT_EQ (first.listenerCount(), 1u);

    scope.reconfigure (config (second));
    first.notify();
    second.notify();
    // Only the notify from `second` adds to the count, 2 + 1 = 3; a 4 would mean that `first` was
    // still heard.
    EXPECT_EQ (heard, 3);
    EXPECT_EQ (first.listenerCount(), 0u);

    scope.end();
    EXPECT_EQ (second.listenerCount(), 0u);
}

TEST (ViewScope, ScrollAreasLeaveAtReconfigureAndReturnOnlyWhenRegisteredAgain)
{
    ScrollRegistry registry;
    int list = 0;
    kit::ViewScope scope ({ registry.binding (&list) });
    EXPECT_EQ (registry.key, "music_library");

    // The source is the same list, yet the slot is released and not taken again, unlike an
    // unchanged slot of the stages tested above.
    scope.reconfigure ({ registry.binding (&list) });
    EXPECT_TRUE (registry.key.empty());
    EXPECT_FALSE (scope.holds ("scroll"));

    scope.registerScrollAreas();
    EXPECT_EQ (registry.key, "music_library");
    // The one removal is that of the reconfigure; registering again releases nothing.
    EXPECT_EQ (registry.removals, 1);
}

TEST (ViewScope, AListEndedUnderADragLeavesNoTargetOrTimerAndUnregistersOnce)
{
    ScrollRegistry registry;
    int list = 0;
    auto scope = std::make_unique<kit::ViewScope> (kit::ViewScope::Config { registry.binding (&list) });
    // Puts the registry in the state of a drag over this list, which the release has to clear.
    registry.target = &list;
    registry.timerRunning = true;

    // Once ended, the scope must stay inert. An acquire by one of the later calls would fill the
    // key again, and a second release would bring `removals` to 2.
    scope->end();
    scope->end();
    scope->reconfigure ({ registry.binding (&list) });
    scope->registerScrollAreas();
    scope.reset();

    EXPECT_EQ (registry.target, nullptr);
    EXPECT_FALSE (registry.timerRunning);
    EXPECT_TRUE (registry.key.empty());
    EXPECT_EQ (registry.removals, 1);
}

TEST (ViewScope, ASongListEndedUnderADragStopsItsAutoScroll)
{
    QListWidget list;
    for (int i = 0; i < 200; ++i)
        list.addItem (QString::number (i));
    uitest::UiTestApp::render (list, { 200, 120 });

    // The view and the registry come before the scope because its release refers to both. If the
    // ASSERT below returns early, the scope is destroyed first, while they still exist.
    QObject view;
    kit::DragAutoScrollRegistry registry;
    auto scope = std::make_unique<kit::ViewScope> (kit::ViewScope::Config {
        { "scroll", Stage::scrollAreas, &list, [&]() -> kit::ViewScope::Release
          {
              registry.registerArea ("music_library", view, list, kit::EdgeAutoScroller::Direction::down);
              return [&] { registry.unregisterArea ("music_library", view); };
          } } });

    // A row dragged over the list's bottom edge.
    const QRect shown (list.viewport()->mapToGlobal (QPoint (0, 0)), list.viewport()->size());
    // The dragged rectangle starts 10 above the bottom edge and is 30 high, so it reaches about 20
    // past it, although the point given with it is the centre.
    registry.dragMoved (shown.center(), QRectF (shown.left(), shown.bottom() - 10, 100, 30));
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return list.verticalScrollBar()->value() > 0; }));

    scope.reset();
    EXPECT_EQ (registry.activeScroller(), nullptr);
    EXPECT_EQ (registry.areaFor ("music_library"), nullptr);
    const int stoppedAt = list.verticalScrollBar()->value();
    // This wait is meant to time out: one change of the scroll value within 350 ms would make it
    // true and fail the test.
    EXPECT_FALSE (uitest::UiTestApp::waitUntil ([&] { return list.verticalScrollBar()->value() != stoppedAt; },
                                                std::chrono::milliseconds (350)));
    registry.dragEnded();
}
