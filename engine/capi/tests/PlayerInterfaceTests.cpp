/*
 * Checks the C interface of the song player and the mix player one rule at a time: which of them
 * owns the preview, what a load accepts, how seeks are limited, what meters answer outside their
 * range, and that polling does not allocate. The tests act through the C functions and compare the
 * answers with each other or with the engine's own player objects. Change callbacks arrive through
 * the message queue and the fake runtime, so a test that counts them has to pump and drain first.
 */
#include "FakeRuntime.h"

#include "engine/capi/kelvo_change_forwarders.h"
#include "engine/capi/kelvo_players.h"

#include "engine/audio/BookmarkStore.h"
#include "engine/mix/Project.h"
#include "engine/testing/AllocationCounter.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/MixPlayerFixtures.h"
#include "engine/testing/SongTestFolders.h"

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace kelvo::testing
{
namespace
{
// The callbacks are plain functions without a context argument, so the count has to live outside
// the fixture. SetUp sets it back to zero, or a test would start with the calls of the one before.
int songPlayStatusCalls = 0;
void countSongPlayStatus() { ++songPlayStatusCalls; }
void ignore() {}

constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
constexpr auto inf = std::numeric_limits<double>::infinity();

class PlayerInterface : public FakeRuntimeEngineTest
{
protected:
    ScopedSongTestFolders folders;
    MixPlayerFixture f;

    void SetUp() override
    {
        FakeRuntimeEngineTest::SetUp();
        songPlayStatusCalls = 0;
    }

    // The callbacks go first, so that emptying the mix player can no longer reach the counting
    // function. The player lets go of its mix before the base class tears down.
    void TearDown() override
    {
        songPlayer_clearChangeCallbacks();
        mixPlayer_loadProject (nullptr);
        FakeRuntimeEngineTest::TearDown();
    }

    /** A song of the engine's library: `seconds` of a sine. */
    std::shared_ptr<musical::AnnotatedAudioFile> librarySong (const juce::String& name, double seconds, bool removed = false)
    {
        const auto file = folders.elsewhere (name + ".wav");
        EXPECT_TRUE (audiofixtures::writeSine (file, seconds));
        // The song is shared between the library's list and the caller. A caller may drop its
        // pointer and the address in a record still refers to a living song.
        auto song = std::make_shared<musical::AnnotatedAudioFile> (juce::URL (file));
        auto& library = engine().musicLibrary;
        const juce::ScopedLock lock (library.lock);
        (removed ? library.removedFiles : library.userFiles).push_back (song);
        return song;
    }

    // Only the handle is filled in; the title and the other fields stay empty, which is enough for
    // a load. The record does not keep the song alive.
    static SongInfo recordOf (const std::shared_ptr<musical::AnnotatedAudioFile>& song)
    {
        return SongInfo { 0, nullptr, nullptr, 0.0, reinterpret_cast<SongHandle> (song.get()) };
    }

    /** A project of the engine whose loaded mix is the fixture's: one clip on beats [0, 16) at
        120 beats per minute, 8 s. */
    ProjectHandle projectWithMix()
    {
        f.addClip (*f.makeSong (songOf (0.25f, "mix song")), beatRange (0.0, 16.0));
        auto& project = engine().projectLibrary.createNewProject ("Player Mix");
        // The mix is moved out of the fixture, so a test can call this once.
        project.exchangeLoadedMix (std::move (f.mix));
        return reinterpret_cast<ProjectHandle> (&project);
    }
};

// Starting one player takes the preview away from the other, and a start that has nothing to play
// takes nothing.
TEST_F (PlayerInterface, PreviewOwnerFollowsThePlayerStartedLast)
{
    const auto song = librarySong ("preview", 4.0);
    const auto project = projectWithMix();

    // The rows share the same two players and build on each other, so their order matters: the
    // last row needs the song loaded in the third and the mix started in the fourth. The flags are
    // the state expected after the row's action.
    const struct
    {
        const char* step;
        std::function<void()> action;
        bool songPreviewing, mixPreviewing, songPlaying;
    } rows[] = {
        { "nothing started", [] {}, false, false, false },
        { "mix play without a mix", [] { mixPlayer_play(); }, false, false, false },
        { "song play", [&] { songPlayer_loadSong (recordOf (song)); songPlayer_play(); }, true, false, true },
        { "mix play", [&] { mixPlayer_loadProject (project); mixPlayer_play(); }, false, true, false },
        { "song play while the mix plays", [] { songPlayer_play(); }, true, false, true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.step);
        row.action();
        EXPECT_EQ (songPlayer_isPreviewing(), row.songPreviewing);
        EXPECT_EQ (mixPlayer_isPreviewing(), row.mixPreviewing);
        EXPECT_EQ (songPlayer_isPlaying(), row.songPlaying);
    }
    EXPECT_FALSE (mixPlayer_isPlaying()) << "the song's start stopped the mix";
}

// A song that is stopped because the mix starts must report this once, not once for each internal
// step.
TEST_F (PlayerInterface, MixPlayStopsThePlayingSongWithOnePlayStatusCallback)
{
    const auto song = librarySong ("stopped by the mix", 4.0);
    mixPlayer_loadProject (projectWithMix());
    songPlayer_loadSong (recordOf (song));
    songPlayer_play();
    // Delivers what the loads and the song's own start have queued before the counter is attached,
    // so that only the effect of the mix's start is counted.
    ASSERT_TRUE (pumpPendingMessages());
    runtime.drain();

    songPlayer_assignChangeCallbacks (&countSongPlayStatus, &ignore);
    mixPlayer_play();
    EXPECT_TRUE (mixPlayer_isPlaying());
    EXPECT_FALSE (songPlayer_isPlaying());
    EXPECT_TRUE (pumpUntil ([&] { runtime.drain(); return songPlayStatusCalls > 0; }));
    // The wait above ends at the first call. Emptying both queues again gives a second, unwanted
    // call the chance to arrive before the count is compared with 1.
    ASSERT_TRUE (pumpPendingMessages());
    runtime.drain();
    EXPECT_EQ (songPlayStatusCalls, 1);

    mixPlayer_stop();
    EXPECT_FALSE (mixPlayer_isPlaying()) << "the stop cancels the pending start";
}

// The handle of the loaded project and the mix assigned to the player are separate: a project
// whose mix is not in memory is still recorded, but leaves the player with nothing to play.
TEST_F (PlayerInterface, LoadedProjectIsRecordedWithOrWithoutItsMix)
{
    const auto project = projectWithMix();
    // This project never gets a mix through exchangeLoadedMix, unlike the one from projectWithMix.
    auto& unloaded = engine().projectLibrary.createNewProject ("Not Loaded");
    const auto unloadedHandle = reinterpret_cast<ProjectHandle> (&unloaded);

    mixPlayer_loadProject (project);
    EXPECT_EQ (mixPlayer_loadedProject(), project);
    EXPECT_NE (engine().mixPlayer.getAssignedMix(), nullptr);

    // Coming from a project with a mix, this also shows that the earlier mix does not stay
    // assigned.
    mixPlayer_loadProject (unloadedHandle);
    EXPECT_EQ (mixPlayer_loadedProject(), unloadedHandle);
    EXPECT_EQ (engine().mixPlayer.getAssignedMix(), nullptr);
    mixPlayer_play();
    EXPECT_FALSE (mixPlayer_isPlaying());
    EXPECT_FALSE (mixPlayer_isPreviewing());

    mixPlayer_loadProject (nullptr);
    EXPECT_EQ (mixPlayer_loadedProject(), nullptr);
}

// A seek value that is not finite leaves the playhead where it is, while a finite one outside 0 to
// 1 is limited to the nearer end.
TEST_F (PlayerInterface, SeeksIgnoreNonFiniteValuesAndStopAtTheEnd)
{
    mixPlayer_loadProject (projectWithMix());
    const auto song = librarySong ("seek", 4.0);
    songPlayer_loadSong (recordOf (song));

    // Both playheads start away from zero, so a bad value that was taken as 0 would show. A
    // quarter of the 4 s song is 1 s.
    mixPlayer_seekToBeat (3.0);
    songPlayer_seekTo (0.25);
    ASSERT_DOUBLE_EQ (mixPlayer_playheadPositionInBeats(), 3.0);
    ASSERT_NEAR (songPlayer_playheadPositionInSeconds(), 1.0, 1e-3);

    for (const auto bad : { nan, inf, -inf })
    {
        SCOPED_TRACE (bad);
        mixPlayer_seekToBeat (bad);
        mixPlayer_seekTo (bad);
        songPlayer_seekTo (bad);
        EXPECT_DOUBLE_EQ (mixPlayer_playheadPositionInBeats(), 3.0);
        EXPECT_NEAR (songPlayer_playheadPositionInSeconds(), 1.0, 1e-3);
    }

    // Half of 16 beats is beat 8, and at 120 beats per minute, or 2 beats a second, that is 4 s.
    mixPlayer_seekTo (0.5);
    EXPECT_NEAR (mixPlayer_playheadPositionInBeats(), 8.0, 1e-9);
    EXPECT_NEAR (mixPlayer_playheadPositionInSeconds(), 4.0, 1e-9);

    // 1.7 counts as 1: the mix lands on beat 16 and the song on its end at 4 s.
    mixPlayer_seekTo (1.7);
    songPlayer_seekTo (1.7);
    EXPECT_NEAR (mixPlayer_playheadPositionInBeats(), 16.0, 1e-9);
    EXPECT_NEAR (songPlayer_playheadPositionInSeconds(), 4.0, 1e-3);

    mixPlayer_seekTo (-0.5);
    songPlayer_seekTo (-0.5);
    EXPECT_NEAR (mixPlayer_playheadPositionInBeats(), 0.0, 1e-9);
    EXPECT_NEAR (songPlayer_playheadPositionInSeconds(), 0.0, 1e-9);

    // Neither player was started, so the playhead cannot move between these calls and the values
    // can be compared exactly.
    const auto state = mixPlayer_state();
    EXPECT_FALSE (state.playing);
    EXPECT_EQ (state.playheadBeats, mixPlayer_playheadPositionInBeats());
    EXPECT_EQ (state.playheadSecs, mixPlayer_playheadPositionInSeconds());
}

// The C functions take any lane and meter number, and one out of range must read as silence and
// must not touch a real meter.
TEST_F (PlayerInterface, LaneMetersOutsideTheLanesReadTheFloor)
{
    // A clipping block on lane 1's right meter only.
    const std::vector<float> loud (64, 2.0f);
    // The meter is fed directly, with no playback. A sample of 2.0 is about 6 dB above full scale,
    // which is why the level is expected above 5 and the clip flag is set.
    engine().mixPlayer.laneMeter (1, 1).processBuffer (loud.data(), static_cast<int> (loud.size()));

    EXPECT_TRUE (mixPlayer_wasClippingForLane (1, 1));
    EXPECT_GT (mixPlayer_lastLeveldBForLane (1, 1), 5.0f);
    EXPECT_FALSE (mixPlayer_wasClippingForLane (1, 0));
    EXPECT_FALSE (mixPlayer_wasClippingForLane (2, 1));
    EXPECT_FALSE (mixPlayer_wasClipping());

    // Valid lanes are 0 to 3 and valid meters 0 and 1. Each row breaks one of the two limits: lane
    // 4 is the first past the end, as is meter 2, and the extreme 16-bit values go far beyond.
    const struct
    {
        int16_t lane, meter;
    } outside[] = { { 4, 0 }, { -1, 0 }, { 0, 2 }, { 3, -1 }, { std::numeric_limits<int16_t>::max(), 1 },
                    { std::numeric_limits<int16_t>::min(), 0 } };
    for (const auto& index : outside)
    {
        SCOPED_TRACE (::testing::Message() << "lane " << index.lane << " meter " << index.meter);
        EXPECT_EQ (mixPlayer_lastLeveldBForLane (index.lane, index.meter), -60.0f);
        EXPECT_FALSE (mixPlayer_wasClippingForLane (index.lane, index.meter));
        mixPlayer_clearClippingForLane (index.lane, index.meter);
    }
    EXPECT_TRUE (mixPlayer_wasClippingForLane (1, 1)) << "a clear outside the lanes clears nothing";

    mixPlayer_clearClippingForLane (1, 1);
    EXPECT_FALSE (mixPlayer_wasClippingForLane (1, 1));
}

// A handle is accepted only if its song is in one of the library's two lists, imported or removed.
TEST_F (PlayerInterface, SongLoadFindsImportedAndRemovedSongsOnly)
{
    const auto imported = librarySong ("imported", 2.0);
    const auto removed = librarySong ("removed", 2.0, true);
    const auto outsider = std::make_shared<musical::AnnotatedAudioFile> (juce::URL (folders.elsewhere ("outsider.wav")));
    // The address of a song that no longer exists: compared, never read.
    const auto stale = reinterpret_cast<SongHandle> (std::make_unique<musical::AnnotatedAudioFile> (juce::URL()).get());

    // Loads that succeed and loads that fail take turns. A failed one therefore has to clear the
    // song of the row before, not merely leave an empty player empty.
    const struct
    {
        const char* name;
        SongInfo record;
        const musical::AnnotatedAudioFile* expected;
    } rows[] = {
        { "imported", recordOf (imported), imported.get() },
        { "not in the library", recordOf (outsider), nullptr },
        { "removed", recordOf (removed), removed.get() },
        { "stale handle", SongInfo { 0, nullptr, nullptr, 0.0, stale }, nullptr },
        { "imported again", recordOf (imported), imported.get() },
        { "no song", SongInfo {}, nullptr },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        songPlayer_loadSong (row.record);
        EXPECT_EQ (engine().songPlayer.getAudioFile().get(), row.expected);
        const auto loaded = songPlayer_loadedSong();
        // The constness is cast away only to form a handle for the comparison. For a null pointer
        // the expected handle is null as well.
        EXPECT_EQ (loaded.song, reinterpret_cast<SongHandle> (const_cast<musical::AnnotatedAudioFile*> (row.expected)));
        EXPECT_EQ (songPlayer_state().song.song, loaded.song);
        if (row.expected == nullptr)
        {
            EXPECT_EQ (loaded.title, nullptr);
            EXPECT_EQ (songPlayer_playheadPositionInSeconds(), 0.0);
        }
    }
}

// These functions are called again and again by the user interface, so they must neither allocate
// nor free memory.
TEST_F (PlayerInterface, PolledQueriesAllocateNothing)
{
    mixPlayer_loadProject (projectWithMix());
    // The shared pointer returned by librarySong is gone after this line; the library's list keeps
    // the song alive for the polling.
    songPlayer_loadSong (recordOf (librarySong ("polled", 2.0)));
    mixPlayer_seekToBeat (2.0);

    float levels = 0.0f;
    int flags = 0;
    // Created after the loads and the seek, whose allocations are allowed and must stay out of the
    // count.
    const AllocationCounter counter;
    for (int frame = 0; frame < 10; ++frame)
    {
        const auto mixState = mixPlayer_state();
        const auto songState = songPlayer_state();
        levels += mixPlayer_lastLeveldB();
        flags += mixPlayer_wasClipping();
        for (int16_t lane = 0; lane < 4; ++lane)
            for (int16_t meter = 0; meter < 2; ++meter)
            {
                levels += mixPlayer_lastLeveldBForLane (lane, meter);
                flags += mixPlayer_wasClippingForLane (lane, meter);
            }
        flags += mixState.playing + songState.playing + mixPlayer_isPreviewing() + songPlayer_isPreviewing();
        levels += static_cast<float> (mixPlayer_playheadPositionInSeconds() + songPlayer_playheadPositionInSeconds());
    }
    EXPECT_EQ (counter.allocations(), 0u);
    EXPECT_EQ (counter.frees(), 0u);
    // Nothing was started and no meter was fed, so playing, previewing and clipping are false in
    // each frame and the sum stays 0.
    EXPECT_EQ (flags, 0);
    EXPECT_TRUE (std::isfinite (levels));
}
} // namespace
} // namespace kelvo::testing
