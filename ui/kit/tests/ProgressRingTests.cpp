#include "ui/kit/ProgressRing.h"
#include "ui/testing/ManualFrameClock.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

// The ring spins on the frame clock only while it can be seen: a hidden or ended ring keeps no
// ticker running, so it wakes no frames.
TEST (ProgressRing, TicksOnlyWhileShown)
{
    uitest::ManualFrameClock frames;
    const auto before = frames.runningTickers();

    QWidget window;
    auto ring = std::make_unique<kit::ProgressRing> (Qt::white, 16, 2.0, &window);
    EXPECT_EQ (frames.runningTickers(), before) << "a ring never shown ticks";

    window.show();
    EXPECT_EQ (frames.runningTickers(), before + 1);
    frames.frames (3);

    window.hide();
    EXPECT_EQ (frames.runningTickers(), before);

    window.show();
    EXPECT_EQ (frames.runningTickers(), before + 1);
    ring.reset();
    EXPECT_EQ (frames.runningTickers(), before) << "a destroyed ring left its ticker running";
}
