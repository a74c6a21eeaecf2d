/*
 * Drives the playhead notifier and the song-end watcher with hand-fed state, so no real time
 * passes. A subscription brings a ticker into being, the play flag decides whether it runs, and
 * each frame stepped on the manual clock tells the subscribers once. The flag is read through a
 * callback, so a test changes it first and then calls playStateChanged() to have it noticed. The
 * watcher tests feed position and length the same way and announce changes through two notifiers.
 */
#include "ui/bridge/PlayheadTickNotifier.h"
#include "ui/bridge/SongEndWatcher.h"
#include "ui/kit/Notifier.h"
#include "ui/testing/ManualFrameClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace
{
using bridge::PlayheadTickNotifier;
using bridge::SongEndWatcher;

class PlayheadTicks : public ::testing::Test
{
protected:
    uitest::ManualFrameClock clock;
    bool playing = false;
    // Declared last and so destroyed first: its callback reads playing through this, and its
    // tickers come from clock.
    PlayheadTickNotifier ticks { [this] { return playing; }, clock.clock() };
};

TEST_F (PlayheadTicks, ATickerExistsOnlyWhileSomeoneSubscribes)
{
    EXPECT_FALSE (ticks.hasTicker()) << "no subscriber, no ticker";
    playing = true;
    ticks.playStateChanged();
    EXPECT_FALSE (ticks.hasTicker()) << "a play-state notice alone makes none";

    int firstTicks = 0;
    int secondTicks = 0;
    auto first = ticks.subscribe ([&] { ++firstTicks; });
    EXPECT_TRUE (ticks.isTicking()) << "the first subscriber while playing starts it at once";
    clock.frames (2);
    EXPECT_EQ (firstTicks, 2);

    auto second = ticks.subscribe ([&] { ++secondTicks; });
    clock.frame();
    EXPECT_EQ (firstTicks, 3);
    EXPECT_EQ (secondTicks, 1);

    first.reset();
    EXPECT_TRUE (ticks.isTicking()) << "one subscriber is left";
    second.reset();
    EXPECT_FALSE (ticks.hasTicker()) << "the last one drops it";
    // Asks the clock as well as the notifier, so a ticker dropped by one but still running on the
    // other would show.
    EXPECT_EQ (clock.runningTickers(), 0);
    clock.frame();
    EXPECT_EQ (secondTicks, 1);
}

TEST_F (PlayheadTicks, WhileStoppedTheTickerIsMadeButStartsWithPlayback)
{
    int told = 0;
    auto subscription = ticks.subscribe ([&] { ++told; });
    EXPECT_TRUE (ticks.hasTicker());
    EXPECT_FALSE (ticks.isTicking());
    clock.frames (3);
    EXPECT_EQ (told, 0) << "nothing polls while stopped";

    playing = true;
    ticks.playStateChanged();
    EXPECT_TRUE (ticks.isTicking());
    EXPECT_EQ (told, 1) << "the play-state notice itself is told once";
    clock.frames (2);
    EXPECT_EQ (told, 3);

    // The stop notice is told too, which takes told from 3 to 4; the two frames after it add
    // nothing.
    playing = false;
    ticks.playStateChanged();
    EXPECT_FALSE (ticks.isTicking());
    clock.frames (2);
    EXPECT_EQ (told, 4);
}

TEST_F (PlayheadTicks, ASubscriberEndingInsideItsTickIsSafeAndResubscribingWorks)
{
    playing = true;
    // The callback has to reach its own subscription, which exists only after subscribe() returns,
    // so an empty optional is declared first and filled by the assignment.
    std::optional<PlayheadTickNotifier::Subscription> subscription;
    int told = 0;
    subscription = ticks.subscribe ([&] {
        ++told;
        subscription->reset();
    });
    clock.frame();
    EXPECT_EQ (told, 1);
    EXPECT_FALSE (ticks.hasTicker());

    auto again = ticks.subscribe ([&] { ++told; });
    clock.frame();
    EXPECT_EQ (told, 2);
}

TEST (SongEnd, ASongEndsOnlyWithAKnownLengthAboveZero)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double position;
        double length;
        bool ended;
    };
    // The end itself counts (180 of 180), and so does a position past it. A zero, negative, NaN or
    // infinite length never ends, nor does a NaN position.
    const Case cases[] = {
        { 180.0, 180.0, true },  { 181.0, 180.0, true }, { 179.9, 180.0, false },
        { 0.0, 0.0, false },     { 3.0, 0.0, false },    { 3.0, -1.0, false },
        { 3.0, nan, false },     { 3.0, inf, false },    { nan, 180.0, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (SongEndWatcher::hasReachedEnd (c.position, c.length), c.ended) << c.position << " of " << c.length;
}

TEST (SongEnd, TheWatcherTellsOncePerReachingTheEnd)
{
    kit::Notifier playStatus;
    kit::Notifier playhead;
    double position = 0.0;
    double length = 0.0;
    int ended = 0;
    SongEndWatcher watcher ({ &playStatus, &playhead }, [&] { return position; }, [&] { return length; }, [&] { ++ended; });

    playhead.notify();
    EXPECT_EQ (ended, 0) << "a song of unknown length does not end at 0";

    length = 60.0;
    position = 60.0;
    playhead.notify();
    // A second notice at the same position must not count again, even from the other notifier.
    playStatus.notify();
    EXPECT_EQ (ended, 1);

    // Going back to 10 of 60 arms the watcher again, so reaching 61 is a second end.
    position = 10.0;
    playhead.notify();
    position = 61.0;
    playhead.notify();
    EXPECT_EQ (ended, 2);
}
} // namespace
