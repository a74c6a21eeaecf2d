#include "toolkit/PreferenceStore.h"
#include "ui/bridge/MusicLibraryRefresher.h"
#include "ui/bridge/RefreshOnReturn.h"
#include "ui/bridge/TutorialVideoQueue.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using uitest::FakeEngine;

void applicationBecomes (Qt::ApplicationState state)
{
    Q_EMIT static_cast<QGuiApplication*> (QCoreApplication::instance())->applicationStateChanged (state);
}

std::vector<std::string> refreshCalls()
{
    std::vector<std::string> calls;
    for (const auto& call : FakeEngine::instance().calls())
        if (call.starts_with ("musicLibrary_refreshExistsOnDisk"))
            calls.push_back (call);
    return calls;
}
} // namespace

// The user comes back to the app: the library's 120 songs are checked in three slices and the
// views hear of it only when a file appeared or vanished; an empty library sends nothing, and
// the app staying active checks nothing again.
TEST (RefreshOnReturn, ComingBackChecksTheLibraryAndTellsOnlyOfChanges)
{
    FakeEngine::instance().reset();
    std::int64_t songs = 120;
    int told = 0;
    bridge::MusicLibraryRefresher refresher ({ [&] { return songs; }, [&] { ++told; } });
    bridge::RefreshOnReturn trigger (refresher);
    applicationBecomes (Qt::ApplicationInactive);
    EXPECT_FALSE (refresher.hasWorker()) << "leaving the app checks nothing";

    FakeEngine::instance().setIntFor ("musicLibrary_refreshExistsOnDisk", 50, 1);
    applicationBecomes (Qt::ApplicationActive);
    applicationBecomes (Qt::ApplicationActive);
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return refresher.refreshesInFlight() == 0 && refresher.hasWorker(); }));
    EXPECT_EQ (refreshCalls(), (std::vector<std::string> { "musicLibrary_refreshExistsOnDisk(0, 50)", "musicLibrary_refreshExistsOnDisk(50, 50)",
                                                           "musicLibrary_refreshExistsOnDisk(100, 20)" }))
        << "one refresh for one return";
    EXPECT_EQ (told, 1);

    // Nothing changed on disk: the views are not told.
    FakeEngine::instance().reset();
    applicationBecomes (Qt::ApplicationInactive);
    applicationBecomes (Qt::ApplicationActive);
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return refreshCalls().size() == 3 && refresher.refreshesInFlight() == 0; }));
    EXPECT_EQ (told, 1);

    // An empty library: no request at all.
    FakeEngine::instance().reset();
    songs = 0;
    applicationBecomes (Qt::ApplicationInactive);
    applicationBecomes (Qt::ApplicationActive);
    EXPECT_EQ (refresher.refreshesInFlight(), 0);
    EXPECT_TRUE (refreshCalls().empty());
}

// The music video goes to the front of the tutorials once, however often it is suggested, and
// not at all once it has been watched.
TEST (RefreshOnReturn, TheMusicTutorialIsListedOnceAndNotOnceSeen)
{
    const auto file = std::filesystem::temp_directory_path() / ("mixwell-music-tutorial-" + std::to_string (::getpid()) + ".json");
    auto store = toolkit::PreferenceStore::load (file);
    bridge::TutorialVideoQueue queue (*store);
    queue.suggest (bridge::tutorialVideos().front());
    int notices = 0;
    auto listening = queue.listen ([&] { ++notices; });

    bridge::addMusicTutorial (queue);
    bridge::addMusicTutorial (queue);
    ASSERT_EQ (queue.pending().size(), 2u);
    EXPECT_EQ (queue.pending().front().seenKey, "hasSeenMusicVideo");
    EXPECT_EQ (queue.pending().front().shortName, "Music");
    EXPECT_GE (notices, 1);

    queue.markSeen (queue.pending().front());
    bridge::addMusicTutorial (queue);
    EXPECT_EQ (queue.pending().size(), 1u) << "a watched video is not suggested again";
    store.reset();
    std::filesystem::remove (file);
}
