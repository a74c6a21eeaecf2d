/*
 * Checks the tick steps of the beat, mix time and seconds rulers, and the menu that picks the
 * beats division. The ruler tests set plain fields on a ruler and read back step() or ticks(),
 * with tempo scripted in the shared fake engine. The menu tests run on a preference file in a
 * temporary folder: a chosen entry is written to the store, listeners are told, and the button's
 * text follows. The fake engine outlives a single test, so whatever is scripted there has to be
 * reset.
 */
#include "toolkit/PreferenceStore.h"
#include "ui/bridge/PreferenceKeys.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/editor/BeatRuler.h"
#include "ui/editor/BeatsDivisionMenu.h"
#include "ui/editor/MixTimeRuler.h"
#include "ui/editor/SecondsRuler.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

namespace
{
// Members are destroyed in reverse order, so the preferences go before the store they were built
// on, and the folder goes last.
class BeatsDivision : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works on a path in a
        // folder that was never made. The folder is new for each test, which is why a test starts
        // with no stored division.
        ASSERT_TRUE (folder.isValid());
        store = toolkit::PreferenceStore::load (folder.filePath ("ui_preferences.json").toStdString());
        preferences = std::make_unique<bridge::UiPreferences> (*store);
    }

    QTemporaryDir folder;
    std::shared_ptr<toolkit::PreferenceStore> store;
    std::unique_ptr<bridge::UiPreferences> preferences;
    uitest::FakeMenuHost menus;
};
} // namespace

TEST (BeatRulerStep, FollowsTheVisibleBeatsOfTheZoom)
{
    struct Case
    {
        double visibleWidth;
        kit::TickStep step;
    };
    // At 10 px a beat: 9.9, 10, 30 and 64.6 visible beats.
    for (const Case c : { Case { 99, { 1, 1 } }, Case { 100, { 1, 4 } }, Case { 300, { 1, 4 } }, Case { 646, { 2, 8 } } })
    {
        // The change to a major tick every fourth beat includes its limit: 99 px is 9.9 beats and
        // gives (1, 1), while 100 px is exactly 10 and gives (1, 4).
        editor::BeatRuler ruler;
        ruler.pixelsPerBeat = 10;
        ruler.visibleWidth = c.visibleWidth;
        EXPECT_EQ (ruler.step(), c.step) << c.visibleWidth;
    }
}

// The mix time ruler reads the timeline's tempo targets; without any, its tempo at beat 0.
TEST (MixTimeRuler, TicksFollowTheTimelinesTempoTargets)
{
    auto& fake = uitest::FakeEngine::instance();
    fake.reset();
    const auto timeline = uitest::handleAt<MixHandle> (0x900);
    // At 10 px a beat the ruler counts 130 px as 6.5 s and 400 px as 20 s (half a second a beat).
    editor::MixTimeRuler ruler { timeline, 10, 0, 130 };
    EXPECT_EQ (ruler.step(), (kit::TickStep { 0.5, 1 }));
    // The same ruler is reused: step() works from the fields as they are at the call, so widening
    // the view is enough to get a coarser step.
    ruler.visibleRight = 400;
    EXPECT_EQ (ruler.step(), (kit::TickStep { 1, 2 }));

    fake.setReal ("mixTimeline_tempoAtBeat", 60);
    const auto constant = ruler.ticks();
    ASSERT_FALSE (constant.empty());
    EXPECT_DOUBLE_EQ (constant[1].x, 10) << "60 BPM at 10 px a beat: 10 px a second";

    // These addresses are never dereferenced; they are only handles by which the fake finds the
    // position and tempo of each target.
    const auto first = reinterpret_cast<void*> (std::uintptr_t (0x901));
    const auto second = reinterpret_cast<void*> (std::uintptr_t (0x902));
    fake.setInt ("mixTimeline_nrOfTempoTargets", 2);
    fake.setPointerFor ("mixTimeline_tempoTarget", 0, first);
    fake.setPointerFor ("mixTimeline_tempoTarget", 1, second);
    fake.setRealFor ("mixTempoTarget_positionInBeats", std::uintptr_t (0x901), 0);
    fake.setRealFor ("mixTempoTarget_bpm", std::uintptr_t (0x901), 120);
    fake.setRealFor ("mixTempoTarget_positionInBeats", std::uintptr_t (0x902), 8);
    fake.setRealFor ("mixTempoTarget_bpm", std::uintptr_t (0x902), 60);
    // At 120 BPM a second is 2 beats or 20 px, so beat 8 (x 80) falls at 4 s. The fifth second
    // runs at 60 BPM, one beat or 10 px, which puts tick 5 at x 90. The tempo at beat 0 is still
    // scripted as 60, so tick 1 at x 20 also shows that targets take precedence over it.
    const auto ticks = ruler.ticks();
    ASSERT_GE (ticks.size(), 7u);
    EXPECT_DOUBLE_EQ (ticks[1].x, 20) << "120 BPM up to beat 8 (x 80)";
    EXPECT_DOUBLE_EQ (ticks[5].x, 90) << "then 60 BPM";
    EXPECT_DOUBLE_EQ (ticks[5].value, 5);
    fake.reset();

    // The seconds ruler at a constant rate: 600 px at 10 px a second show 60 s, a step of (1, 10).
    const editor::SecondsRuler seconds { 10, 0, 600 };
    EXPECT_EQ (seconds.step(), (kit::TickStep { 1, 10 }));
    const auto marks = seconds.ticks();
    // Both ends get a tick: seconds 0 to 60 make 61.
    ASSERT_EQ (marks.size(), 61u);
    EXPECT_TRUE (marks[10].major);
    EXPECT_EQ (kit::timeLabel (marks[60]), QStringLiteral ("01:00"));
}

TEST_F (BeatsDivision, TheButtonShowsTheDivisionAndItsEntriesStoreIt)
{
    editor::BeatsDivisionMenu button (menus, *preferences);
    EXPECT_EQ (button.text(), QStringLiteral ("•1")) << "no stored division";
    EXPECT_EQ (button.button().toolTip(), QStringLiteral ("Beats timeline division"));

    int told = 0;
    const auto listening = preferences->listen ([&] { ++told; });
    // The division is stored in beats, four to a bar, and shown in bars: 128 stored reads as 32.
    const struct
    {
        const char* entry;
        int stored;
        const char* shown;
    } cases[] = { { "1 bar", 4, "•1" },    { "2 bars", 8, "•2" },     { "4 bars", 16, "•4" },
                  { "8 bars", 32, "•8" },  { "16 bars", 64, "•16" }, { "32 bars", 128, "•32" } };
    for (const auto& c : cases)
    {
        uitest::FakeMenuHost host;
        QWidget window;
        // Declared after its parent window, so it is destroyed first; otherwise the window would
        // delete a child that lives on the stack.
        editor::BeatsDivisionMenu fresh (host, *preferences, &window);
        fresh.resize (40, 20);
        window.show();
        QMouseEvent press (QEvent::MouseButtonPress, QPointF (5, 5), fresh.mapToGlobal (QPointF (5, 5)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release (QEvent::MouseButtonRelease, QPointF (5, 5), fresh.mapToGlobal (QPointF (5, 5)), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent (&fresh, &press);
        QCoreApplication::sendEvent (&fresh, &release);
        ASSERT_EQ (host.openCount(), 1) << c.entry;
        // The count runs on across the cases, so each one compares with the value just before its
        // own choice.
        const int before = told;
        ASSERT_TRUE (host.last().menu.choose (QString::fromUtf8 (c.entry))) << c.entry;
        EXPECT_EQ (store->getInt (bridge::preferenceKeys::timelineBeatsDivision), c.stored) << c.entry;
        EXPECT_EQ (told, before + 1) << c.entry << ": the rulers are told";
        EXPECT_EQ (fresh.text(), QString::fromUtf8 (c.shown)) << c.entry;
    }
}

TEST_F (BeatsDivision, ADamagedStoredDivisionReadsAsFour)
{
    // Zero, a negative multiple of four, a number that is no whole bar, and 1000, which is 250
    // whole bars but not one of the entries.
    for (const std::int64_t stored : { 0, -8, 3, 1000 })
    {
        store->setInt (bridge::preferenceKeys::timelineBeatsDivision, stored);
        editor::BeatsDivisionMenu button (menus, *preferences);
        EXPECT_EQ (button.text(), QStringLiteral ("•1")) << stored;
    }
}
