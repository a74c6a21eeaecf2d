#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "engine/capi/tests/Collector.h"
#include "engine/capi/tests/FakeRuntime.h"

#include "engine/library/AnnotatedAudioFile.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/mix/Mix.h"
#include "engine/mix/Project.h"
#include "engine/mix/ProjectLibrary.h"
#include "engine/playback/Player.h"
#include "engine/system/AudioEngine.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/MixPlayerFixtures.h"
#include "engine/testing/TempFolder.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kelvo::testing
{
namespace
{
class MixInterfaceStress : public FakeRuntimeEngineTest
{
protected:
    TempFolder folder;
    mix::Mix* mix = nullptr;
    MixHandle handle = nullptr;
    std::shared_ptr<musical::AnnotatedAudioFile> song;

    void SetUp() override
    {
        FakeRuntimeEngineTest::SetUp();
        mix = engine().projectLibrary.createNewProject ("Stress").loadMix (engine().musicLibrary);
        ASSERT_NE (mix, nullptr);
        handle = reinterpret_cast<MixHandle> (mix);

        // 8 s at 120 BPM: a grid of 16 beats.
        const auto file = folder.file ("song.wav");
        ASSERT_TRUE (audiofixtures::writeWithJuce (file, [] (int, juce::int64) { return 0.25f; }, 44100.0, 1, 8 * 44100));
        song = std::make_shared<musical::AnnotatedAudioFile> (juce::URL (file));
        song->setArtistAndTitle ("Artist", "Stress");
        song->setBeatMap (musical::BeatMap { units::Tempo { 120.0 }, units::Seconds { 0.0 }, units::Seconds { 8.0 } });
        song->setLight (false);
        const juce::ScopedLock lock (engine().musicLibrary.lock);
        engine().musicLibrary.userFiles.push_back (song);
    }

    SongInfo record() const
    {
        SongInfo info {};
        info.song = reinterpret_cast<SongHandle> (song.get());
        return info;
    }

    MixClipHandle randomClip() const
    {
        const auto count = mix_nrOfClips (handle);
        return count > 0 ? mix_clip (handle, random.nextInt (static_cast<int> (count))) : nullptr;
    }

    int randomLane() const { return random.nextInt (juce::jmax (1, static_cast<int> (mix_numLanes (handle)))); }

    /** Four clips, one on each lane, and an interval; then `step` runs on this (the UI) thread,
        one undo step each, for three seconds while a player renders the mix on its own thread. */
    void stress (const std::function<void (int)>& step)
    {
        mix_addNewLane (handle);
        ASSERT_EQ (mix_numLanes (handle), 4);
        for (int lane = 0; lane < 4; ++lane)
            ASSERT_NE (mix_cueSong (handle, record(), timeSpan_create (lane * 4.0, 16.0), lane), nullptr);
        mix_addNewInterval (handle, timeSpan_create (0.0, 16.0), "Intro", 3);
        ASSERT_EQ (mix_numIntervals (handle), 1);

        mix::Player player { false };
        auto render = std::make_unique<BackgroundRenderer> (player, *mix, 128, std::chrono::microseconds (300));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (3);

        for (int i = 0; i < 3000 && std::chrono::steady_clock::now() < deadline; ++i)
        {
            mix_beginNewTransaction (handle, "Stress");
            step (i);
            runtime.drain();
            pumpMessages (1);
        }

        render.reset();
        player.assignMix (nullptr);

        const auto lanes = mix_numLanes (handle);
        EXPECT_LE (lanes, 4);
        for (int64_t i = 0; i < mix_nrOfClips (handle); ++i)
            EXPECT_LT (mixClip_laneIndex (mix_clip (handle, i)), lanes) << i;
    }

    mutable juce::Random random { 14 };
};

// The UI thread cues, moves, removes and adds lanes, retimes and undoes through the C
// interface while a player renders the mix, and a collector thread frees pasted clips, tempo
// targets and intervals that the UI thread made and edited.
TEST_F (MixInterfaceStress, RenderingAndCollectedPastesMeetUiEditsWithoutRaces)
{
    auto collector = std::make_unique<Collector>();
    int handedToCollector = 0;
    const auto postsBefore = [this] {
        std::scoped_lock lock (runtime.mutex);
        return runtime.postedToPorts.size();
    }();

    stress ([&] (int step) {
        switch (step % 8)
        {
            case 0:
                mix_cueSong (handle, record(), timeSpan_create (random.nextDouble() * 32.0, 4.0 + random.nextDouble() * 12.0),
                             randomLane());
                break;
            case 1:
                if (auto* clip = randomClip())
                    mixClip_moveTo (clip, randomLane(), random.nextDouble() * 32.0, false);
                break;
            case 2:
                if (const auto lanes = static_cast<int> (mix_numLanes (handle)); lanes > 2)
                    mix_removeLane (handle, random.nextInt (lanes));
                else
                    mix_addNewLane (handle);
                break;
            case 3:
                if (auto* clip = randomClip())
                {
                    auto* pasted = mixClip_fromStateXml (takeText (mixClip_stateXml (clip)).c_str(), handle);
                    mixClip_changeGaindB (pasted, -3.0f);
                    collector->hand ([pasted] { mixClip_free (pasted); });
                    ++handedToCollector;
                }
                break;
            case 4:
                if (auto* target = mixTimeline_addNewTempoTarget (handle, random.nextDouble() * 32.0,
                                                                  100.0 + random.nextDouble() * 40.0, step % 2 == 0))
                {
                    auto* pasted = mixTempoTarget_fromStateXml (takeText (mixTempoTarget_stateXml (target)).c_str(), handle);
                    mixTempoTarget_setPositionInBeats (pasted, random.nextDouble() * 32.0);
                    collector->hand ([pasted] { mixTempoTarget_free (pasted); });
                    ++handedToCollector;
                }
                break;
            case 5:
                if (mix_numIntervals (handle) > 0)
                {
                    auto* pasted = structureInterval_fromStateXml (takeText (structureInterval_stateXml (mix_interval (handle, 0))).c_str(),
                                                                   mix_structure (handle));
                    structureInterval_rename (pasted, "Pasted");
                    structureInterval_setIntensity (pasted, 5);
                    collector->hand ([pasted] { structureInterval_free (pasted); });
                    ++handedToCollector;
                }
                break;
            case 6:
                mix_setLaneSoloState (handle, randomLane(), step % 3 == 0, step % 5 == 0);
                break;
            default:
                if (mix_canUndo (handle))
                    mix_undo (handle);
                break;
        }
    });

    collector.reset();
    runtime.drain();
    // Every free off the UI thread posted its destruction, and every post was delivered.
    {
        std::scoped_lock lock (runtime.mutex);
        EXPECT_GE (runtime.postedToPorts.size() - postsBefore, static_cast<size_t> (handedToCollector));
    }
    EXPECT_EQ (runtime.pending(), 0u);
    EXPECT_GT (handedToCollector, 0);
}

// A collector thread frees pasted clips while the UI thread stops the engine. Whatever was
// freed before the stop and not yet destroyed on the UI thread, and whatever was never freed, is
// destroyed by the stop while the mix and its file caches are still there; the frees after the
// stop, and the destructions posted before it but delivered after it, do nothing.
TEST_F (MixInterfaceStress, ClipsFreedByACollectorWhileTheEngineStopsGoWithTheEngine)
{
    ASSERT_NE (mix_cueSong (handle, record(), timeSpan_create (0.0, 16.0), 0), nullptr);
    const auto xml = takeText (mixClip_stateXml (mix_clip (handle, 0)));
    constexpr int count = 600;
    std::vector<juce::WeakReference<mix::Clip>> pasted;
    auto collector = std::make_unique<Collector>();
    std::atomic<int> freed { 0 };

    for (int i = 0; i < count; ++i)
    {
        auto* clip = mixClip_fromStateXml (xml.c_str(), handle);
        ASSERT_NE (reinterpret_cast<mix::Clip*> (clip)->getAudioClip()->getFileCache(), nullptr);
        pasted.emplace_back (reinterpret_cast<mix::Clip*> (clip));
        // The last few are never freed before the stop.
        if (i < count - 10)
            collector->hand ([clip, &freed] {
                mixClip_free (clip);
                ++freed;
            });
    }

    while (freed.load() < count / 4)
        std::this_thread::yield();
    runtime.drain();
    kelvo_stopAudioEngine();
    for (const auto& clip : pasted)
        EXPECT_EQ (clip.get(), nullptr);

    collector.reset();
    // Delivered after the stop, as the UI runtime delivers what was posted before it.
    runtime.drain();
    EXPECT_EQ (freed.load(), count - 10);
}

// Splits change the bounds of audio clips that the player's layers have loaded.
TEST_F (MixInterfaceStress, SplitsMeetRenderingWithoutRaces)
{
    stress ([&] (int step) {
        switch (step % 4)
        {
            case 0:
                if (auto* clip = randomClip())
                    mix_splitClip (handle, clip, random.nextDouble() * 8.0);
                break;
            case 1:
                if (auto* clip = randomClip())
                    mix_splitClipRange (handle, clip, 1.0, 1.0 + random.nextDouble() * 4.0);
                break;
            case 2:
                mix_cueSong (handle, record(), timeSpan_create (random.nextDouble() * 32.0, 8.0), randomLane());
                break;
            default:
                if (mix_canUndo (handle))
                    mix_undo (handle);
                break;
        }
    });
}
} // namespace
} // namespace kelvo::testing
