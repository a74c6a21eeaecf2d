/*
 * Checks how the ruler picks its step from the zoom, and how the division menu stores a choice in
 * beats, shows it in bars and tells its listeners. The ruler needs just two numbers, while the
 * menu tests share `BeatsDivision` with a preference store in a temporary folder. A choice goes
 * from a simulated click through the fake menu host into the store, and the button's text is then
 * compared with it.
 */
#include "toolkit/PreferenceStore.h"
#include "ui/bridge/PreferenceKeys.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/editor/BeatRuler.h"
#include "ui/editor/BeatsDivisionMenu.h"
#include "ui/kit/DelayedToolTip.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <memory>

namespace
{
class BeatsDivision : public ::testing::Test
{
protected:
    // This is not done in a constructor because the `ASSERT_` macros return from their function
    // with a statement that a constructor does not allow.
    void SetUp() override
    {
        ASSERT_TRUE (folder.isValid());
        store = toolkit::PreferenceStore::load (folder.filePath ("ui_preferences.json").toStdString());
        preferences = std::make_unique<bridge::UiPreferences> (*store);
    }

    // Declared first and so destroyed last, after the members that use the file in it.
    QTemporaryDir folder;
    std::shared_ptr<toolkit::PreferenceStore> store;
    std::unique_ptr<bridge::UiPreferences> preferences;
    uitest::FakeMenuHost menus;
};
} // namespace

TEST (BeatRulerStep, FollowsTheVisibleBeatsOfTheZoom)
{
    // The visible beats are the width over the pixels per beat. The step changes at exactly 10 of
    // them: 99 / 10 = 9.9 still gets { 1, 1 }, and 100 / 10 = 10 already gets { 1, 4 }.
    struct Case
    {
        double visibleWidth;
        kit::TickStep step;
    };
    // At 10 px a beat: 9.9, 10, 30 and 64.6 visible beats.
    for (const Case c : { Case { 99, { 1, 1 } }, Case { 100, { 1, 4 } }, Case { 300, { 1, 4 } }, Case { 646, { 2, 8 } } })
    {
        editor::BeatRuler ruler;
        ruler.pixelsPerBeat = 10;
        ruler.visibleWidth = c.visibleWidth;
        EXPECT_EQ (ruler.step(), c.step) << c.visibleWidth;
    }
}

TEST_F (BeatsDivision, TheButtonShowsTheDivisionAndItsEntriesStoreIt)
{
    editor::BeatsDivisionMenu button (menus, *preferences);
    EXPECT_EQ (button.text(), QStringLiteral ("•1")) << "no stored division";
    EXPECT_EQ (button.button().toolTip(), QStringLiteral ("Beats timeline division"));

    int told = 0;
    const auto listening = preferences->listen ([&] { ++told; });
    // The stored number counts beats, four to a bar: "8 bars" stores 32 and is shown as 8.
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
        // Has to be declared after `window`: it is then destroyed first and leaves its parent,
        // which would otherwise delete a local object.
        editor::BeatsDivisionMenu fresh (host, *preferences, &window);
        fresh.resize (40, 20);
        window.show();
        QMouseEvent press (QEvent::MouseButtonPress, QPointF (5, 5), fresh.mapToGlobal (QPointF (5, 5)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release (QEvent::MouseButtonRelease, QPointF (5, 5), fresh.mapToGlobal (QPointF (5, 5)), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent (&fresh, &press);
        QCoreApplication::sendEvent (&fresh, &release);
        ASSERT_EQ (host.openCount(), 1) << c.entry;
        // `told` runs on through all the cases, so each one compares with its own start.
        const int before = told;
        ASSERT_TRUE (host.last().menu.choose (QString::fromUtf8 (c.entry))) << c.entry;
        EXPECT_EQ (store->getInt (bridge::preferenceKeys::timelineBeatsDivision), c.stored) << c.entry;
        EXPECT_EQ (told, before + 1) << c.entry << ": the rulers are told";
        EXPECT_EQ (fresh.text(), QString::fromUtf8 (c.shown)) << c.entry;
    }
}

TEST_F (BeatsDivision, ADamagedStoredDivisionReadsAsFour)
{
    // The menu offers none of these, its choices being 4 to 128 in doublings. Each is shown as one
    // bar, the same as with nothing stored.
    for (const std::int64_t stored : { 0, -8, 3, 1000 })
    {
        store->setInt (bridge::preferenceKeys::timelineBeatsDivision, stored);
        editor::BeatsDivisionMenu button (menus, *preferences);
        EXPECT_EQ (button.text(), QStringLiteral ("•1")) << stored;
    }
}
