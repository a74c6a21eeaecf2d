/*
 * Checks the order of delivery and the lifetime rules of a notifier whose listeners change it
 * while it is telling them, then that a value built on the same kind of listening stays silent
 * when set to what it already holds. The listeners write into locals, which the assertions read
 * after each round.
 */
#include "ui/kit/Notifier.h"
#include "ui/kit/Value.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

TEST (KitNotifier, ListenersAreToldInOrderAndMayLeaveOrEndTheNotifierMidNotice)
{
    std::vector<std::string> told;
    auto notifier = std::make_unique<kit::Notifier>();
    // Declared ahead of the first listener, which resets one of them and fills another by
    // reference.
    kit::Listening second, third, added;

    auto first = notifier->listen ([&] {
        told.push_back ("first");
        second.reset();   // removed before its turn: not called
        added = notifier->listen ([&] { told.push_back ("added"); });
    });
    second = notifier->listen ([&] { told.push_back ("second"); });
    third = notifier->listen ([&] {
        told.push_back ("third");
        third.reset();    // removes itself while running
    });

    notifier->notify();
    EXPECT_EQ (told, (std::vector<std::string> { "first", "third" }));   // one added mid-notice waits

    told.clear();
    first.reset();
    notifier->notify();
    EXPECT_EQ (told, (std::vector<std::string> { "added" }));
    EXPECT_EQ (notifier->listenerCount(), 1u);

    // A listener may end the notifier; its listenings then outlive it harmlessly.
    auto ending = notifier->listen ([&] { notifier.reset(); });
    notifier->notify();
    EXPECT_EQ (notifier, nullptr);
    EXPECT_FALSE (added.active());
    added.reset();
    ending.reset();
}

TEST (KitNotifier, AValueTellsOnlyWhenItChanges)
{
    kit::Value<double> zoom (1.0);
    int told = 0;
    auto listening = zoom.listen ([&] { ++told; });
    zoom.set (1.0);
    zoom.set (2.5);
    zoom.set (2.5);
    // Three sets but one change: 1.0 equals the starting value and the second 2.5 repeats the
    // first.
    EXPECT_EQ (told, 1);
    EXPECT_EQ (zoom.get(), 2.5);
}
