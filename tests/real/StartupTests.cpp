#include "tests/real/EngineFixture.h"
#include "ui/app/AppStart.h"
#include "ui/app/AudioSettingsDialog.h"
#include "ui/app/MainPage.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineSymbols.h"
#include "ui/editor/LibraryPage.h"
#include "ui/library/MixTabs.h"
#include "ui/library/SongTable.h"
#include "ui/testing/CountingResolver.h"
#include "ui/testing/DialogProbes.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QDir>

#include <cstdio>
#include <cstdlib>

extern "C" int mixwell_app_main (toolkit::AppHost* host);

namespace
{
// Every function the C interface's headers declare, read from the headers themselves.
QStringList declaredEngineFunctions()
{
    QStringList names;
    const QDir headers (MIXWELL_CAPI_HEADER_DIR);
    const QRegularExpression declaration (R"(^KELVO_API\s+[^;(]*?\b(\w+)\s*\()", QRegularExpression::MultilineOption);
    for (const auto& entry : headers.entryList ({ "kelvo_*.h" }, QDir::Files))
    {
        QFile file (headers.filePath (entry));
        if (! file.open (QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8 (file.readAll());
        for (auto it = declaration.globalMatch (text); it.hasNext();)
            names << it.next().captured (1);
    }
    return names;
}

// The main page once it is there (it has no meta-object of its own, so findChild cannot tell it).
app::MainPage* homeIn (QWidget& window)
{
    for (auto* child : window.findChildren<QWidget*>())
        if (auto* home = dynamic_cast<app::MainPage*> (child))
            return home;
    return nullptr;
}

TEST (EngineStartup, TheProgramExportsEveryFunctionOfTheInterface)
{
    const auto names = declaredEngineFunctions();
    ASSERT_GT (names.size(), 100) << "the headers' declarations were not read";
    QStringList missing;
    for (const auto& name : names)
        if (bridge::EngineSymbols::shared().find (name.toUtf8().constData()) == nullptr)
            missing << name;
    EXPECT_TRUE (missing.isEmpty()) << missing.join (", ").toStdString();
}

TEST (EngineStartup, TheLibrarySavedByTheEngineLoadsThroughTheStartUpToHome)
{
    auto& fixture = realtests::EngineFixture::instance();
    realtests::TestAppHost host;
    ASSERT_EQ (mixwell_app_main (&host), 0);

    // The load runs on the GUI thread while JUCE's queue is pumped by the same loop: if it
    // waited for the pump it would never return, and CTest's timeout ends the run.
    ASSERT_TRUE (uitest::UiTestApp::waitUntil (
        [&] { return homeIn (host.window()) != nullptr; }, std::chrono::seconds (60)));
    ASSERT_NE (app::AppStart::current(), nullptr);
    EXPECT_EQ (app::AppStart::current()->outcome(), app::AppStart::Outcome::started);
    EXPECT_NE (bridge::AudioEngineBridge::existing(), nullptr);
    EXPECT_TRUE (host.shown());
    EXPECT_EQ (MIXWELL_ENGINE (musicLibrary_numberOfSongs)(), realtests::EngineFixture::songCount);
    auto* home = homeIn (host.window());
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([home] { return home->started(); }));
    EXPECT_EQ (home->tabs()->count(), 1) << "the library tab alone";
    EXPECT_EQ (home->bodyPage(), home->libraryPage()->parentWidget());

    // The library tab's table lists the fixture's songs.
    auto* table = dynamic_cast<library::SongTable*> (&home->libraryPage()->songList());
    ASSERT_NE (table, nullptr);
    EXPECT_TRUE (uitest::UiTestApp::waitUntil (
        [table] { return table->songs().size() == static_cast<std::size_t> (realtests::EngineFixture::songCount); }));

    // Ctrl+T makes a mix on the engine and opens it in an editor tab; Ctrl+W goes back.
    const int projectsBefore = static_cast<int> (MIXWELL_ENGINE (mixProjectLibrary_numProjects) (0));
    for (const auto type : { QEvent::KeyPress, QEvent::KeyRelease })
    {
        QKeyEvent key (type, Qt::Key_T, Qt::ControlModifier);
        QCoreApplication::sendEvent (home, &key);
    }
    ASSERT_EQ (home->tabs()->count(), 2);
    EXPECT_EQ (home->tabs()->pageFor (1).kind, library::MixTabs::Page::Kind::editor);
    EXPECT_EQ (MIXWELL_ENGINE (mixProjectLibrary_numProjects) (0), projectsBefore + 1);
    EXPECT_NE (home->bodyPage(), home->libraryPage()->parentWidget());
    for (const auto type : { QEvent::KeyPress, QEvent::KeyRelease })
    {
        QKeyEvent key (type, Qt::Key_W, Qt::ControlModifier);
        QCoreApplication::sendEvent (home, &key);
    }
    EXPECT_EQ (home->tabs()->count(), 1);
    EXPECT_EQ (home->bodyPage(), home->libraryPage()->parentWidget());

    // The audio settings open over the window from the page.
    home->openAudioSettings();
    EXPECT_NE (uitest::dialogTitled (app::AppStart::current()->dialogs(), app::AudioSettingsDialog::title), nullptr);
    EXPECT_TRUE (fixture.dataFolder().getChildFile ("state/music_library.json").existsAsFile());

    // The window as the start set it up, and the crash reports' folder in the data folder.
    EXPECT_EQ (host.window().windowTitle(), "Mixwell");
    EXPECT_EQ (host.window().size(), QSize (1280, 900));
    EXPECT_EQ (host.window().minimumSize(), QSize (1152, 700));
    EXPECT_TRUE (fixture.dataFolder().getChildFile ("crash_reports").isDirectory());
    EXPECT_TRUE (app::AppStart::current()->reporter().user().startsWith ("anon-"));
}

TEST (EngineStartupDeathTest, AMissingStartUpFunctionEndsTheStartNamingIt)
{
    // In a fresh process, where no bridge exists yet.
    EXPECT_EXIT (
        {
            realtests::EngineFixture::instance();
            uitest::CountingResolver resolver;
            resolver.hide ("playTestSound");
            realtests::TestAppHost host;
            const int status = mixwell_app_main (&host);
            // The bridge is the start's last awaited step: its failure ends the start.
            const bool ended = uitest::UiTestApp::waitUntil ([] {
                return app::AppStart::current() != nullptr && app::AppStart::current()->outcome() == app::AppStart::Outcome::failed;
            });
            std::fflush (stderr);
            std::_Exit (status == 0 && ended && bridge::AudioEngineBridge::existing() == nullptr ? 1 : 2);
        },
        ::testing::ExitedWithCode (1), "Mixwell: engine function not found: playTestSound");
}
} // namespace
