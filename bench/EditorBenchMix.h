#pragma once

// The mix the editor's benchmarks run over: 500 clips of four beats on four lanes, songs of five
// clips each, the clips of a lane touching end to start. The UI's bindings find the engine's
// functions in the benchmark program itself (linked with its exports).
#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "engine/mix/Mix.h"
#include "engine/testing/MixPlayerFixtures.h"
#include "ui/bridge/Bound.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

namespace benchmix
{
inline constexpr int clipCount = 500;
inline constexpr int lanes = 4;
inline constexpr double clipBeats = 4.0;

inline constexpr int songCount = 10;

/** The spec of song `i` (0 … songCount − 1) of the bench mix. */
inline kelvo::testing::MixSongSpec songSpec (int i)
{
    return kelvo::testing::songOf (0.1f + 0.05f * static_cast<float> (i), "song " + juce::String (i));
}

/** Gives `mix` (through the C interface) its lanes and its clips over `songs` (songCount of them). */
inline void fillBenchMix (MixHandle handle, kelvo::mix::Mix& mix,
                          const std::vector<std::shared_ptr<kelvo::musical::AnnotatedAudioFile>>& songs)
{
    using kelvo::units::Beats;
    while (MIXWELL_ENGINE (mix_numLanes) (handle) < lanes)
        MIXWELL_ENGINE (mix_addNewLane) (handle);
    for (int i = 0; i < clipCount; ++i)
    {
        const int lane = i % lanes;
        const double start = clipBeats * (i / lanes);
        kelvo::testing::addMixClip (mix, *songs[static_cast<std::size_t> ((i / (lanes * 5) + lane) % songCount)],
                                    { Beats { start }, Beats { start + clipBeats } }, lane);
    }
}

struct EditorBenchMix
{
    EditorBenchMix()
    {
        juce::MessageManager::getInstance();
        std::vector<std::shared_ptr<kelvo::musical::AnnotatedAudioFile>> songs;
        for (int i = 0; i < songCount; ++i)
            songs.push_back (fixture.makeSong (songSpec (i)));
        fillBenchMix (reinterpret_cast<MixHandle> (fixture.mix.get()), *fixture.mix, songs);
    }

    bridge::Handle<MixHandle> mix() const { return bridge::Handle<MixHandle> (reinterpret_cast<MixHandle> (fixture.mix.get())); }

    kelvo::testing::MixPlayerFixture fixture;
};
} // namespace benchmix
