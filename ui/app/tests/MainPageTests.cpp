#include "ui/app/MainPage.h"

#include "ui/app/AudioSettingsDialog.h"
#include "ui/app/TabBar.h"
#include "ui/app/TopBar.h"
#include "ui/app/tests/MainPageFixture.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/LibrarySelection.h"
#include "ui/bridge/MixExportController.h"
#include "ui/editor/LibraryPage.h"
#include "ui/editor/LibrarySidebar.h"
#include "ui/editor/PreviewPlayerBar.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/PeakHoldMeter.h"
#include "ui/kit/SearchField.h"
#include "ui/library/MixTabs.h"
#include "ui/testing/DialogProbes.h"
#include "ui/testing/FakeClipMix.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/UiTestApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace
{
namespace fs = std::filesystem;
using app::MainPage;
using uitest::FakeEngine;

constexpr std::uintptr_t newProject = 0x7100;
constexpr std::uintptr_t newMixAddress = 0x9000 + newProject;

void press (QWidget& target, int key, bool autoRepeat = false, QEvent::Type type = QEvent::KeyPress)
{
    QKeyEvent event (type, key, Qt::ControlModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent (&target, &event);
}

void click (QWidget& widget, QPointF at)
{
    for (const auto type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease })
    {
        QMouseEvent event (type, at, widget.mapToGlobal (at), Qt::LeftButton, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                           Qt::NoModifier);
        QCoreApplication::sendEvent (&widget, &event);
    }
}

class MainPageTest : public apptest::MainPageFixture
{
protected:
    MainPageTest()
    {
        auto& fake = FakeEngine::instance();
        fake.setText ("mixProject_name", "New Mix");
        fake.setPointer ("mixProjectLibrary_createNewProject", reinterpret_cast<void*> (newProject));
        fake.setPointerFor ("mixProject_loadMix", newProject, reinterpret_cast<void*> (newMixAddress));
        fake.setPointerFor ("mixProject_loadedMix", newProject, reinterpret_cast<void*> (newMixAddress));
    }

    MainPage& makePage (MainPage::TabPageMaker editorPage = {})
    {
        MainPage::Hooks hooks;
        hooks.editorPage = std::move (editorPage);
        hooks.checkForUpdates = [this] (bool showUpToDate) { checks.push_back (showUpToDate); };
        return MainPageFixture::makePage (std::move (hooks));
    }

    QImage grab() { return uitest::UiTestApp::render (*window, { 1280, 800 }); }

    uitest::FakeClipMix mix { newMixAddress, 2 };
    std::vector<bool> checks;
};

// The frame: the page's background, the black 40 px bar with its first 84 px empty, the divider
// before the settings button; with no mix open the tab bar holds the library tab and "+" only.
TEST_F (MainPageTest, TheBarSitsOnTheBackgroundWithItsEmptyStartAndDivider)
{
    ASSERT_NE (engine, nullptr);
    auto& shown = makePage();
    ASSERT_TRUE (shown.started()) << "the first show starts the page";
    EXPECT_EQ (shown.bar().height(), MainPage::barHeight);
    ASSERT_NE (shown.tabBar(), nullptr);
    EXPECT_EQ (shown.tabBar()->tabCount(), 1);
    EXPECT_GE (shown.tabBar()->mapTo (&shown, QPoint (0, 0)).x(), MainPage::windowButtonsWidth);

    // An editor tab without a page maker shows the page's own background below the bar.
    press (shown, Qt::Key_T);
    press (shown, Qt::Key_T, false, QEvent::KeyRelease);
    const auto image = grab();
    for (int x = 0; x < MainPage::windowButtonsWidth; x += 7)
        uitest::expectPixel (image, x, 20, QColor (0, 0, 0));
    uitest::expectPixel (image, 640, 400, QColor (29, 33, 36));
    uitest::expectPixel (image, 640, 44, QColor (29, 33, 36));
    EXPECT_TRUE (uitest::pixelIs (image, 640, 39, QColor (0, 0, 0))) << "the drag area is bar";
    const int dividerX = shown.settingsButton().mapTo (&shown, QPoint (0, 0)).x() - 1;
    uitest::expectPixel (image, dividerX, 20, QColor (60, 69, 73));
}

// Ctrl+T opens a current "New Mix" tab, once per press however long the key is held; Ctrl+W
// does nothing on the library tab and closes the current mix tab.
TEST_F (MainPageTest, CtrlTOpensANewMixOncePerPressAndCtrlWClosesOnlyMixTabs)
{
    auto& shown = makePage();
    auto& tabs = *shown.tabs();
    press (shown, Qt::Key_W);
    press (shown, Qt::Key_W, false, QEvent::KeyRelease);
    EXPECT_EQ (tabs.count(), 1) << "Ctrl+W on the library tab";

    press (shown, Qt::Key_T);
    press (shown, Qt::Key_T, true);
    press (shown, Qt::Key_T, true);
    EXPECT_EQ (tabs.count(), 2) << "a held Ctrl+T opens one tab";
    EXPECT_EQ (tabs.current(), 1);
    EXPECT_EQ (tabs.titleOf (1), "New Mix");
    EXPECT_EQ (shown.tabBar()->tabCount(), 2);
    press (shown, Qt::Key_T, false, QEvent::KeyRelease);
    press (shown, Qt::Key_T);
    press (shown, Qt::Key_T, false, QEvent::KeyRelease);
    EXPECT_EQ (tabs.count(), 3) << "a second press opens another";

    press (shown, Qt::Key_W);
    EXPECT_EQ (tabs.count(), 2);
    EXPECT_EQ (tabs.current(), 1) << "the tab before the closed one";

    // "+" opens a tab that chooses its starting template.
    for (const auto type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease })
    {
        QMouseEvent event (type, QPointF (20, 20), shown.tabBar()->plusButton().mapToGlobal (QPointF (20, 20)), Qt::LeftButton,
                           type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent (&shown.tabBar()->plusButton(), &event);
    }
    EXPECT_EQ (tabs.count(), 3);
    EXPECT_EQ (tabs.pageFor (tabs.current()).kind, library::MixTabs::Page::Kind::templateSelection);
}

// The meter follows the preference as it changes; it reads the engine's load every frame and
// holds the peak, drawn red at 0.5 or more and orange below, until a click resets it.
TEST_F (MainPageTest, TheCpuMeterFollowsItsPreferenceAndHoldsThePeakUntilClicked)
{
    auto& shown = makePage();
    EXPECT_EQ (shown.cpuMeter(), nullptr);
    auto& fake = FakeEngine::instance();
    fake.setReal ("getCpuUsage", 0.57);
    const int tickersBefore = clock.runningTickers();

    preferences->showAudioCPUMeter().write (true);
    ASSERT_NE (shown.cpuMeter(), nullptr);
    auto& meter = *shown.cpuMeter();
    uitest::UiTestApp::processEvents();
    EXPECT_EQ (meter.width(), kit::PeakHoldMeter::meterWidth);
    clock.frame();
    EXPECT_DOUBLE_EQ (meter.level(), 0.57);
    EXPECT_EQ (meter.peakText(), "57%");
    const QPoint at = meter.mapTo (window.get(), QPoint (2, meter.height() / 2 - 3));
    uitest::expectPixel (grab(), at.x(), at.y(), kit::PeakHoldMeter::barColour (0.57));
    EXPECT_EQ (kit::PeakHoldMeter::barColour (0.57), QColor (0xE7, 0x35, 0x50));

    fake.setReal ("getCpuUsage", 0.3);
    clock.frame();
    EXPECT_EQ (meter.peakText(), "57%") << "the peak holds";
    click (meter, { 10.0, 5.0 });
    EXPECT_EQ (meter.peakText(), "");
    clock.frame();
    EXPECT_EQ (meter.peakText(), "30%");
    uitest::expectPixel (grab(), at.x(), at.y(), QColor (0xF5, 0x9E, 0x0B));

    preferences->showAudioCPUMeter().write (false);
    EXPECT_EQ (shown.cpuMeter(), nullptr);
    EXPECT_EQ (clock.runningTickers(), tickersBefore) << "no meter ticker is left running";
}

// A double click on the bar's empty stretch maximises the window, a second one restores it.
TEST_F (MainPageTest, ADoubleClickOnTheDragAreaMaximisesAndRestores)
{
    auto& shown = makePage();
    auto& area = shown.dragArea();
    EXPECT_GT (area.width(), 100) << "it takes the rest of the bar";
    const auto doubleClick = [&area] {
        const QPointF at (10, 10);
        QMouseEvent event (QEvent::MouseButtonDblClick, at, area.mapToGlobal (at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent (&area, &event);
        uitest::UiTestApp::processEvents();
    };
    doubleClick();
    EXPECT_TRUE (window->windowState().testFlag (Qt::WindowMaximized));
    doubleClick();
    EXPECT_FALSE (window->windowState().testFlag (Qt::WindowMaximized));
}

// "SELECT AUDIO DEVICE" shows only while the engine has no output device open.
TEST_F (MainPageTest, TheSelectDeviceButtonShowsOnlyWithoutAnOutput)
{
    auto& fake = FakeEngine::instance();
    fake.setText ("deviceManager_currentDeviceName", "No output device");
    auto& shown = makePage();
    EXPECT_TRUE (shown.selectDeviceButton().shows());
    fake.setText ("deviceManager_currentDeviceName", "Device 1");
    shown.selectDeviceButton().refresh();
    EXPECT_FALSE (shown.selectDeviceButton().shows());
}

// The library tab shows the header, the library page (its mixes box holds the mixes panel) and
// the preview strip; a mix tab shows the page the hook makes and no strip; back again, it returns.
TEST_F (MainPageTest, TheBodyShowsTheCurrentTabsPageAndTheStripOnTheLibraryTabOnly)
{
    int made = 0;
    auto& shown = makePage ([&made] (library::MixTab&, QWidget* parent) {
        ++made;
        return new QWidget (parent);
    });
    ASSERT_NE (shown.libraryPage(), nullptr);
    EXPECT_EQ (shown.bodyPage()->isVisible(), true);
    EXPECT_TRUE (shown.previewBar()->isVisibleTo (&shown));
    EXPECT_TRUE (shown.libraryPage()->mixesBox().isAncestorOf (reinterpret_cast<QWidget*> (shown.mixesPanel())));

    shown.newMix();
    EXPECT_EQ (made, 1);
    EXPECT_FALSE (shown.previewBar()->isVisibleTo (&shown));
    EXPECT_FALSE (shown.libraryPage()->isVisibleTo (&shown));
    shown.tabs()->changed.notify();
    EXPECT_EQ (made, 1) << "a notice that leaves the same tab current keeps its page";

    shown.tabs()->selectTab (0);
    EXPECT_TRUE (shown.previewBar()->isVisibleTo (&shown));
    EXPECT_EQ (shown.bodyPage(), shown.libraryPage()->parentWidget());
}

// Desktop items dropped on the sidebar go to the import: one folder asks about the folder,
// several files ask about the files.
TEST_F (MainPageTest, ItemsDroppedOnTheSidebarImportWithTheirPrompt)
{
    FakeEngine::instance().setText ("kelvo_supportedAudioFileExtensions", "wav;mp3");
    const fs::path songs = folder / "Crate";
    fs::create_directories (songs);
    for (const char* name : { "a.wav", "b.wav" })
        std::fclose (std::fopen ((songs / name).c_str(), "w"));
    auto& shown = makePage();
    auto& sidebar = shown.libraryPage()->sidebar();
    const auto drop = [&sidebar] (QList<QUrl> urls) {
        QMimeData data;
        data.setUrls (urls);
        QDragEnterEvent enter (QPoint (10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent (&sidebar, &enter);
        QDropEvent dropped (QPointF (10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent (&sidebar, &dropped);
    };
    drop ({ QUrl::fromLocalFile (QString::fromStdString (songs.string())) });
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([this] { return uitest::dialogTitled (*dialogs, "Import audio folder") != nullptr; }));
    EXPECT_EQ (uitest::dialogTitled (*dialogs, "Import audio files"), nullptr);
    for (auto* open : dialogs->openDialogs())
        open->close();
    uitest::UiTestApp::processEvents();

    drop ({ QUrl::fromLocalFile (QString::fromStdString ((songs / "a.wav").string())),
            QUrl::fromLocalFile (QString::fromStdString ((songs / "b.wav").string())) });
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([this] { return uitest::dialogTitled (*dialogs, "Import audio files") != nullptr; }));
}

// The names the focus nodes go by.
TEST_F (MainPageTest, TheFocusNodesCarryTheirNames)
{
    auto& shown = makePage();
    EXPECT_NE (shown.findChild<QWidget*> ("Library Page"), nullptr);
    EXPECT_NE (shown.findChild<QWidget*> ("Music Library"), nullptr);
    auto& search = shown.libraryHeader()->searchField();
    EXPECT_EQ (search.objectName(), "Music search");
    shown.librarySelection()->selectTab (bridge::LibraryTab::mixes);
    EXPECT_EQ (search.objectName(), "Mixes search");
    shown.newMix();
    EXPECT_EQ (shown.bodyPage()->objectName(), "Mix Editor");
}
// Focus inside a page that hides goes to the page that shows, not to whatever widget follows
// in the window's focus chain.
TEST_F (MainPageTest, ThePageThatShowsTakesTheFocusOfThePageThatHides)
{
    auto& shown = makePage ([] (library::MixTab&, QWidget* parent) {
        auto* made = new QWidget (parent);
        (new QLineEdit (made))->setObjectName ("Editor field");
        return made;
    });
    window->activateWindow();
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([this] { return window->isActiveWindow(); }));
    shown.newMix();
    auto* field = shown.bodyPage()->findChild<QLineEdit*> ("Editor field");
    ASSERT_NE (field, nullptr);
    field->setFocus (Qt::OtherFocusReason);
    ASSERT_EQ (QApplication::focusWidget(), field);

    shown.tabs()->selectTab (0);
    EXPECT_EQ (QApplication::focusWidget(), shown.bodyPage());
    EXPECT_NE (shown.bodyPage()->findChild<QWidget*> ("Library Page"), nullptr);
    shown.tabs()->selectTab (1);
    EXPECT_EQ (QApplication::focusWidget(), shown.bodyPage());
    EXPECT_EQ (shown.bodyPage()->objectName(), "Mix Editor");
}
} // namespace
