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

struct EditorBenchMix
{
    EditorBenchMix()
    {
        namespace fx = kelvo::testing;
        using kelvo::units::Beats;

        juce::MessageManager::getInstance();
        while (MIXWELL_ENGINE (mix_numLanes) (mix()) < lanes)
            MIXWELL_ENGINE (mix_addNewLane) (mix());
        std::vector<std::shared_ptr<kelvo::musical::AnnotatedAudioFile>> songs;
        for (int i = 0; i < 10; ++i)
            songs.push_back (fixture.makeSong (fx::songOf (0.1f + 0.05f * static_cast<float> (i), "song " + juce::String (i))));
        for (int i = 0; i < clipCount; ++i)
        {
            const int lane = i % lanes;
            const double start = clipBeats * (i / lanes);
            fixture.addClip (*songs[static_cast<std::size_t> ((i / (lanes * 5) + lane) % 10)],
                             { Beats { start }, Beats { start + clipBeats } }, lane);
        }
    }

    bridge::Handle<MixHandle> mix() const { return bridge::Handle<MixHandle> (reinterpret_cast<MixHandle> (fixture.mix.get())); }

    kelvo::testing::MixPlayerFixture fixture;
};
} // namespace benchmix
