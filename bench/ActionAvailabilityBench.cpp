// The cost of asking the editor's actions whether they apply, on a mix of 500 clips (four lanes,
// clips of four beats end to end): split at a cursor, the stem copy and the loop over a range,
// each on the last clip of a lane, so the walk over the mix's clips runs to its end; and the
// whole command menu, which asks six of them. These run at every key press and every menu
// opening. Run by hand; nothing here asserts a time.
#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "engine/mix/Mix.h"
#include "engine/testing/MixPlayerFixtures.h"
#include "ui/bridge/Bound.h"
#include "ui/editing/ActionAvailability.h"
#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editor/EditorCommandMenu.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <vector>

namespace
{
namespace fx = kelvo::testing;
using kelvo::units::Beats;

constexpr int clipCount = 500;
constexpr int lanes = 4;
constexpr double clipBeats = 4.0;
constexpr double lastClipStart = clipBeats * (clipCount / lanes - 1);

// The bindings find the engine's functions in this program (linked with its exports).
struct ActionMix
{
    ActionMix()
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
    }

    bridge::Handle<MixHandle> mix() const { return bridge::Handle<MixHandle> (reinterpret_cast<MixHandle> (fixture.mix.get())); }

    fx::MixPlayerFixture fixture;
};

ActionMix& sharedMix()
{
    static ActionMix shared;
    return shared;
}

// The last lane's last clip under the range (or, empty, the cursor): the walk meets it last.
void askRow (benchmark::State& state, editing::EditorIntent intent, double length)
{
    editing::MixEditorState editor (sharedMix().mix());
    editing::MixClipboard clipboard;
    editing::ActionAvailability availability (editor, clipboard, {});
    editor.setRangeSelection ({ lanes - 1, { lastClipStart + 1.0, lastClipStart + 1.0 + length } });
    bool available = false;
    for (auto _ : state)
    {
        available = availability.isAvailable (intent);
        benchmark::DoNotOptimize (available);
    }
    state.counters["available"] = available ? 1.0 : 0.0;
}

void BM_SplitAtCursor (benchmark::State& state)
{
    askRow (state, editing::EditorIntent::split, 0.0);
}
BENCHMARK (BM_SplitAtCursor)->Unit (benchmark::kMicrosecond);

void BM_CopyStemOverRange (benchmark::State& state)
{
    askRow (state, editing::EditorIntent::copyStem, 2.0);
}
BENCHMARK (BM_CopyStemOverRange)->Unit (benchmark::kMicrosecond);

void BM_LoopOverRange (benchmark::State& state)
{
    askRow (state, editing::EditorIntent::loopClip, 2.0);
}
BENCHMARK (BM_LoopOverRange)->Unit (benchmark::kMicrosecond);

void BM_CommandMenuEntries (benchmark::State& state)
{
    editing::MixEditorState editor (sharedMix().mix());
    editing::MixClipboard clipboard;
    editing::EditorActionRegistry registry (editor, clipboard, {});
    editor.setRangeSelection ({ lanes - 1, { lastClipStart + 1.0, lastClipStart + 3.0 } });
    std::size_t rows = 0;
    for (auto _ : state)
    {
        const auto entries = editor::editorCommandMenuEntries (registry);
        rows = entries.size();
        benchmark::DoNotOptimize (rows);
    }
    state.counters["rows"] = static_cast<double> (rows);
}
BENCHMARK (BM_CommandMenuEntries)->Unit (benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
