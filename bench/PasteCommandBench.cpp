// A paste of 64 clips (four lanes) into a mix of 500 (songs of five clips): the new clips from
// their states, the collision pass that trims and removes what they land on, the hand-overs and
// the selection. Each paste is undone outside the timing; the counters check that every paste
// added its clips and every undo took them out again. Run by hand; nothing asserts a time.
#include "ui/bridge/EngineQueries.h"
#include "ui/editing/ClipboardCommands.h"
#include "ui/editing/LaneCommands.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"

#include "EditorBenchMix.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
namespace fx = kelvo::testing;
using kelvo::units::Beats;

using benchmix::clipCount;
constexpr int pastedCount = 64;
using benchmix::lanes;
using benchmix::clipBeats;

using PasteMix = benchmix::EditorBenchMix;

void BM_PasteSixtyFourClipsIntoFiveHundred (benchmark::State& state)
{
    static PasteMix shared;
    const auto mix = shared.mix();
    editing::MixEditorState editor (mix);
    std::vector<editing::EditItem> copied;
    for (std::int64_t i = 0; i < pastedCount; ++i)
        copied.push_back (editing::EditItem::ofClip (bridge::clipOf (mix, i)));
    editor.setSelection (copied);
    editing::MixClipboard clipboard;
    editing::copyItems (editor, clipboard);
    if (clipboard.entries().size() != pastedCount)
    {
        state.SkipWithError ("the clipboard does not hold the 64 clips");
        return;
    }

    std::int64_t afterPaste = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        editor.refreshSongs();
        editor.setRangeSelection (lanes - 1, 202.0);
        state.ResumeTiming();

        editing::pasteItems (editor, clipboard);

        state.PauseTiming();
        afterPaste = bridge::clipCountOf (mix);
        if (editor.selection().size() != pastedCount)
            state.SkipWithError ("the paste did not select its 64 clips");
        editing::undo (mix);
        if (bridge::clipCountOf (mix) != clipCount)
            state.SkipWithError ("the undo did not restore the 500 clips");
        state.ResumeTiming();
    }
    state.counters["clipsAfterPaste"] = static_cast<double> (afterPaste);
    state.counters["clipsAfterUndo"] = static_cast<double> (bridge::clipCountOf (mix));
}
BENCHMARK (BM_PasteSixtyFourClipsIntoFiveHundred)->Unit (benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
