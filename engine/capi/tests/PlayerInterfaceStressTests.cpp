/*
 * Runs the C player interface under load for 1.5 seconds. Two mixes and two songs are put into the
 * engine, a fake audio device renders on its own thread, and the loop on the test's thread reads
 * playheads and meters while it seeks, switches, stops and exports. The step number picks the
 * action, so the kinds of action repeat after 40 steps, with the export laid over them at steps
 * 100, 110 and 600. Most of the verdict comes after the loop: finite readings, no file from an
 * aborted export, and the same device still current.
 */
#include "FakeRuntime.h"

#include "engine/capi/kelvo_audio_device.h"
#include "engine/capi/kelvo_players.h"

#include "engine/mix/Mix.h"
#include "engine/mix/Project.h"
#include "engine/playback/AudioExporter.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/FakeAudioDeviceType.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/MixPlayerFixtures.h"
#include "engine/testing/SongTestFolders.h"

#include <array>
#include <chrono>
#include <cmath>
#include <memory>

namespace kelvo::testing
{
namespace
{
// "Fake A" renders both players on its own thread while the UI thread drives them the way
// the player bar and the mixes panel do, polling every millisecond.
class PlayerInterfaceStress : public FakeRuntimeEngineTest
{
protected:
    ScopedSongTestFolders folders;
    std::array<MixPlayerFixture, 2> fixtures;

    // The mix player is emptied while the projects made by the test still exist, and only then
    // does the base class tear down its part.
    void TearDown() override
    {
        mixPlayer_loadProject (nullptr);
        FakeRuntimeEngineTest::TearDown();
    }

    // The clips cover beats 0 to 16 and 8 to 24, so both sound together from 8 to 16. The
    // fixture's mix is moved into the project, so each fixture serves for one call.
    ProjectHandle projectWithMix (MixPlayerFixture& f, const juce::String& name)
    {
        f.addClip (*f.makeSong (songOf (0.25f, name + " a")), beatRange (0.0, 16.0), 0);
        f.addClip (*f.makeSong (songOf (0.5f, name + " b")), beatRange (8.0, 24.0), 1);
        auto& project = engine().projectLibrary.createNewProject (name);
        project.exchangeLoadedMix (std::move (f.mix));
        return reinterpret_cast<ProjectHandle> (&project);
    }

    // The returned record carries a bare address. The song outlives this function because the
    // library's list keeps a shared pointer to it.
    SongInfo librarySong (const juce::String& name)
    {
        const auto file = folders.elsewhere (name + ".wav");
        EXPECT_TRUE (audiofixtures::writeSine (file, 3.0, 44100.0, 2));
        auto song = std::make_shared<musical::AnnotatedAudioFile> (juce::URL (file));
        auto& library = engine().musicLibrary;
        const juce::ScopedLock lock (library.lock);
        library.userFiles.push_back (song);
        return SongInfo { 0, nullptr, nullptr, 0.0, reinterpret_cast<SongHandle> (song.get()) };
    }
};

TEST_F (PlayerInterfaceStress, DeviceRendersWhileTheUiPlaysSeeksSwitchesAndExports)
{
    FakeAudioDeviceType::install (engine().deviceManager, FakeAudioDeviceType::fakeTypeName);
    ASSERT_EQ (takeText (deviceManager_currentDeviceName()), "Fake A");

    const std::array<ProjectHandle, 2> projects { projectWithMix (fixtures[0], "First"), projectWithMix (fixtures[1], "Second") };
    const std::array<SongInfo, 2> songs { librarySong ("song one"), librarySong ("song two") };
    // This reference is used until the end of the test, so the first project has to keep this mix
    // while the player switches between the projects.
    auto& exportedMix = *reinterpret_cast<mix::Project*> (projects[0])->getLoadedMix();
    const auto exportFolder = folders.elsewhere ("exports");
    exportFolder.createDirectory();

    mixPlayer_loadProject (projects[0]);
    mixPlayer_play();
    ASSERT_TRUE (pumpUntil ([] { return mixPlayer_playheadPositionInBeats() > 0.0; })) << "the device thread renders the mix";

    // One sum stands for all the readings: a NaN or an infinity added at any step leaves it
    // non-finite to the end.
    double polled = 0.0;
    bool abortedWhileRunning = false;
    // The loop is bounded by time and not by steps. Step 600 is reached only if a step takes 2.5
    // ms or less on average.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (1500);
    for (int step = 0; std::chrono::steady_clock::now() < end; ++step)
    {
        const auto mixState = mixPlayer_state();
        const auto songState = songPlayer_state();
        polled += mixState.playheadBeats + songState.playheadSecs + mixPlayer_lastLeveldB();
        for (int16_t lane = 0; lane < 4; ++lane)
            polled += mixPlayer_lastLeveldBForLane (lane, 1) + mixPlayer_wasClippingForLane (lane, 0);
        mixPlayer_clearClipping();

        switch (step % 40)
        {
            // Gives a fraction from 0 to 6/7: step 3 seeks to 3/7, and step 43 to 1/7.
            case 3: mixPlayer_seekTo ((step % 7) / 7.0); break;
            // Step 7 loads the first song, step 47 the second, step 87 the first again. The
            // projects at case 17 alternate in the same way.
            case 7: songPlayer_loadSong (songs[(step / 40) % 2]); songPlayer_play(); break;
            case 11: songPlayer_seekTo (0.5); break;
            case 17: mixPlayer_loadProject (projects[(step / 40) % 2]); mixPlayer_play(); break;
            case 23: mixPlayer_seekToBeat (step % 20); mixPlayer_setNextPlayheadPositionHint (4.0); break;
            case 29: mixPlayer_rewind(); songPlayer_rewind(); break;
            case 31: mixPlayer_stop(); break;
            case 37: mixPlayer_setAutoStop (step % 80 == 37); break;
            default: break;
        }

        if (step == 100)
        {
            engine().prepareExporter (exportedMix);
            ASSERT_NE (exportedMix.exporter, nullptr);
            EXPECT_EQ (exportedMix.exporter->beginExport ("Stress", exportFolder, "wav", 16, 0),
                       exportFolder.getChildFile ("Stress.wav").getFullPathName());
        }
        // Aborted soon after it began, while it most likely still runs: an export that already
        // ended keeps its file, which is right, so the check below is only for a running one.
        if (step == 110)
        {
            // Read before the abort, since afterwards it could no longer tell whether the export
            // was still running.
            abortedWhileRunning = ! exportedMix.exporter->isFinished();
            exportedMix.exporter->abortExport();
        }
        if (step == 600)
            engine().clearExporter (exportedMix);

        pumpMessages (1);
        runtime.drain();
    }

    // Covers a run too slow to reach step 600. The file is looked for only after the exporter has
    // been cleared.
    if (exportedMix.exporter != nullptr)
        engine().clearExporter (exportedMix);
    EXPECT_TRUE (std::isfinite (polled));
    if (abortedWhileRunning)
    {
        EXPECT_FALSE (exportFolder.getChildFile ("Stress.wav").existsAsFile()) << "the aborted export's file is deleted";
    }
    EXPECT_EQ (takeText (deviceManager_currentDeviceName()), "Fake A");
}
} // namespace
} // namespace kelvo::testing
