/*
 * Drives the kit's refresh and focus helpers by hand and checks when they act and when they stop.
 * Notices come from kit::Notifier objects the tests fire themselves, and frames from a
 * ManualFrameClock, so a frame comes when a test calls frame(). Where a helper lives in an inner
 * block, the closing brace is part of the test: what follows checks that its listeners or ticker
 * have gone. Focus is awaited through UiTestApp, since it may arrive with later events.
 */
#include "ui/kit/CounterWatcher.h"
#include "ui/kit/FocusMoves.h"
#include "ui/kit/Notifier.h"
#include "ui/kit/PulseAnimation.h"
#include "ui/kit/RebuildOn.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/UiTestApp.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>

namespace
{
TEST (RefreshWiring, ARebuildOnViewRebuildsAtEachModelsNoticeUntilItEnds)
{
    kit::Notifier first;
    kit::Notifier second;
    int rebuilds = 0;
    {
        kit::RebuildOn view ({ &first, &second }, [&] { ++rebuilds; });
        first.notify();
        second.notify();
        EXPECT_EQ (rebuilds, 2);
    }
    first.notify();
    EXPECT_EQ (rebuilds, 2) << "every listener ends with the view";
}

TEST (RefreshWiring, ACounterWatcherMarksGrowthAndTheFirstItem)
{
    struct Step
    {
        std::int64_t count;
        bool added;
        bool first;
    };
    // One watcher takes the steps in order, so each row depends on the one before. Growth is
    // measured against the previous count, and first means growth from zero: after 3 drops to 0,
    // the next 1 is a first item again.
    const Step steps[] = { { 0, false, false }, { 1, true, true }, { 3, true, false }, { 3, false, false },
                           { 0, false, false }, { 1, true, true },  { 2, true, false } };
    kit::CounterWatcher watcher;
    for (const auto& step : steps)
    {
        watcher.update (step.count);
        EXPECT_EQ (watcher.wereItemsAdded(), step.added) << step.count;
        EXPECT_EQ (watcher.isFirstItem(), step.first) << step.count;
        EXPECT_EQ (watcher.lastCount(), step.count);
    }
}

TEST (RefreshWiring, APulseGoesThereAndBackEvery800Milliseconds)
{
    struct Case
    {
        double seconds;
        double phase;
    };
    // A full cycle is 1.6 s: at 1.2 s the way back is half done, 1 - 0.4 / 0.8 = 0.5, and 2.0 s
    // wraps to 0.4 s. A time before the start holds at 0 rather than wrapping.
    const Case cases[] = { { 0.0, 0.0 }, { 0.4, 0.5 }, { 0.8, 1.0 }, { 1.2, 0.5 }, { 1.6, 0.0 }, { 2.0, 0.5 }, { -1.0, 0.0 } };
    for (const auto& c : cases)
        EXPECT_NEAR (kit::PulseAnimation::phaseAt (c.seconds), c.phase, 1e-9) << c.seconds;

    EXPECT_NEAR (kit::PulseAnimation::fadedOpacityAt (0.0), 1.0, 1e-9);
    EXPECT_NEAR (kit::PulseAnimation::fadedOpacityAt (0.8), 0.5, 1e-6);
    // The curve with control points (0.25, 0.1) and (0.25, 1.0) is well past halfway at half time.
    EXPECT_NEAR (kit::PulseAnimation::easeCurve (0.5), 0.8024, 1e-3);
    // Fading follows the eased phase: 1 - 0.5 * 0.8024 is about 0.599, where a straight line would
    // give 0.75.
    EXPECT_LT (kit::PulseAnimation::fadedOpacityAt (0.4), 0.65);

    const auto start = kit::PulseAnimation::blendedColourAt (0.0);
    EXPECT_NEAR (start.redF(), 0.847, 1e-3);
    EXPECT_NEAR (start.greenF(), 1.0, 1e-3);
    EXPECT_NEAR (start.blueF(), 0.239, 1e-3);
    EXPECT_EQ (kit::PulseAnimation::blendedColourAt (0.8), QColor (Qt::white));
    EXPECT_EQ (kit::PulseAnimation::blendedColourAt (0.0).alpha(), 255);
}

TEST (RefreshWiring, APulseRunsOnTheFrameClockFromItsStartToItsEnd)
{
    uitest::ManualFrameClock clock;
    auto now = std::chrono::steady_clock::time_point {};
    std::optional<double> seen;
    {
        // The pulse reads the time through the last lambda, so moving now alone reports nothing
        // until a frame arrives.
        kit::PulseAnimation pulse ([&] (double seconds) { seen = seconds; }, clock.clock(), [&] { return now; });
        EXPECT_TRUE (pulse.isRunning()) << "started at once";
        now += std::chrono::milliseconds (400);
        clock.frame();
        ASSERT_TRUE (seen.has_value());
        EXPECT_NEAR (*seen, 0.4, 1e-9);
    }
    EXPECT_EQ (clock.runningTickers(), 0);
}

TEST (RefreshWiring, FocusMovesToTheTargetOrTheNextFieldAfterTheFirstFrame)
{
    uitest::ManualFrameClock clock;
    QWidget dialog;
    auto* layout = new QVBoxLayout (&dialog);
    auto* own = new QLineEdit (&dialog);
    auto* next = new QLineEdit (&dialog);
    auto* target = new QLineEdit (&dialog);
    layout->addWidget (own);
    layout->addWidget (next);
    layout->addWidget (target);
    dialog.show();
    dialog.activateWindow();

    kit::focusAfterFirstFrame (*own, target, clock.clock());
    EXPECT_FALSE (target->hasFocus()) << "not before the frame";
    clock.frame();
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([&] { return target->hasFocus(); }));

    // With no target, the move counts from own, not from the field in focus: Qt's focus chain
    // follows creation order, so next comes after own.
    kit::focusAfterFirstFrame (*own, nullptr, clock.clock());
    clock.frame();
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([&] { return next->hasFocus(); }));

    kit::Notifier selection;
    bool holdsASong = false;
    auto listening = kit::focusOnNotice (selection, *own, [&] { return holdsASong; });
    selection.notify();
    // A move may land only when events run, so let them run before checking that none came.
    uitest::UiTestApp::processEvents();
    EXPECT_TRUE (next->hasFocus()) << "an empty selection moves nothing";
    holdsASong = true;
    selection.notify();
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([&] { return own->hasFocus(); }));
}
} // namespace
