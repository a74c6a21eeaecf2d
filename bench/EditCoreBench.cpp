// The edit core's costs on a mix of 500 clips (four lanes, runs of ten songs): grouping the
// clips into songs, finding the clip under a time selection, a move of 50 clips onto the
// others (the collision pass trims and removes what they land on), and one 2000-frame
// multiband read of a clip's waveform. Run by hand; nothing here asserts a time.
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/bridge/WaveformPeakReader.h"
#include "ui/editing/EditItem.h"
#include "ui/editing/LaneCommands.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/MoveOperation.h"

#include "EditorBenchMix.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <vector>

namespace
{
namespace fx = kelvo::testing;
using kelvo::units::Beats;

using benchmix::clipCount;
using benchmix::lanes;
using benchmix::clipBeats;

using EditCoreMix = benchmix::EditorBenchMix;

EditCoreMix& sharedMix()
{
    static EditCoreMix shared;
    return shared;
}

void BM_BuildSongs (benchmark::State& state)
{
    const auto mix = sharedMix().mix();
    std::size_t songs = 0;
    for (auto _ : state)
    {
        const auto byLane = editing::buildSongs (mix);
        songs = 0;
        for (const auto& lane : byLane)
            songs += lane.size();
        benchmark::DoNotOptimize (songs);
    }
    state.counters["songs"] = static_cast<double> (songs);
}
BENCHMARK (BM_BuildSongs)->Unit (benchmark::kMicrosecond);

// A point selection on each lane in turn, walking along the mix.
void BM_ClipAt (benchmark::State& state)
{
    const auto mix = sharedMix().mix();
    const double length = clipBeats * clipCount / lanes;
    std::int64_t lane = 0;
    double beat = 0.0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (bridge::clipAt ({ mix, lane, { beat, beat } }, true));
        lane = (lane + 1) % lanes;
        beat = beat + 7.5 < length ? beat + 7.5 : 0.0;
    }
}
BENCHMARK (BM_ClipAt);

// 50 clips of lanes 0 and 1 dragged two beats along, onto their neighbours; undone outside
// the timing so that each iteration starts from the same mix.
void BM_ApplyMoveOfFiftyClips (benchmark::State& state)
{
    const auto mix = sharedMix().mix();
    editing::MixEditorState editor (mix);
    for (auto _ : state)
    {
        state.PauseTiming();
        editor.refreshSongs();
        std::vector<editing::EditItem> items;
        for (std::int64_t i = 0; i < bridge::clipCountOf (mix) && items.size() < 50; ++i)
        {
            const auto clip = bridge::clipOf (mix, i);
            if (MIXWELL_ENGINE (mixClip_laneIndex) (clip) < 2)
                items.push_back (editing::EditItem::ofClip (clip));
        }
        const auto primary = items.front();
        const auto startBeat = editing::itemRange (primary, mix).value_or (bridge::TimeRange {}).start;
        state.ResumeTiming();

        editing::MoveOperation move (editor, items, editor.songsByLane(), 0, primary, startBeat);
        move.updateTarget (0, startBeat + 2.0);
        move.apply();

        state.PauseTiming();
        editing::undo (mix);
        state.ResumeTiming();
    }
    // 500 again: every move was undone.
    state.counters["clips"] = static_cast<double> (bridge::clipCountOf (mix));
}
BENCHMARK (BM_ApplyMoveOfFiftyClips)->Unit (benchmark::kMillisecond);

// The read a painter makes for a clip 2000 pixels wide, with the thumbnail built.
void BM_MultibandRead2000Frames (benchmark::State& state)
{
    const auto mix = sharedMix().mix();
    const auto clip = bridge::clipOf (mix, 0);
    MIXWELL_ENGINE (mixClip_startLoadingAudioThumbnail) (clip);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    while (! MIXWELL_ENGINE (mixClip_isAudioThumbnailFullyLoaded) (clip) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));

    bridge::WaveformPeakReader reader;
    for (auto _ : state)
        benchmark::DoNotOptimize (reader.clipMultibandFrames (clip, 0.0, clipBeats / 2000.0, 2000).data());
    state.counters["loaded"] = MIXWELL_ENGINE (mixClip_isAudioThumbnailFullyLoaded) (clip) ? 1.0 : 0.0;
}
BENCHMARK (BM_MultibandRead2000Frames)->Unit (benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
