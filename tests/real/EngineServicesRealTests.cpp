/*
 * Drives the UI's bridge services against the running engine and checks that what the engine
 * stores comes back through subscriptions, filters, playlists, presets, playback and file
 * refreshes. Each test begins with `startWithData`, which brings up the shared fixture and its
 * three songs, and then reaches the services through `bridgeOf`. Engine and library live as long
 * as the process, so a test that marks a song, adds a playlist, swaps the audio device or moves a
 * file puts that back before it ends. Songs are addressed by their library index, 0 to 2.
 */
#include "engine/capi/EngineLifecycle.h"
#include "engine/testing/FakeAudioDeviceType.h"
#include "tests/real/EngineFixture.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/ClipTransitionPresetLibraryService.h"
#include "ui/bridge/EngineData.h"
#include "ui/bridge/EngineSubscription.h"
#include "ui/bridge/EngineText.h"
#include "ui/bridge/MixPlayerFunctions.h"
#include "ui/bridge/MusicLibraryRefresher.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaybackToggle.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/PlaylistSubscription.h"
#include "ui/bridge/SongSources.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
using namespace std::chrono_literals;

// Dereferences the existing bridge unchecked, so `startWithData` has to come first in a test.
bridge::AudioEngineBridge& bridgeOf()
{
    return *bridge::AudioEngineBridge::existing();
}

// Returns void because gtest's ASSERT macros leave the function by a plain return.
void startWithData()
{
    ASSERT_NE (realtests::EngineFixture::instance().startedBridge(), nullptr);
    // The data are loaded only into an empty library: in a process that runs several tests, the
    // first one loads them and the others find them there.
    if (MIXWELL_ENGINE (musicLibrary_numberOfSongs)() == 0)
        bridge::loadEngineDataFromDisk();
    // The tests below name songs by index and expect exact lists, so one song too many would
    // already upset them.
    ASSERT_EQ (MIXWELL_ENGINE (musicLibrary_numberOfSongs)(), realtests::EngineFixture::songCount);
}

// The engine's change closures only mark a view for refreshing, and the frame clock runs the
// refresh. The test steps the clock by hand to look at both sides of a frame, then unloads the mix
// while both subscriptions are still open.
TEST (EngineSubscriptionsReal, AViewHearsItsClipAtTheNextFrameAndNothingAfterTheMixIsUnloaded)
{
    startWithData();
    uitest::ManualFrameClock frames;
    const auto project = MIXWELL_ENGINE (mixProjectLibrary_createNewProject) ("Subscribed");
    const auto mix = MIXWELL_ENGINE (mixProject_loadMix) (project);
    ASSERT_FALSE (mix.isNull());
    const auto clip = MIXWELL_ENGINE (mix_cueSong) (mix, MIXWELL_ENGINE (musicLibrary_songInfo) (0), TimeSpan { 0.0, 4.0 }, 0);
    ASSERT_FALSE (clip.isNull());

    // The int stands in for a view object. It is held until the test ends, so the callbacks that
    // stop below stop because of the unload and not because the view went.
    auto view = std::make_shared<int> (0);
    std::vector<std::string> refreshed;
    bridge::EngineSubscription ofClip (view), ofMix (view);
    ofClip.subscribeToClip (clip, [&] { refreshed.push_back ("clip"); });
    ofMix.subscribeToMix (mix, [&] { refreshed.push_back ("items"); }, [&] { refreshed.push_back ("ranges"); }, {},
                          bridge::EngineSubscription::MixEnd::bySecond);

    // The engine runs the closures inline on the UI thread; the refreshes wait for the frame.
    MIXWELL_ENGINE (mixClip_changeGaindB) (clip, -3.0f);
    MIXWELL_ENGINE (mixClip_changeGaindB) (clip, -4.0f);
    EXPECT_TRUE (refreshed.empty());
    frames.frame();
    // Only the "clip" entries are counted, since the mix's subscription writes to the same list
    // and may add its own for the same gain changes.
    EXPECT_EQ (std::count (refreshed.begin(), refreshed.end(), "clip"), 1) << "two changes, one refresh";
    const auto refreshesBeforeUnload = refreshed.size();

    // Unloading destroys the mix with its clips and forwarders: the engine drops the closures,
    // and ending the subscriptions must not pass the freed handles back.
    ASSERT_TRUE (ofClip.engineHoldsCallbacks());
    // Both are asserted true before the unload, so that the false answers after it show that the
    // unload itself dropped the closures.
    ASSERT_TRUE (ofMix.engineHoldsCallbacks());
    MIXWELL_ENGINE (mixProject_unloadMix) (project, true);
    uitest::UiTestApp::processEvents();
    EXPECT_FALSE (ofClip.engineHoldsCallbacks());
    EXPECT_FALSE (ofMix.engineHoldsCallbacks());
    ofClip.unsubscribeFromClip (clip);
    ofMix.unsubscribeFromMix (mix);
    // One more frame runs whatever refresh might still be queued; an unchanged list size then
    // shows that nothing was.
    frames.frame();
    EXPECT_EQ (refreshed.size(), refreshesBeforeUnload) << "nothing reaches the view after the unload";
}

// With song 1 alone marked as a sample, the three filters have to split the library into { 1 }, {
// 0, 2 } and { 0, 1, 2 }.
TEST (EngineServicesReal, TheSamplesCategoryShowsTheSongsMarkedAsSamples)
{
    startWithData();
    auto& library = bridgeOf().musicLibraryService();
    const auto sample = MIXWELL_ENGINE (musicLibrary_songInfo) (1);
    MIXWELL_ENGINE (songInfo_setIsSampleState) (sample.song, true);

    // Turns the shown songs into library indices by comparing handles. The indices follow the
    // order of the shown list, so the expectations check the order as well as the selection.
    const auto shownTitles = [] {
        std::vector<std::int64_t> indices;
        for (const auto& song : bridge::shownSongs (bridge::SongListSource {}))
            for (std::int64_t i = 0; i < realtests::EngineFixture::songCount; ++i)
                if (MIXWELL_ENGINE (musicLibrary_songInfo) (i).song == song.song.get())
                    indices.push_back (i);
        return indices;
    };
    library.songFilter.showSamples();
    EXPECT_EQ (shownTitles(), std::vector<std::int64_t> { 1 });
    library.songFilter.showMusic();
    EXPECT_EQ (shownTitles(), (std::vector<std::int64_t> { 0, 2 }));
    library.songFilter.showAll();
    EXPECT_EQ (shownTitles(), (std::vector<std::int64_t> { 0, 1, 2 }));

    // The mark is taken off again for the tests that share this library; the filter has already
    // been left on showing all.
    MIXWELL_ENGINE (songInfo_setIsSampleState) (sample.song, false);
}

TEST (EngineServicesReal, APlaylistNamedCafeKeepsItsNameAndReportsItsSongs)
{
    startWithData();
    auto& playlists = bridgeOf().playlistLibraryService();
    const auto index = playlists.createNamedPlaylist();
    // A new playlist goes to the end: with two already there it gets index 2 and the count becomes
    // 3.
    ASSERT_EQ (index, playlists.nrOfPlaylists() - 1);
    const auto playlist = playlists.playlist (index);
    EXPECT_EQ (playlists.name (playlist), QString (bridge::PlaylistLibraryService::newPlaylistName));

    // The two bytes C3 A9 are one letter in UTF-8, so a name handled byte by byte on its way
    // through the engine would come back with two wrong letters instead.
    playlists.changeName (playlist, QString::fromUtf8 ("Caf\xc3\xa9"));
    EXPECT_EQ (playlists.name (playlist), QString::fromUtf8 ("Caf\xc3\xa9"));
    EXPECT_EQ (bridge::playlistName (playlists, playlist), QString::fromUtf8 ("Caf\xc3\xa9"));

    // The engine reports the assigned playlist's changes through the entry point.
    int contentNotices = 0;
    // The listener writes to `contentNotices`, which is declared before it and therefore outlives
    // it.
    auto listening = playlists.playlistContentChanged.listen ([&] { ++contentNotices; });
    {
        // The block ends the subscription before the playlist is removed below, so it never
        // watches a playlist that is gone.
        bridge::PlaylistSubscription view;
        view.assign (playlist);
        playlists.addSongFromUserMusicLibrary (playlist, 0, true);
        // The notice is waited for with the event loop running, as it need not arrive within the
        // call that adds the song.
        ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return contentNotices > 0; }));
        EXPECT_EQ (playlists.nrOfSongs (playlist), 1);
    }
    // The index from the creation still fits, because no playlist was added or removed in between.
    playlists.removePlaylist (index);
}

TEST (EngineServicesReal, TheFactoryPresetsHoldTheDefaultCrossfade)
{
    startWithData();
    const auto library = bridgeOf().presetLibrary();
    ASSERT_FALSE (library.isNull());
    EXPECT_EQ (library, bridge::presetLibraryHandle()) << "the same library every time";
    std::vector<QString> ids;
    for (const auto& preset : bridge::presets (library))
        ids.push_back (bridge::presetId (preset));
    // Preset ids are percent-encoded file names: `%20` is the space in "X Fade.mtp". A search for
    // the plain name would find nothing.
    EXPECT_NE (std::find (ids.begin(), ids.end(), QString ("X%20Fade.mtp")), ids.end());
}

// Two projects of one clip each, the first playing on the fake device "Fake A".
TEST (EngineServicesReal, SpaceOnASecondProjectWhileTheFirstPlaysPlaysTheSecond)
{
    startWithData();
    auto& deviceManager = kelvo::capi::currentEngine()->deviceManager;
    // Playback needs a device that pulls blocks from the engine. The fake one gives the playhead
    // something to move it on a machine without sound hardware.
    kelvo::testing::FakeAudioDeviceType::install (deviceManager, kelvo::testing::FakeAudioDeviceType::fakeTypeName);
    ASSERT_EQ (bridge::EngineText (MIXWELL_ENGINE (deviceManager_currentDeviceName)()).text(), QString ("Fake A"));

    std::vector<bridge::Handle<ProjectHandle>> projects;
    for (const char* name : { "Playing first", "Played second" })
    {
        const auto project = MIXWELL_ENGINE (mixProjectLibrary_createNewProject) (name);
        const auto mix = MIXWELL_ENGINE (mixProject_loadMix) (project);
        ASSERT_FALSE (mix.isNull());
        // Sixteen beats leave plenty of room after beat 2, where the second project starts, so the
        // player is still inside the clip when the test looks.
        ASSERT_FALSE (MIXWELL_ENGINE (mix_cueSong) (mix, MIXWELL_ENGINE (musicLibrary_songInfo) (0), TimeSpan { 0.0, 16.0 }, 0).isNull());
        projects.push_back (project);
    }

    const auto playing = [] { return MIXWELL_ENGINE (mixPlayer_isPlaying)(); };
    const auto loaded = [] { return bridge::Handle<ProjectHandle> (MIXWELL_ENGINE (mixPlayer_loadedProject)()); };
    bridge::togglePlayback (projects[0], std::nullopt);
    // A playhead beyond 0 shows that blocks are really being rendered, which the playing flag
    // alone would not.
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return playing() && MIXWELL_ENGINE (mixPlayer_playheadPositionInBeats)() > 0.0; }, 10s));
    EXPECT_EQ (loaded(), projects[0]);

    // The player is running, but with another project, so the toggle changes projects instead of
    // stopping. The load is checked at once, while the playhead needs time to pass 2.0.
    bridge::togglePlayback (projects[1], 2.0);
    EXPECT_EQ (loaded(), projects[1]);
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([&] { return playing() && MIXWELL_ENGINE (mixPlayer_playheadPositionInBeats)() > 2.0; }, 10s))
        << "the second project plays from the range start";

    bridge::togglePlayback (projects[1], std::nullopt);
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([&] { return ! playing(); }, 10s)) << "Space on the playing project stops it";

    // The player is given a null project first, so that it no longer holds a mix when the mixes
    // are unloaded.
    MIXWELL_ENGINE (mixPlayer_loadProject) (bridge::Handle<ProjectHandle> {});
    for (const auto& project : projects)
        MIXWELL_ENGINE (mixProject_unloadMix) (project, true);
    // Replaces the fake device by the empty type, so that later tests in the process do not
    // inherit a running device.
    kelvo::testing::FakeAudioDeviceType::install (deviceManager, kelvo::testing::FakeAudioDeviceType::emptyTypeName);
}

TEST (EngineServicesReal, ADeletedSongFileIsFoundByOneRefreshWhichTellsTheLibraryOnce)
{
    startWithData();
    auto& library = bridgeOf().musicLibraryService();
    int notices = 0;
    auto listening = library.libraryChanged.listen ([&] { ++notices; });
    // The refresher knows the library only through these two closures, one for the number of songs
    // and one to announce a change.
    bridge::MusicLibraryRefresher refresher ({ [&library] { return library.numberOfSongs(); },
                                               [&library] { library.libraryChanged.notify(); } });
    // Makes the asynchronous refresh look like a plain call by running the event loop until the
    // answer arrives. -1 stands for no answer within ten seconds and cannot be mistaken for a
    // count of changed songs.
    const auto refreshed = [&refresher] {
        std::optional<std::int64_t> total;
        refresher.refresh ([&total] (std::int64_t changed) { total = changed; });
        EXPECT_TRUE (uitest::UiTestApp::waitUntil ([&total] { return total.has_value(); }, 10s));
        return total.value_or (-1);
    };
    ASSERT_EQ (refreshed(), 0) << "every file is there";
    // A refresh that finds nothing changed must stay silent, or views would rebuild for no reason.
    ASSERT_EQ (notices, 0);

    const auto file = realtests::EngineFixture::instance().songFile (2);
    // The file is renamed within its own folder and not deleted, so the same song can be put back
    // below.
    const auto aside = file.getSiblingFile ("Song 3.wav.aside");
    ASSERT_TRUE (file.moveFileTo (aside));
    EXPECT_EQ (refreshed(), 1);
    EXPECT_EQ (notices, 1);
    EXPECT_FALSE (MIXWELL_ENGINE (songInfo_existsOnDisk) (MIXWELL_ENGINE (musicLibrary_songInfo) (2).song));

    ASSERT_TRUE (aside.moveFileTo (file));
    // A file that reappears counts as a change just like one that vanishes, hence 1 again and not
    // 0.
    EXPECT_EQ (refreshed(), 1) << "and back";
    EXPECT_TRUE (MIXWELL_ENGINE (songInfo_existsOnDisk) (MIXWELL_ENGINE (musicLibrary_songInfo) (2).song));
}
} // namespace
