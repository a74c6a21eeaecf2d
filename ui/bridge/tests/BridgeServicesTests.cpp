/*
 * Checks that starting the engine bridge looks up the engine functions of every service family in
 * a fixed order, refuses to start when one is absent, and calls each service's set-up function
 * once. The name tables hold the expected lookups, a CountingResolver records the real ones, and
 * the shared FakeEngine records calls and the callback addresses handed to it. Tests that need a
 * fresh process run their body in a death-test child, which reports through finishChild. The test
 * that stays in the parent process drops the bridge with forgetForTesting() before and after its
 * work.
 */
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/DeviceManagerService.h"
#include "ui/bridge/MixPlayerModel.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistChangeEntry.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/SongPlayerService.h"
#include "ui/testing/CountingResolver.h"
#include "ui/testing/FakeEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using bridge::AudioEngineBridge;
using uitest::FakeEngine;

using Names = std::vector<std::string>;

// The names the start-up looks up, service by service, each in its family's order.
const Names bridgeNames {
    "kelvo_audioEngineAPIVersion", "kelvo_startAudioEngine", "kelvo_initUiRuntimeApi", "kelvo_registerUiSendPort",
    "kelvo_executeUiCallback", "kelvo_registerMockUiCallback", "kelvo_triggerMockCallbackIn", "kelvo_triggerTestCrash",
    "kelvo_assignUiClosureExecutor", "kelvo_clearUiClosureExecutor", "playTestSound", "getCpuUsage",
};
// Tables like this one are compared element by element with the recorded lookups, so a name added
// to a service has to be added here at the same position.
const Names deviceManagerNames { "deviceManager_assignUpdateCallback" };
const Names musicLibraryNames {
    "musicLibrary_numberOfSongs", "musicLibrary_songInfo", "musicLibrary_findSongInfoByPath",
    "musicLibrary_removeUserImportedSong", "musicLibrary_removeUserImportedSongs", "musicLibrary_reorderSongs",
    "musicLibrary_sort", "musicLibrary_queueToImportUserAudioFile", "musicLibrary_cancelAndRemoveAllFilesQueuedForAnalysis",
    "musicLibrary_abortAnalysisOf", "musicLibrary_moveFileToFrontOfAnalysisQueue",
    "musicLibrary_numberOfFilesThatCouldNotBeImported", "musicLibrary_fileThatCouldNotBeImported",
    "musicLibrary_clearFilesThatCouldNotBeImported", "musicLibrary_numberOfAlreadyImportedSongs",
    "musicLibrary_alreadyImportedSong", "musicLibrary_clearAlreadyImportedSongs", "musicLibrary_numberOfSongsQueuedForAnalysis",
    "musicLibrary_assignLibraryUpdateCallback", "musicLibrary_clearLibraryUpdateCallback", "musicLibrary_saveToDisk",
    "musicLibrary_rescanTags", "musicLibrary_completeFileRelocation",
};
const Names playlistLibraryNames {
    "playlistLibrary_nrOfPlaylists", "playlistLibrary_playlist", "playlistLibrary_createNewPlaylist",
    "playlistLibrary_removePlaylist", "playlistLibrary_assignLibraryUpdateCallback", "playlistLibrary_clearLibraryUpdateCallback",
    "playlist_name", "playlist_changeName", "playlist_nrOfSongs", "playlist_song", "playlist_addSong",
    "playlist_addSongFromUserMusicLibrary", "playlist_removeSong", "playlist_removeSongs", "playlist_reorderSongs",
    "playlist_sort",
};
const Names mixPlayerNames {
    "mixPlayer_loadProject", "mixPlayer_loadedProject", "mixPlayer_play", "mixPlayer_stop", "mixPlayer_rewind",
    "mixPlayer_seekTo", "mixPlayer_seekToBeat", "mixPlayer_setAutoStop", "mixPlayer_setNextPlayheadPositionHint",
    "mixPlayer_isPlaying", "mixPlayer_playheadPositionInBeats", "mixPlayer_playheadPositionInSeconds", "mixPlayer_state",
    "mixPlayer_isPreviewing", "mixPlayer_lastLeveldB", "mixPlayer_wasClipping", "mixPlayer_clearClipping",
    "mixPlayer_lastLeveldBForLane", "mixPlayer_wasClippingForLane", "mixPlayer_clearClippingForLane",
    "mixPlayer_assignChangeCallbacks", "mixPlayer_clearChangeCallbacks",
};
const Names songPlayerNames {
    "songPlayer_loadSong", "songPlayer_loadedSong", "songPlayer_play", "songPlayer_stop", "songPlayer_rewind",
    "songPlayer_seekTo", "songPlayer_isPlaying", "songPlayer_playheadPositionInSeconds", "songPlayer_state",
    "songPlayer_isPreviewing", "songPlayer_assignChangeCallbacks", "songPlayer_clearChangeCallbacks",
};
// This family is looked up at start-up but has no entry in the serviceCalls list of the call-order
// test below.
const Names mixGeneratorNames {
    "mixGenerator_assignProject", "mixGenerator_latestMix", "mixGenerator_playlist", "mixGenerator_structure",
    "mixGenerator_changePlaylist", "mixGenerator_changeStructure", "mixGenerator_registerChangeClosure",
    "mixGenerator_unregisterChangeClosure",
};
const Names presetLibraryNames {
    "clipTransitionPresetLibrary_instance", "clipTransitionPresetLibrary_numPresets", "clipTransitionPresetLibrary_preset",
    "clipTransitionPresetLibrary_createPreset", "clipTransitionPresetLibrary_duplicatePreset",
    "clipTransitionPresetLibrary_removePreset",
};

// Appends the tables in the order given. The result is compared with the recorded lookups by
// vector equality, so a swapped, repeated or extra name makes the start-up test fail. The parts
// are pointers because an initializer list of tables would copy each one.
Names joined (std::initializer_list<const Names*> parts)
{
    Names all;
    for (const auto* part : parts)
        all.insert (all.end(), part->begin(), part->end());
    return all;
}

// Puts one name on each line, so the actual and expected lists in a failing child's output can be
// compared line by line.
std::string listed (const Names& names)
{
    std::string text;
    for (const auto& name : names)
        text += name + "\n";
    return text;
}

// Ends a death-test child: 0 when `ok`, else 1 with `why` on stderr for the parent's report.
[[noreturn]] void finishChild (bool ok, const std::string& why = {})
{
    // Success prints nothing, so whatever the parent finds on stderr after a passing child was
    // written by the code under test.
    if (! ok)
        std::fprintf (stderr, "%s\n", why.c_str());
    std::fflush (stderr);
    // _Exit skips destructors and atexit handlers, so neither the bridge nor the resolver in the
    // child is torn down, and the exit code depends on `ok` alone.
    std::_Exit (ok ? 0 : 1);
}

// The process-wide bindings (the mix player's, the preset library's) are made once per process,
// so what the start-up looks up is seen whole only in a fresh one: these run in a child.
TEST (BridgeServicesDeathTest, TheStartUpLooksUpEveryServiceFamilyInItsTablesOrder)
{
    // The empty pattern matches whatever is on stderr, so the verdict rests on the exit code.
    // GoogleTest runs suites whose name ends in DeathTest ahead of the ordinary ones, which keeps
    // the process-wide bindings from being made by the ordinary tests first.
    EXPECT_EXIT (
        {
            AudioEngineBridge::forgetForTesting();
            uitest::CountingResolver resolver;
            std::string failure;
            const bool started = AudioEngineBridge::instance (&failure) != nullptr;
            const auto expected = joined ({ &bridgeNames, &deviceManagerNames, &musicLibraryNames, &playlistLibraryNames,
                                            &mixPlayerNames, &songPlayerNames, &mixGeneratorNames, &presetLibraryNames });
            finishChild (started && resolver.lookups() == expected,
                         failure + "\nlooked up:\n" + listed (resolver.lookups()) + "\nexpected:\n" + listed (expected));
        },
        ::testing::ExitedWithCode (0), "");
}

// The parameter is the one engine function name to hide. The fixture holds no state because the
// resolver and the bridge live in the child.
class BridgeServicesMissingName : public ::testing::TestWithParam<const char*>
{
};

TEST_P (BridgeServicesMissingName, StopsTheStartUpNamingItAndKeepsNoBridge)
{
    const std::string name = GetParam();
    // Used twice: the child compares it with the failure text exactly, and the parent searches for
    // it in the child's stderr. Since a passing child prints nothing through finishChild, the
    // parent's match also proves that the start-up itself wrote the line.
    const std::string line = "Mixwell: engine function not found: " + name;
    // The name has to be hidden before instance() is called, as the lookups happen in there.
    // Checking existing() as well as the returned pointer shows that the failed start left no
    // bridge behind for a later caller to pick up.
    EXPECT_EXIT (
        {
            AudioEngineBridge::forgetForTesting();
            uitest::CountingResolver resolver;
            resolver.hide (name);
            std::string failure;
            const auto* started = AudioEngineBridge::instance (&failure);
            finishChild (started == nullptr && AudioEngineBridge::existing() == nullptr && failure == line,
                         "failure: " + failure);
        },
        ::testing::ExitedWithCode (0), line);
}

// The names each service looks up and never keeps are required all the same.
INSTANTIATE_TEST_SUITE_P (NotKeptNames, BridgeServicesMissingName,
                          ::testing::Values ("musicLibrary_removeUserImportedSong", "musicLibrary_clearLibraryUpdateCallback",
                                             "musicLibrary_rescanTags", "playlistLibrary_clearLibraryUpdateCallback",
                                             "playlist_removeSong", "mixPlayer_state", "mixPlayer_clearChangeCallbacks",
                                             "songPlayer_state", "songPlayer_clearChangeCallbacks",
                                             "clipTransitionPresetLibrary_duplicatePreset"));

// Runs in the parent process, so it must not rely on lookups, which may already have happened; it
// judges by the calls the fake engine received.
TEST (BridgeServices, StepEightCallsEachServiceOnceInOrderOverTwoAccessorCalls)
{
    AudioEngineBridge::forgetForTesting();
    // Clears the call log, so calls made by earlier tests are not counted here.
    FakeEngine::instance().reset();
    const Names serviceCalls {
        "deviceManager_assignUpdateCallback", "musicLibrary_assignLibraryUpdateCallback",
        "playlistLibrary_assignLibraryUpdateCallback", "mixPlayer_assignChangeCallbacks",
        "songPlayer_assignChangeCallbacks", "clipTransitionPresetLibrary_instance",
    };
    // Reduces the fake's call log to the engine start and the six service calls, in the order
    // made. Other calls drop out and cannot disturb the comparison, while a service call made
    // twice stays in twice and makes it fail.
    const auto serviceCallsMade = [&serviceCalls] {
        Names made;
        for (const auto& name : FakeEngine::instance().callNames())
            if (std::find (serviceCalls.begin(), serviceCalls.end(), name) != serviceCalls.end()
                || name == "kelvo_startAudioEngine")
                made.push_back (name);
        return made;
    };

    auto* first = AudioEngineBridge::instance();
    // A fatal check, because the pointer is dereferenced further down.
    ASSERT_NE (first, nullptr);
    // Seven entries: the engine start, then the six service calls.
    auto expected = serviceCalls;
    expected.insert (expected.begin(), "kelvo_startAudioEngine");
    EXPECT_EQ (serviceCallsMade(), expected) << "the services come after the engine, in their order";

    // The same pointer alone would not show that nothing ran again; the unchanged list of seven
    // calls does.
    EXPECT_EQ (AudioEngineBridge::instance(), first);
    EXPECT_EQ (serviceCallsMade(), expected) << "the second accessor call makes nothing again";

    // The services are the ones the accessors give.
    EXPECT_EQ (&first->musicLibraryService(), bridge::MusicLibraryService::instance (*first).get());
    EXPECT_EQ (&first->playlistLibraryService(), bridge::PlaylistLibraryService::instance (*first).get());
    // Leaves no bridge behind, so a later test in this process starts without one.
    AudioEngineBridge::forgetForTesting();
}

using EntryPoint = void (*) (void);

// The entry the fake engine was handed for one callback parameter.
EntryPoint assignedEntry (const char* parameter)
{
    // The key is the engine function and its parameter joined by a dot, as in
    // "mixPlayer_assignChangeCallbacks.playStatusChanged". The caller has to check for null before
    // calling the result.
    return reinterpret_cast<EntryPoint> (FakeEngine::instance().pointerResult (parameter));
}

// Calls every entry point while no service of its own is alive, in a fresh child: the library
// entries before any service was made; the players' and the device's, whose addresses only the
// engine is given, after their one service was made and dropped.
[[noreturn]] void callEveryEntryWithoutItsService()
{
    // `line` is the whole expected stderr text, newline included; `name` only labels a failure.
    struct Entry
    {
        const char* name;
        EntryPoint call;
        std::string line;
    };
    std::vector<Entry> entries {
        { "music library update", bridge::MusicLibraryService::updateEntryPoint(),
          "Mixwell: the music library changed before its service exists\n" },
        { "playlist library update", bridge::PlaylistLibraryService::updateEntryPoint(),
          "Mixwell: the playlist library changed before its service exists\n" },
        { "playlist change", bridge::PlaylistChangeEntry::address(),
          "Mixwell: a playlist changed before the playlist library service exists\n" },
    };
    {
        // The inner scope makes the three services register their callbacks and then destroys
        // them, before any address is read back or called.
        bridge::DeviceManagerService devices;
        bridge::MixPlayerModel mixPlayer;
        bridge::SongPlayerService songPlayer;
    }
    // These addresses are read before the reset below, while the fake still holds what the
    // services gave it.
    entries.push_back ({ "device update", assignedEntry ("deviceManager_assignUpdateCallback.deviceChanged"),
                         "Mixwell: device update callback without a DeviceManagerService\n" });
    entries.push_back ({ "mix player play state", assignedEntry ("mixPlayer_assignChangeCallbacks.playStatusChanged"),
                         "Mixwell: mix player play-state callback without a MixPlayerModel\n" });
    entries.push_back ({ "mix player project", assignedEntry ("mixPlayer_assignChangeCallbacks.assignedMixChanged"),
                         "Mixwell: mix player loaded-project callback without a MixPlayerModel\n" });
    entries.push_back ({ "song player play status", assignedEntry ("songPlayer_assignChangeCallbacks.playStatusChanged"),
                         "Mixwell: song player play-status callback without a SongPlayerService\n" });
    entries.push_back ({ "song player song", assignedEntry ("songPlayer_assignChangeCallbacks.assignedSongChanged"),
                         "Mixwell: song player loaded-song callback without a SongPlayerService\n" });

    // Empties the call log of the registrations above, so the final check sees only calls made by
    // the entries themselves.
    FakeEngine::instance().reset();
    bool ok = true;
    std::string why;
    for (const auto& entry : entries)
    {
        // A missing address is reported instead of called, and the loop goes on, so one run names
        // every failing entry.
        if (entry.call == nullptr)
        {
            ok = false;
            why += std::string (entry.name) + ": no entry was handed to the engine\n";
            continue;
        }
        ::testing::internal::CaptureStderr();
        // Capturing around each single call ties the output to its entry. Exact equality also
        // fails when the line is printed twice.
        entry.call();
        const auto printed = ::testing::internal::GetCapturedStderr();
        if (printed != entry.line)
        {
            ok = false;
            why += std::string (entry.name) + " printed \"" + printed + "\"\n";
        }
    }
    // The empty call log covers the second half of the promise: an entry without its service must
    // not ask the engine for anything.
    finishChild (ok && FakeEngine::instance().calls().empty(), why);
}

TEST (BridgeServicesDeathTest, AnEntryCalledBeforeItsServiceLogsOneLineAndDoesNothing)
{
    EXPECT_EXIT (callEveryEntryWithoutItsService(), ::testing::ExitedWithCode (0), "");
}
} // namespace
