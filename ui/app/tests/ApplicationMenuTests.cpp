/*
 * Builds the main page on an inherited fixture with recording hooks, then checks the order of the
 * page's start and the contents and effects of the menu behind the logo. The hooks write to a step
 * list and a counter held by the test object, so each test begins with both empty. The first test
 * advances frames by hand through the fixture's clock; the second sends mouse events to the logo
 * and reads the menu that the fixture's menu host recorded.
 */
#include "ui/app/ApplicationMenu.h"

#include "ui/app/AudioSettingsDialog.h"
#include "ui/app/MainPage.h"
#include "ui/app/TopBar.h"
#include "ui/app/tests/MainPageFixture.h"
#include "ui/bridge/MixExportController.h"
#include "ui/kit/DialogHost.h"
#include "ui/library/MixTabs.h"
#include "ui/testing/DialogProbes.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/UiTestApp.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace
{
using app::ApplicationMenu;
using app::MainPage;
using uitest::FakeEngine;

std::vector<QString> labelsOf (const kit::MenuModel& menu)
{
    std::vector<QString> labels;
    for (const auto& row : menu.rows())
        if (row.kind == kit::MenuEntry::Kind::entry)
            labels.push_back (row.label);
    return labels;
}

// The index runs over all rows, not just the entries, because submenu() is asked by row position;
// an index into the result of labelsOf() could be off. The first match wins, and an unknown label
// gives a default-built model.
kit::MenuModel submenuOf (const kit::MenuModel& menu, const QString& label)
{
    for (std::size_t i = 0; i < menu.rows().size(); ++i)
        if (menu.rows()[i].label == label)
            return menu.submenu (i);
    return {};
}

class ApplicationMenuTest : public apptest::MainPageFixture
{
protected:
    /** The page, not yet shown, logging its start's steps and checking the export controller
        as the last step begins. */
    MainPage& makePage()
    {
        MainPage::Hooks hooks;
        hooks.about = [this] { ++abouts; };
        hooks.checkForUpdates = [this] (bool showUpToDate) { steps.push_back (showUpToDate ? "check (shown)" : "check (silent)"); };
        hooks.startStep = [this] (const char* step) {
            steps.push_back (step);
            if (std::string (step) == "first frame")
            {
                // The page does not exist yet when the hooks are built, so the lambda captures the
                // fixture and looks the page up only when the step runs.
                auto* controller = page->exportController();
                // ASSERT_NE returns from this lambda only: a null controller fails the test and
                // skips the four reads below, but the start itself carries on.
                ASSERT_NE (controller, nullptr);
                EXPECT_EQ (controller->state(), bridge::MixExportState::idle);
                EXPECT_EQ (controller->progress(), 0.0);
                EXPECT_EQ (controller->outputPath(), "");
                EXPECT_TRUE (controller->suspiciousZeroTimestamps().empty());
            }
        };
        return MainPageFixture::makePage (std::move (hooks), false);
    }

    // Both startStep and checkForUpdates append here, so one list shows where the update check
    // falls among the steps.
    std::vector<std::string> steps;
    int abouts = 0;
};

// The start runs its steps in order, once, and the automatic update check waits for the first
// frame and stays silent.
TEST_F (ApplicationMenuTest, TheStartRunsInOrderAndChecksForUpdatesAfterTheFirstFrame)
{
    ASSERT_NE (engine, nullptr);
    auto& shown = makePage();
    window->show();
    uitest::UiTestApp::processEvents();
    shown.start();
    EXPECT_EQ (steps, (std::vector<std::string> { "tabs", "observer", "menu", "controller", "first frame" }));
    ASSERT_NE (shown.tabs(), nullptr);
    EXPECT_EQ (shown.tabs()->count(), 1);
    EXPECT_EQ (shown.tabs()->current(), 0);
    // A second frame is run so that a check repeated on each frame would push the count below past
    // 1.
    clock.frame();
    clock.frame();
    EXPECT_EQ (steps.back(), "check (silent)");
    EXPECT_EQ (std::count (steps.begin(), steps.end(), "check (silent)"), 1);
}

// A click on the logo opens the application menu: "Mixwell" and "View" with their items; its
// "Audio Settings..." opens the dialog, "About Mixwell" the page's about action.
TEST_F (ApplicationMenuTest, TheLogoOpensTheApplicationMenuAndItsItemsAct)
{
    auto& shown = makePage();
    window->show();
    uitest::UiTestApp::processEvents();
    auto& logo = shown.libraryHeader()->logo();
    const QPointF at (10, 10);
    for (const auto type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease })
    {
        // The last button argument is the state after the event: left is held after the press,
        // nothing after the release.
        QMouseEvent event (type, at, logo.mapToGlobal (at), Qt::LeftButton, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                           Qt::NoModifier);
        QCoreApplication::sendEvent (&logo, &event);
    }
    ASSERT_EQ (menus.openCount(), 1);
    const auto& menu = menus.last().menu;
    EXPECT_EQ (labelsOf (menu), (std::vector<QString> { "Mixwell", "View" }));
    const auto appMenu = submenuOf (menu, "Mixwell");
    EXPECT_EQ (labelsOf (appMenu), (std::vector<QString> { "About Mixwell", "Audio Settings...", "Quit Mixwell" }));
    EXPECT_EQ (labelsOf (submenuOf (menu, "View")), (std::vector<QString> { "Toggle Full Screen", "Minimize" }));

    EXPECT_TRUE (appMenu.choose (QString ("About Mixwell")));
    EXPECT_EQ (abouts, 1);
    EXPECT_TRUE (appMenu.choose (QString ("Audio Settings...")));
    uitest::UiTestApp::processEvents();
    EXPECT_NE (uitest::dialogTitled (*dialogs, app::AudioSettingsDialog::title), nullptr);
    ASSERT_NE (appMenu.find ("Quit Mixwell"), nullptr);
    EXPECT_FALSE (appMenu.find ("Quit Mixwell")->enabled) << "no quit action given";
}
} // namespace
