/*
 * Checks that aligning the grid to the selection makes its engine calls in a fixed order after
 * opening an undo step of its own, and that it neither opens a step nor moves the grid when no
 * clip lies under the selection. Both tests script one clip into the shared fake engine, build an
 * editor on it, set a selection and read back the calls the fake recorded. The fake is a single
 * instance, so each test scripts it before building its editor.
 */
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SplitLoopCommands.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using uitest::FakeEngine;

using uitest::handleAt;

const auto mix = handleAt<MixHandle> (0x1000);
constexpr std::uintptr_t clipAddress = 0x100;

// One clip on lane 0 from beat 8 to 12 whose bounds begin at local beat 2.
void oneClipMix()
{
    auto& fake = FakeEngine::instance();
    fake.reset();
    fake.setInt ("mix_numLanes", 2);
    fake.setInt ("mix_nrOfClips", 1);
    fake.setPointerFor ("mix_clip", 0, reinterpret_cast<void*> (clipAddress));
    fake.setIntFor ("mixClip_laneIndex", clipAddress, 0);
    fake.setRecord ("mixClip_rangeOnMixInBeats", ::TimeRange { 8.0, 12.0 }, clipAddress);
    // A mix beat b inside the clip is local beat 2 + (b - 8), so a selection at 9 asks the beat
    // map for beat 3.
    fake.setRecord ("mixClip_boundsInBeats", ::TimeRange { 2.0, 6.0 }, clipAddress);
    fake.setReal ("beatMap_beatStartInSecs", 1.25);
    fake.setPointer ("mixClip_audioClip", reinterpret_cast<void*> (std::uintptr_t (0x500)));
}

// Keeps the order in which the calls were made, not that of the names. The appended bracket ends
// the match at the full name, so a longer name with the same beginning is not kept.
std::vector<std::string> callsNamed (const std::vector<std::string>& names)
{
    std::vector<std::string> kept;
    for (const auto& call : FakeEngine::instance().calls())
        if (std::any_of (names.begin(), names.end(), [&] (const std::string& name) { return call.rfind (name + "(", 0) == 0; }))
            kept.push_back (call);
    return kept;
}

// The alignment is a step of its own: were it to join the step left open before it, undoing
// that step would take the alignment back with it.
TEST (AlignGridToSelection, OpensItsOwnStepBeforeItMovesTheGrid)
{
    oneClipMix();
    editing::MixEditorState editor (mix);
    editor.setRangeSelection (0, 9.0);
    // Clears the calls recorded while the editor was built and the selection set; the reset takes
    // the scripted answers too, so the clip is scripted again.
    FakeEngine::instance().reset();
    oneClipMix();

    editing::alignGridToSelection (editor);

    const auto calls = callsNamed ({ "mix_beginNewTransaction", "beatMap_beatStartInSecs", "beatMap_setGridOriginSecs",
                                     "mixClip_setBoundsInSecsFromBoundsInBeats", "audioClip_signalPhaseSync",
                                     "mixClip_saveLocalPropertiesToClip" });
    const std::vector<std::string> expected {
        "mix_beginNewTransaction(0x1000, Align grid to selection)",
        "beatMap_beatStartInSecs(0x100, 3)", // the clip's local beat map at bounds start + 1 beat
        "beatMap_setGridOriginSecs(0x100, 1.25)",
        "mixClip_setBoundsInSecsFromBoundsInBeats(0x100, 0)",
        "audioClip_signalPhaseSync(0x500)",
        "mixClip_saveLocalPropertiesToClip(0x100)",
    };
    EXPECT_EQ (calls, expected);
}

TEST (AlignGridToSelection, WithoutAClipUnderTheSelectionOpensNothing)
{
    oneClipMix();
    editing::MixEditorState editor (mix);
    // A clip's end is exclusive: the first selection sits on beat 12, where the clip 8..12 has
    // ended, and the second is on a lane without clips.
    for (const auto& selection : { editing::RangeSelection { 0, { 12.0, 12.0 }, true }, editing::RangeSelection { 1, { 9.0, 10.0 }, true } })
    {
        editor.setRangeSelection (selection);
        editing::alignGridToSelection (editor);
    }
    editor.clearRangeSelection();
    editing::alignGridToSelection (editor);

    // Nothing is reset between the selections, so these zeros cover both of them and the cleared
    // one.
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_beginNewTransaction"), 0);
    EXPECT_EQ (FakeEngine::instance().callCount ("beatMap_setGridOriginSecs"), 0);
}
} // namespace
