/*
 * Drives a MusicLibraryRefresher against the fake engine and checks which chunks it asks for, on
 * which thread, and what it reports. A refresh takes the song count at the call, has the engine
 * check the chunks on a worker, then tells the library of a change and hands the caller a total.
 * The answers come later, so the tests wait until nothing is in flight before they compare. One
 * log takes both kinds of report, which makes their order checkable.
 */
#include "toolkit/Worker.h"
#include "ui/bridge/MusicLibraryRefresher.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using bridge::MusicLibraryRefresher;
using uitest::FakeEngine;
using uitest::UiTestApp;

constexpr const char* refreshName = "musicLibrary_refreshExistsOnDisk";

// A refresher over a scripted song count, logging what it tells the library and its callers.
class RefreshWorker : public ::testing::Test
{
protected:
    void SetUp() override { FakeEngine::instance().reset(); }
    void TearDown() override { FakeEngine::instance().reset(); }

    std::int64_t songs = 0;
    std::vector<std::string> told;
    // Declared last and so destroyed first: its callbacks reach songs and told through this, and
    // both must still exist while it goes.
    MusicLibraryRefresher refresher { { [this] { return songs; }, [this] { told.push_back ("libraryChanged"); } } };

    std::function<void (std::int64_t)> recordTotal()
    {
        return [this] (std::int64_t total) { told.push_back ("total " + std::to_string (total)); };
    }

    std::vector<std::string> refreshCalls() const
    {
        std::vector<std::string> calls;
        // Only the argument part is kept, so "musicLibrary_refreshExistsOnDisk(0, 50)" becomes
        // "(0, 50)".
        for (const auto& call : FakeEngine::instance().calls())
            if (call.rfind (refreshName, 0) == 0)
                calls.push_back (call.substr (std::string (refreshName).size()));
        return calls;
    }

    // Zero in flight also holds when no refresh was started, so a test that needs proof of work
    // has to look at the calls too.
    bool waitForAnswers()
    {
        return UiTestApp::waitUntil ([this] { return refresher.refreshesInFlight() == 0; });
    }
};
} // namespace

TEST_F (RefreshWorker, ChecksTheLibraryInChunksOfFiftyOffTheGuiThread)
{
    songs = 120;
    auto& fake = FakeEngine::instance();
    // The answers are keyed by the chunk's first index. The chunk at 50 is left unscripted and
    // adds nothing: 1 + 0 + 2 = 3. Two chunks changed, yet the library is told once, before the
    // total.
    fake.setIntFor (refreshName, 0, 1);
    fake.setIntFor (refreshName, 100, 2);
    // The hook runs on the worker's thread while the vector belongs to the test, hence the lock on
    // both sides.
    std::mutex threadsLock;
    std::vector<std::thread::id> threads;
    fake.onCall (refreshName, [&] {
        const std::scoped_lock hold (threadsLock);
        threads.push_back (std::this_thread::get_id());
    });

    refresher.refresh (recordTotal());
    EXPECT_TRUE (refresher.hasWorker());
    ASSERT_TRUE (waitForAnswers());

    EXPECT_EQ (refreshCalls(), (std::vector<std::string> { "(0, 50)", "(50, 50)", "(100, 20)" }));
    EXPECT_EQ (told, (std::vector<std::string> { "libraryChanged", "total 3" }));
    const std::scoped_lock hold (threadsLock);
    ASSERT_EQ (threads.size(), 3u);
    for (auto thread : threads)
        EXPECT_NE (thread, std::this_thread::get_id()) << "the engine was asked on the GUI thread";
}

TEST_F (RefreshWorker, AnEmptyLibraryStartsNothingAndNoChangeTellsNoView)
{
    struct Case
    {
        const char* what;
        std::int64_t songs;
        // Given to the chunks alike: 70 songs make two chunks, and 0 + 0 gives "total 0" without a
        // library notice.
        std::int64_t changedPerChunk;
        bool worker;
        std::vector<std::string> told;
        int chunks;
    };
    const Case cases[] = {
        { "no songs", 0, 1, false, {}, 0 },
        { "a negative count", -1, 1, false, {}, 0 },
        { "nothing changed", 70, 0, true, { "total 0" }, 2 },
        { "one chunk changed", 30, 4, true, { "libraryChanged", "total 4" }, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        FakeEngine::instance().reset();
        told.clear();
        // A new refresher for each case, because a worker outlives its refresh and hasWorker would
        // stay true from the case before.
        MusicLibraryRefresher own { { [&] { return c.songs; }, [this] { told.push_back ("libraryChanged"); } } };
        FakeEngine::instance().setInt (refreshName, c.changedPerChunk);

        own.refresh (recordTotal());
        EXPECT_EQ (own.hasWorker(), c.worker);
        EXPECT_TRUE (UiTestApp::waitUntil ([&] { return own.refreshesInFlight() == 0; }));
        // With no songs the wait above returns at once; a late notice would show up here.
        UiTestApp::processEvents();
        EXPECT_EQ (told, c.told);
        EXPECT_EQ (static_cast<int> (refreshCalls().size()), c.chunks);
    }
}

TEST_F (RefreshWorker, OverlappingRefreshesEachGetTheirOwnTotal)
{
    FakeEngine::instance().setIntFor (refreshName, 0, 1);
    FakeEngine::instance().setIntFor (refreshName, 50, 5);

    // The count is read when refresh is called: the first covers 120 songs (1 + 5 + 0 = 6), the
    // second 30 (1).
    songs = 120;
    refresher.refresh (recordTotal());
    songs = 30;
    refresher.refresh (recordTotal());
    EXPECT_EQ (refresher.refreshesInFlight(), 2) << "the first answer came before the second request";
    ASSERT_TRUE (waitForAnswers());

    EXPECT_EQ (told, (std::vector<std::string> { "libraryChanged", "total 6", "libraryChanged", "total 1" }));
    EXPECT_EQ (refreshCalls(), (std::vector<std::string> { "(0, 50)", "(50, 50)", "(100, 20)", "(0, 30)" }));
}

TEST_F (RefreshWorker, StoppingEndsTheRunningChunkAndTheRefreshInFlightTellsNothing)
{
    songs = 200;
    auto& fake = FakeEngine::instance();
    fake.setInt (refreshName, 1);
    // Written on the worker and polled by the test, so it is atomic.
    std::atomic<bool> inChunk { false };
    // The first chunk lasts until the stop has begun, as a slow disk would.
    fake.onCall (refreshName, [&] {
        inChunk = true;
        while (! toolkit::currentWorkerIsStopping())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    });

    refresher.refresh (recordTotal());
    // Stopping before the first chunk has begun could leave no call to compare.
    ASSERT_TRUE (UiTestApp::waitUntil ([&] { return inChunk.load(); }));
    refresher.stop();
    UiTestApp::processEvents();

    // 200 songs would make four chunks; the stop lets the running one return and begins no other.
    EXPECT_EQ (refreshCalls(), (std::vector<std::string> { "(0, 50)" })) << "chunks went on after the stop";
    EXPECT_TRUE (told.empty());

    songs = 10;
    refresher.refresh (recordTotal());
    UiTestApp::processEvents();
    EXPECT_EQ (refreshCalls().size(), 1u) << "a refresh after the stop reached the engine";
    EXPECT_EQ (refresher.refreshesInFlight(), 0);
}
