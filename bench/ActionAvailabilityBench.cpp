// The cost of asking the editor's actions whether they apply, on a mix of 500 clips (four lanes,
// clips of four beats end to end): split at a cursor, the stem copy and the loop over a range,
// each on the last clip of a lane, so the walk over the mix's clips runs to its end; and the
// whole command menu, which asks six of them. These run at every key press and every menu
// opening. Run by hand; nothing here asserts a time.
#include "ui/editing/ActionAvailability.h"
#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editor/EditorCommandMenu.h"

#include "EditorBenchMix.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
namespace fx = kelvo::testing;
using kelvo::units::Beats;

using benchmix::clipCount;
using benchmix::lanes;
using benchmix::clipBeats;
constexpr double lastClipStart = clipBeats * (clipCount / lanes - 1);

using ActionMix = benchmix::EditorBenchMix;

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
