/*
 * Tests the artwork loader, and the view built on it, against a fake engine whose scripted
 * pictures, call counts and hooks show what was loaded, on which thread, and how often it was
 * released. Answers arrive while events are processed, so a test asks first, then waits for its
 * answers or for an empty pending list before it checks. The death test runs its statement in a
 * child process, since the program is expected to end there.
 */
#include "ui/bridge/ArtworkLoader.h"
#include "ui/bridge/ArtworkView.h"
#include "ui/testing/CountingResolver.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using bridge::ArtworkLoader;
using bridge::Handle;
using uitest::FakeEngine;
using uitest::UiTestApp;

// A plain number used as a handle value; the tests never read memory through it.
const std::uintptr_t songAddress = 0x4000;
// The zero byte before the last one makes the size matter: a copy made as C text would end after
// eight of the ten bytes.
const unsigned char pictureBytes[] = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x42 };

Handle<SongHandle> songAt (std::uintptr_t address)
{
    return Handle<SongHandle> (reinterpret_cast<SongHandle> (address));
}

// Builds the text of one logged call, so that a test can count the calls made for a single
// address. It must match the fake engine's log format exactly, which is why the address is printed
// as a pointer.
std::string songCall (const char* name, std::uintptr_t address)
{
    std::ostringstream out;
    out << name << "(" << reinterpret_cast<const void*> (address) << ")";
    return out.str();
}

void scriptArtwork (std::uintptr_t song, const unsigned char* data, std::uint32_t size)
{
    FakeEngine::instance().setRecord ("songInfo_loadArtwork", ArtworkData { data, size }, song);
}

class ArtworkLoading : public ::testing::Test
{
protected:
    // The fake engine is one shared instance, so what an earlier test scripted or counted would
    // otherwise carry over.
    void SetUp() override { FakeEngine::instance().reset(); }

    std::vector<ArtworkLoader::Result> results;
    // Makes a completion that appends to the fixture's results, so they stand in the order in
    // which the answers arrive.
    ArtworkLoader::Completion keep()
    {
        return [this] (ArtworkLoader::Result result) { results.push_back (std::move (result)); };
    }
    // Waits for exactly this many results, so a surplus answer does not pass as success.
    bool answered (std::size_t count)
    {
        return UiTestApp::waitUntil ([&] { return results.size() == count; });
    }
};

TEST_F (ArtworkLoading, OneSongAskedTwiceGetsConsecutiveIdsAndTwoCopies)
{
    scriptArtwork (songAddress, pictureBytes, sizeof (pictureBytes));
    ArtworkLoader loader;
    // Making a loader starts no thread, which can only be checked before the first request.
    EXPECT_FALSE (loader.hasWorker());

    // Ids start at 0 in a new loader, and the second request gets its own although the song is the
    // same: requests are not merged.
    EXPECT_EQ (loader.loadSongArtwork (songAt (songAddress), keep()), 0);
    EXPECT_EQ (loader.loadSongArtwork (songAt (songAddress), keep()), 1);
    ASSERT_TRUE (answered (2));

    const QByteArray expected (reinterpret_cast<const char*> (pictureBytes), sizeof (pictureBytes));
    for (const auto& result : results)
    {
        ASSERT_TRUE (result.has_value());
        EXPECT_EQ (*result, expected);
        // Equal bytes would also be found in a QByteArray that merely wrapped the engine's memory;
        // a different address rules that out.
        EXPECT_NE (static_cast<const void*> (result->constData()), static_cast<const void*> (pictureBytes)) << "a copy owned by the UI";
    }
    EXPECT_EQ (FakeEngine::instance().callCount ("songInfo_loadArtwork"), 2);
    EXPECT_EQ (FakeEngine::instance().callCount ("songInfo_unloadArtwork"), 2);
    EXPECT_EQ (loader.pendingCount(), 0u);
}

TEST_F (ArtworkLoading, ASongWithoutArtworkReturnsNothingAndIsStillReleasedOnce)
{
    const std::uintptr_t noPicture = 0x5000;
    const std::uintptr_t emptyPicture = 0x6000;
    // There are two forms of having no picture: a null pointer, and a valid pointer with size 0.
    // Both must be answered with an empty optional.
    scriptArtwork (noPicture, nullptr, 0);
    scriptArtwork (emptyPicture, pictureBytes, 0);
    ArtworkLoader loader;

    loader.loadSongArtwork (songAt (noPicture), keep());
    loader.loadSongArtwork (songAt (emptyPicture), keep());
    ASSERT_TRUE (answered (2));

    EXPECT_FALSE (results[0].has_value());
    EXPECT_FALSE (results[1].has_value());
    const auto calls = FakeEngine::instance().calls();
    for (const auto song : { noPicture, emptyPicture })
        EXPECT_EQ (std::count (calls.begin(), calls.end(), songCall ("songInfo_unloadArtwork", song)), 1)
            << "the engine counted the load, so the use is released";
}

TEST_F (ArtworkLoading, EveryLoadRunsOnTheOneWorkerAndEveryReleaseOnTheGuiThread)
{
    scriptArtwork (songAddress, pictureBytes, sizeof (pictureBytes));
    std::mutex mutex;
    std::set<std::thread::id> loadThreads;
    std::set<std::thread::id> unloadThreads;
    std::string workerName;
    // The hook runs on the thread that makes the engine call, so the name and id read here are
    // those of the loading thread.
    FakeEngine::instance().onCall ("songInfo_loadArtwork", [&] {
        char name[32] = {};
        pthread_getname_np (pthread_self(), name, sizeof (name));
        // The hooks run on different threads from one another, so the mutex guards the sets and
        // the name.
        std::scoped_lock lock (mutex);
        loadThreads.insert (std::this_thread::get_id());
        workerName = name;
    });
    FakeEngine::instance().onCall ("songInfo_unloadArtwork", [&] {
        std::scoped_lock lock (mutex);
        unloadThreads.insert (std::this_thread::get_id());
    });

    ArtworkLoader loader;
    for (int i = 0; i < 5; ++i)
        loader.loadSongArtwork (songAt (songAddress), keep());
    ASSERT_TRUE (answered (5));

    std::scoped_lock lock (mutex);
    EXPECT_EQ (loadThreads.size(), 1u) << "one worker for every request";
    EXPECT_FALSE (loadThreads.contains (std::this_thread::get_id()));
    EXPECT_EQ (workerName, "song-artwork-he") << "the OS name is cut to 15 bytes";
    // Comparing the whole set shows both that a release ran on this thread and that none ran on
    // another.
    EXPECT_EQ (unloadThreads, std::set<std::thread::id> { std::this_thread::get_id() });
}

TEST_F (ArtworkLoading, AReplyForNoPendingRequestIsLoggedAndNeverReleasedTwice)
{
    scriptArtwork (songAddress, pictureBytes, sizeof (pictureBytes));
    ArtworkLoader loader;
    loader.loadSongArtwork (songAt (songAddress), keep());
    ASSERT_TRUE (answered (1));

    ::testing::internal::CaptureStderr();
    // Request 0 has been answered already and 7 was never made, so neither is pending. The first
    // reply even carries bytes, yet the release count must stay at 1.
    loader.receive (bridge::ArtworkResponse { 0, ArtworkData { pictureBytes, sizeof (pictureBytes) } });
    loader.receive (bridge::ArtworkResponse { 7, ArtworkData {} });
    const auto log = ::testing::internal::GetCapturedStderr();

    EXPECT_NE (log.find ("Mixwell: artwork reply for unknown request 0 dropped"), std::string::npos) << log;
    EXPECT_NE (log.find ("Mixwell: artwork reply for unknown request 7 dropped"), std::string::npos) << log;
    EXPECT_EQ (FakeEngine::instance().callCount ("songInfo_unloadArtwork"), 1);
    EXPECT_EQ (results.size(), 1u);
}

TEST_F (ArtworkLoading, ARequestWhoseViewEndedCompletesAndDropsItsBytes)
{
    scriptArtwork (songAddress, pictureBytes, sizeof (pictureBytes));
    ArtworkLoader loader;
    std::optional<ArtworkLoader::Result> seen;
    {
        // The shared pointer plays the view's part. It ends with this block, before the wait below
        // processes events, so the completion finds its guard expired.
        auto view = std::make_shared<int> (0);
        std::weak_ptr<int> guard = view;
        loader.loadSongArtwork (songAt (songAddress), [guard, &seen] (ArtworkLoader::Result result) {
            if (guard.lock())
                seen = std::move (result);
        });
    }
    // A dropped answer leaves nothing in seen to wait for, so the end of the request is read from
    // the pending count.
    ASSERT_TRUE (UiTestApp::waitUntil ([&] { return loader.pendingCount() == 0; }));
    EXPECT_FALSE (seen.has_value());
    EXPECT_EQ (FakeEngine::instance().callCount ("songInfo_unloadArtwork"), 1);
}

// A 1 × 1 PNG, as a cover picture holds it.
const unsigned char onePixelPng[] = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                                      0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
                                      0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0A, 0x49, 0x44, 0x41, 0x54, 0x78,
                                      0x9C, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01, 0x0D, 0x0A, 0x2D, 0xB4, 0x00,
                                      0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82 };

TEST_F (ArtworkLoading, AnArtworkViewDrawsThePictureWhenItArrivesAndAnEndedOneDropsIt)
{
    scriptArtwork (songAddress, onePixelPng, sizeof (onePixelPng));
    ArtworkLoader loader;
    bridge::ArtworkView view (songAt (songAddress), loader);
    // The view makes its request when constructed, but stays unanswered until events are
    // processed.
    EXPECT_FALSE (view.isAnswered());
    ASSERT_TRUE (UiTestApp::waitUntil ([&] { return view.isAnswered(); }));
    // The size shows that the bytes were decoded into a picture and not merely received.
    EXPECT_EQ (view.picture().size(), QSize (1, 1));

    auto ended = std::make_unique<bridge::ArtworkView> (songAt (songAddress), loader);
    // Ends the view while its request is still pending; the loader must finish that request
    // without it.
    ended.reset();
    ASSERT_TRUE (UiTestApp::waitUntil ([&] { return loader.pendingCount() == 0; }));
    // One release belongs to the first view and one to the ended view.
    EXPECT_EQ (FakeEngine::instance().callCount ("songInfo_unloadArtwork"), 2) << "its load is still released";
}

// With the release function hidden, the first reply must end the child process with the message
// naming that function. The exit at the end is reached only if the process survives: its code is
// not zero, but the expected message is then absent, so the test still fails.
TEST (ArtworkLoaderDeathTest, WithoutTheReleaseFunctionTheFirstReplyEndsTheProgramNamingIt)
{
    EXPECT_DEATH (
        {
            FakeEngine::instance().reset();
            scriptArtwork (songAddress, pictureBytes, sizeof (pictureBytes));
            uitest::CountingResolver resolver;
            resolver.hide ("songInfo_unloadArtwork");
            ArtworkLoader loader;
            bool done = false;
            loader.loadSongArtwork (songAt (songAddress), [&] (ArtworkLoader::Result) { done = true; });
            UiTestApp::waitUntil ([&] { return done; });
            std::_Exit (3);
        },
        "Mixwell: engine function not found: songInfo_unloadArtwork");
}
} // namespace
