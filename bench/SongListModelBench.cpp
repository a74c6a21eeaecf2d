// The song list's rebuild on a mix of 500 clips (four lanes, songs of five clips) with 200
// tempo targets: grouping the clips into songs, ordering the rows and giving each target its
// row. Run by hand; nothing here asserts a time.
#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "engine/mix/Mix.h"
#include "engine/testing/MixPlayerFixtures.h"
#include "ui/bridge/Bound.h"
#include "ui/editing/SongListModel.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <vector>

namespace
{
namespace fx = kelvo::testing;
using kelvo::units::Beats;

constexpr int clipCount = 500;
constexpr int targetCount = 200;
constexpr int lanes = 4;
constexpr double clipBeats = 4.0;

// The bindings find the engine's functions in this program (linked with its exports).
struct SongListMix
{
    SongListMix()
    {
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
        const auto timeline = MIXWELL_ENGINE (mix_timeline) (mix());
        const double length = clipBeats * clipCount / lanes;
        for (int i = 0; i < targetCount; ++i)
            MIXWELL_ENGINE (mixTimeline_addNewTempoTarget) (timeline, length * (i + 0.5) / targetCount, 120.0 + i % 8, i % 2 == 0);
    }

    bridge::Handle<MixHandle> mix() const { return bridge::Handle<MixHandle> (reinterpret_cast<MixHandle> (fixture.mix.get())); }

    fx::MixPlayerFixture fixture;
};

void BM_SongListRebuild (benchmark::State& state)
{
    static SongListMix shared;
    editing::SongListModel list (shared.mix());
    std::size_t assigned = 0;
    for (auto _ : state)
    {
        list.refresh();
        benchmark::DoNotOptimize (list.rows().data());
    }
    for (std::size_t row = 0; row < list.rows().size(); ++row)
        assigned += list.tempoTargetsOfRow (row).size();
    state.counters["rows"] = static_cast<double> (list.rows().size());
    state.counters["targets"] = static_cast<double> (assigned);
}
BENCHMARK (BM_SongListRebuild)->Unit (benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
