#include "engine/capi/EngineListeners.h"
#include "engine/mix/Mix.h"
#include "engine/capi/kelvo_change_forwarders.h"
#include "engine/capi/kelvo_playlist.h"
#include "engine/capi/tests/FakeRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace kelvo;

namespace
{
// What the UI's callbacks heard, in order. UI thread only.
std::vector<std::string> heard;

template <char name>
void callback()
{
    heard.push_back (std::string (1, name));
}

class CallbackListeners : public kelvo::testing::FakeRuntimeEngineTest
{
protected:
    void SetUp() override
    {
        FakeRuntimeEngineTest::SetUp();
        heard.clear();
    }

    std::vector<std::string> takeHeard()
    {
        runtime.drain();
        return std::exchange (heard, {});
    }

    mix::Playlist& addPlaylist()
    {
        return engine().playlistLibrary.addPlaylist (std::make_unique<mix::Playlist>());
    }

    static PlaylistHandle handle (mix::Playlist& playlist) { return reinterpret_cast<PlaylistHandle> (&playlist); }

    /** Any change that the playlist tells its listeners of, without saving. */
    static void changePlaylist (mix::Playlist& playlist) { playlist.copyFrom (mix::Playlist(), true); }
};
} // namespace

// Each assignment replaces the listener of its kind: the first one no longer hears its subject.
TEST_F (CallbackListeners, AfterTwoAssignsOnlyTheSecondRuns)
{
    mixPlayer_assignChangeCallbacks (&callback<'p'>, &callback<'m'>);
    mixPlayer_assignChangeCallbacks (&callback<'P'>, &callback<'M'>);
    mix::Mix mix (engine().musicLibrary, engine().fileCachePool);
    engine().mixPlayer.assignMix (&mix);
    EXPECT_EQ (heard, std::vector<std::string> { "M" });   // direct: before assignMix returned
    engine().mixPlayer.assignMix (nullptr);
    EXPECT_EQ (takeHeard(), (std::vector<std::string> { "M", "M" }));

    const struct
    {
        const char* kind;
        void (*assign) (void (*) (void));
        std::function<void()> change;
    } libraries[] = {
        { "music library", &musicLibrary_assignLibraryUpdateCallback, [this] { engine().musicLibrary.notifyChange(); } },
        { "playlist library", &playlistLibrary_assignLibraryUpdateCallback, [this] { engine().playlistLibrary.notifyChange(); } },
        { "device", &deviceManager_assignUpdateCallback, [this] { engine().deviceManager.sendSynchronousChangeMessage(); } },
    };
    for (const auto& library : libraries)
    {
        library.assign (&callback<'a'>);
        library.assign (&callback<'b'>);
        library.change();
        EXPECT_EQ (takeHeard(), std::vector<std::string> { "b" }) << library.kind;
    }

    songPlayer_assignChangeCallbacks (&callback<'s'>, &callback<'f'>);
    songPlayer_assignChangeCallbacks (&callback<'S'>, &callback<'F'>);
    auto& songListener = *capi::listenerSlots().songPlayerListener;
    songListener.playStatusChanged (engine().songPlayer);
    songListener.assignedAudioFileChanged (engine().songPlayer);
    EXPECT_EQ (takeHeard(), (std::vector<std::string> { "S", "F" }));
}

TEST_F (CallbackListeners, ClearingEmptiesTheSlotAndNeverAssignedClearsDoNothing)
{
    // Never assigned: nothing to clear.
    mixPlayer_clearChangeCallbacks();
    songPlayer_clearChangeCallbacks();
    musicLibrary_clearLibraryUpdateCallback();
    playlistLibrary_clearLibraryUpdateCallback();
    playlist_clearChangeCallback (nullptr, nullptr);

    musicLibrary_assignLibraryUpdateCallback (&callback<'a'>);
    musicLibrary_clearLibraryUpdateCallback();
    EXPECT_EQ (capi::listenerSlots().musicLibraryListener, nullptr);
    engine().musicLibrary.notifyChange();
    EXPECT_TRUE (takeHeard().empty());

    mixPlayer_assignChangeCallbacks (&callback<'p'>, &callback<'m'>);
    mixPlayer_clearChangeCallbacks();
    engine().mixPlayer.assignMix (nullptr);
    EXPECT_EQ (capi::listenerSlots().mixPlayerListener, nullptr);
}

// Only the playlist and key text it was assigned with clear a playlist listener.
TEST_F (CallbackListeners, APlaylistListenerClearsOnlyWithItsPlaylistAndKey)
{
    auto& p1 = addPlaylist();
    auto& p2 = addPlaylist();
    playlist_assignChangeCallback (handle (p2), &callback<'c'>, "b");

    playlist_clearChangeCallback (handle (p1), "a");
    playlist_clearChangeCallback (handle (p1), "b");
    playlist_clearChangeCallback (handle (p2), "a");
    playlist_clearChangeCallback (handle (p2), nullptr);
    ASSERT_NE (capi::listenerSlots().playlistListener, nullptr);
    changePlaylist (p1);
    changePlaylist (p2);
    EXPECT_EQ (heard, std::vector<std::string> { "c" });   // direct

    playlist_clearChangeCallback (handle (p2), "b");
    EXPECT_EQ (capi::listenerSlots().playlistListener, nullptr);
    changePlaylist (p2);
    EXPECT_EQ (takeHeard(), std::vector<std::string> { "c" });

    // NULL and empty key texts are the same text.
    playlist_assignChangeCallback (handle (p1), &callback<'d'>, nullptr);
    playlist_clearChangeCallback (handle (p1), "");
    EXPECT_EQ (capi::listenerSlots().playlistListener, nullptr);
}

// Direct events call at once on the registered UI thread even while the runtime is not
// current there, and are posted from other threads; the other events are always posted.
TEST_F (CallbackListeners, DirectEventsRunBeforeTheCallReturns)
{
    auto& playlist = addPlaylist();
    playlist_assignChangeCallback (handle (playlist), &callback<'c'>, "k");
    mixPlayer_assignChangeCallbacks (&callback<'p'>, &callback<'m'>);
    musicLibrary_assignLibraryUpdateCallback (&callback<'u'>);

    runtime.instanceCurrent = false;
    changePlaylist (playlist);
    capi::listenerSlots().mixPlayerListener->assignedMixChanged (engine().mixPlayer);
    engine().musicLibrary.notifyChange();
    capi::listenerSlots().mixPlayerListener->mixPlayStatusChanged (engine().mixPlayer);
    EXPECT_EQ (heard, (std::vector<std::string> { "c", "m" }));
    runtime.instanceCurrent = true;
    EXPECT_EQ (takeHeard(), (std::vector<std::string> { "c", "m", "u", "p" }));

    std::thread ([&] { changePlaylist (playlist); }).join();
    std::thread ([this] { engine().musicLibrary.notifyChange(); }).join();
    EXPECT_TRUE (heard.empty());
    EXPECT_EQ (takeHeard(), (std::vector<std::string> { "c", "u" }));
    EXPECT_TRUE (takeHeard().empty());
}

// A listener cleared between an event and its delivery: the posted callback still runs once.
TEST_F (CallbackListeners, APostedCallbackOutlivesItsListener)
{
    musicLibrary_assignLibraryUpdateCallback (&callback<'u'>);
    std::thread ([this] { engine().musicLibrary.notifyChange(); }).join();
    musicLibrary_clearLibraryUpdateCallback();
    EXPECT_EQ (takeHeard(), std::vector<std::string> { "u" });
}

// Removing the observed playlist empties the playlist slot first; the next assignment and the
// teardown then touch no freed playlist (run under AddressSanitizer to see the difference).
TEST_F (CallbackListeners, RemovingTheObservedPlaylistThenAssigningIsSafe)
{
    auto& removed = addPlaylist();
    auto& kept = addPlaylist();
    playlist_assignChangeCallback (handle (removed), &callback<'c'>, "a");

    playlistLibrary_removePlaylist (engine().playlistLibrary.size() - 2);
    EXPECT_EQ (capi::listenerSlots().playlistListener, nullptr);

    playlist_assignChangeCallback (handle (kept), &callback<'d'>, "b");
    changePlaylist (kept);
    EXPECT_EQ (takeHeard(), std::vector<std::string> { "d" });

    // Removing another playlist leaves the slot alone.
    auto& other = addPlaylist();
    playlistLibrary_removePlaylist (engine().playlistLibrary.size() - 1);
    (void) other;
    ASSERT_NE (capi::listenerSlots().playlistListener, nullptr);
    EXPECT_EQ (&capi::listenerSlots().playlistListener->getSubject(), &kept);
}
