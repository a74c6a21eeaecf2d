// The mix C interface as the UI's timeline view drives it: a 2000-frame waveform fill of a
// 64-beat clip in each layout, beat-to-seconds conversion over a map of 200 tempo targets,
// and a song cued and undone while its file stays pooled.
#include "engine/audio/WaveformThumbnail.h"
#include "engine/capi/EngineLifecycle.h"
#include "engine/capi/kelvo_engine_lifecycle.h"
#include "engine/capi/kelvo_mix.h"
#include "engine/capi/kelvo_mix_clip.h"
#include "engine/capi/kelvo_song_cueing.h"
#include "engine/capi/kelvo_timeline.h"
#include "engine/capi/kelvo_value_records.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/mix/Project.h"
#include "engine/mix/ProjectLibrary.h"
#include "engine/system/AudioEngine.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/MixPlayerFixtures.h"
#include "engine/testing/SongTestFolders.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using namespace kelvo;
namespace fx = kelvo::testing;

// The handle is the clip's own address recast, so it owns nothing and must not outlive the clip.
MixClipHandle handleOf (mix::Clip& clip) { return reinterpret_cast<MixClipHandle> (&clip); }

// Layout 0 plain (2 floats a frame), 1 multiband (3), 2 stems (8), as state.range (0).
void BM_FillOf64BeatClip (benchmark::State& state)
{
    using Fill = int32_t (*) (MixClipHandle, double, double, int32_t, bool, bool, float*);
    // The layout number indexes both this table and floatsPerFrame, so a new layout needs an entry
    // at the same position in each, and a wider DenseRange at the registration.
    static constexpr Fill fills[] { &mixClip_fillAudioThumbnailPeakFrameBeats, &mixClip_fillMultibandAudioThumbnailPeakFrameBeats,
                                    &mixClip_fillStemAudioThumbnailPeakFrameBeats };
    static constexpr int floatsPerFrame[] { 2, 3, 8 };
    const auto layout = static_cast<size_t> (state.range (0));

    fx::MixPlayerFixture f;
    fx::MixSongSpec spec;
    spec.seconds = 32.0;   // 64 beats at 120 BPM
    spec.toneHz = 220.0;
    spec.stemValues = std::array { 0.1f, 0.2f, 0.3f, 0.4f };
    const auto song = f.makeSong (spec);
    auto& clip = f.addClip (*song, fx::beatRange (0.0, 64.0));
    mixClip_startLoadingAudioThumbnail (handleOf (clip));
    // Ready means that the clip's own thumbnail and each stem's exist and are fully loaded. The
    // size test at the end is needed because an empty stem list passes the loop without failing.
    const auto loaded = [&clip] {
        const auto& cache = clip.getAudioClip()->getFileCache();
        if (cache->getThumbnail() == nullptr || ! cache->getThumbnail()->isFullyLoaded())
            return false;
        for (const auto& stem : clip.getStemCaches())
            if (stem == nullptr || stem->getThumbnail() == nullptr || ! stem->getThumbnail()->isFullyLoaded())
                return false;
        return clip.getStemCaches().size() >= 4;
    };
    // The thumbnails become ready while messages are pumped, so a plain sleep here could wait in
    // vain.
    if (! fx::pumpUntil (loaded, 60000))
    {
        state.SkipWithError ("thumbnails did not load");
        return;
    }

    constexpr int32_t frames = 2000;
    // Sized for the chosen layout: 4000 floats for layout 0, 6000 for layout 1 and 16000 for
    // layout 2. A wrong entry in floatsPerFrame would let the fill run past the end.
    std::vector<float> out (static_cast<size_t> (floatsPerFrame[layout] * frames));
    // One untimed fill proves that all 2000 frames are delivered, at 64 / 2000 = 0.032 beats a
    // frame, so the loop cannot time a call that returns early.
    if (fills[layout] (handleOf (clip), 0.0, 64.0 / frames, frames, true, false, out.data()) != frames)
    {
        state.SkipWithError ("the fill wrote nothing");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize (fills[layout] (handleOf (clip), 0.0, 64.0 / frames, frames, true, false, out.data()));
}
BENCHMARK (BM_FillOf64BeatClip)->ArgName ("layout")->DenseRange (0, 2)->Unit (benchmark::kMicrosecond);

void BM_ElapsedSecsByBeatOver200Targets (benchmark::State& state)
{
    fx::MixPlayerFixture f;
    // Targets land on beats 0, 8, 16 and so on up to 1592, with tempos climbing from 100 to 139
    // and starting over every 40 targets. The last argument alternates, true for even i.
    for (int i = 0; i < 200; ++i)
        f.mix->timeline.addTempoTarget (units::Beats { i * 8.0 }, units::Tempo { 100.0 + (i % 40) }, i % 2 == 0);
    fx::pumpMessages (50);
    const auto timeline = reinterpret_cast<MixHandle> (f.mix.get());
    // The figure holds only for a map of exactly this size, so any other count stops the
    // benchmark.
    if (mixTimeline_nrOfTempoTargets (timeline) != 200)
    {
        state.SkipWithError ("the targets were not all added");
        return;
    }

    double beat = 0.0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (mixTimeline_elapsedSecsByBeat (timeline, beat));
        // The step of 7.3 does not divide the 8-beat spacing, so lookups fall at varied places
        // between targets. The first pass runs 0, 7.3, 14.6 up to 1606, just past the last target;
        // later passes start from 0.5 and so ask for different beats.
        beat = beat >= 1600.0 ? 0.5 : beat + 7.3;
    }
}
BENCHMARK (BM_ElapsedSecsByBeatOver200Targets);

// One clip of the song stays on the mix, so the file's cache stays in the pool throughout.
void BM_CueAndUndoWithTheFilePooled (benchmark::State& state)
{
    // Declared ahead of the engine's start, so the folders are destroyed only after the engine has
    // stopped.
    fx::ScopedSongTestFolders folders;
    kelvo_startAudioEngine (nullptr);
    {
        // This is valid only between the start and stop calls. The inner scope makes the local
        // song pointer and the mix handle end before the engine is stopped.
        auto& engine = *capi::currentEngine();
        const auto file = folders.elsewhere ("cued.wav");
        file.getParentDirectory().createDirectory();
        fx::audiofixtures::writeWithJuce (file, [] (int, juce::int64) { return 0.25f; }, 44100.0, 2, 60 * 44100);
        auto song = std::make_shared<musical::AnnotatedAudioFile> (juce::URL (file));
        song->setArtistAndTitle ("Artist", "Cued");
        song->setBeatMap (musical::BeatMap { units::Tempo { 120.0 }, units::Seconds { 0.0 }, units::Seconds { 60.0 } });
        song->setLight (false);
        {
            const juce::ScopedLock lock (engine.musicLibrary.lock);
            engine.musicLibrary.userFiles.push_back (song);
        }
        auto* mix = engine.projectLibrary.createNewProject ("Cue bench").loadMix (engine.musicLibrary);
        const auto handle = reinterpret_cast<MixHandle> (mix);
        SongInfo record {};
        // The record carries a bare pointer; the local song and the library's list keep the object
        // alive while it is used.
        record.song = reinterpret_cast<SongHandle> (song.get());

        if (mix_cueSong (handle, record, timeSpan_create (0.0, 32.0), 0) == nullptr)
            state.SkipWithError ("the song did not cue");
        else
            for (auto _ : state)
            {
                // Each cue gets its own transaction so that the undo below takes back that cue
                // alone and leaves the clip cued before the loop.
                mix_beginNewTransaction (handle, "Cue");
                if (mix_cueSong (handle, record, timeSpan_create (64.0, 32.0), 1) == nullptr)
                {
                    state.SkipWithError ("a cue was refused");
                    // SkipWithError does not leave the loop by itself.
                    break;
                }
                mix_undo (handle);
            }
        // Only the clip cued before the loop may remain; a higher count would mean that clips
        // piled up and later iterations worked on a growing mix.
        if (mix_nrOfClips (handle) != 1)
            state.SkipWithError ("an undo left its clip");
    }
    kelvo_stopAudioEngine();
}
BENCHMARK (BM_CueAndUndoWithTheFilePooled)->Unit (benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
