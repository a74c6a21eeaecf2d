/*
 * Checks which engine calls the editing functions for lanes, item removal, undo and redo make,
 * with a recording fake in place of the engine. A test scripts return values into the fake under a
 * call name, often with a key, runs one editing function and compares the recorded call texts with
 * the expected ones. Handles are plain addresses, so the number given to handleAt is the one that
 * shows up in those texts. The fake is a single shared instance, so the fixture resets it around
 * each test, and the table loops reset it again for each case.
 */
#include "ui/editing/ItemRemoval.h"
#include "ui/editing/LaneCommands.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
using uitest::FakeEngine;

using uitest::handleAt;

// Appears as the leading 0x1000 in the expected calls.
const auto mix = handleAt<MixHandle> (0x1000);

// The calls other than reads of the engine's state.
std::vector<std::string> changes()
{
    std::vector<std::string> kept;
    // rfind with position 0 can only match at the start, so this is a prefix test. "mix_lane"
    // drops reads such as mix_laneSoloState, while mix_setLaneSoloState begins with "mix_set" and
    // is kept. A new read made by the lane commands needs its prefix added here, or the exact
    // comparisons fail.
    for (const auto& call : FakeEngine::instance().calls())
        if (call.rfind ("mix_lane", 0) != 0 && call.rfind ("mix_numLanes", 0) != 0 && call.rfind ("mixClip_laneIndex", 0) != 0
            && call.rfind ("mixClipTransition_laneIndex", 0) != 0)
            kept.push_back (call);
    return kept;
}

// Kept at namespace level because Qt takes the message handler as a plain function pointer, which
// can't capture a test's locals. It outlives a single test, so clear it before use.
std::vector<std::string> debugLines;
void keepDebugLine (QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtDebugMsg)
        debugLines.push_back (text.toStdString());
}

class UndoLanes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeEngine::instance().reset();
        // Three lanes make indexes 0 to 2 valid. A test that resets the fake itself has to set
        // this count again.
        FakeEngine::instance().setInt ("mix_numLanes", 3);
    }
    void TearDown() override { FakeEngine::instance().reset(); }
};
} // namespace

TEST_F (UndoLanes, ToggleOpensAnUnnamedStepAndFlipsTheStateReadNow)
{
    const auto clipOnLane1 = editing::EditItem::ofClip (handleAt<MixClipHandle> (0x101));
    const auto interval = editing::EditItem::ofInterval (handleAt<StructureIntervalHandle> (0x401));
    struct Case
    {
        const char* name;
        std::vector<editing::EditItem> selection;
        bool soloed, additive, mute;
        // Compared whole and in order; an empty list means that not even a transaction may be
        // opened.
        std::vector<std::string> calls;
    };
    // The transaction comes first, then the lane change between the start and end of the
    // notification bracket. Sharing the three strings keeps that order the same in each case that
    // expects a change.
    const std::string open = "mix_beginNewTransaction(0x1000, )";
    const std::string start = "mix_startNotificationIgnoreState(0x1000)";
    const std::string end = "mix_endNotificationIgnoreState(0x1000)";
    // The lane argument is 1 because the clip reports lane 1. For solo, the next argument is the
    // new state and the last is 1 for exclusive, 0 for additive: a lane that reads soloed with
    // additive false gives (1, 0, 1). In the last case the interval comes first, so nothing
    // happens although the clip after it has a lane: the first item alone decides.
    const Case cases[] = {
        { "mute", { clipOnLane1 }, false, false, true, { open, start, "mix_setLaneMuteState(0x1000, 1, 1)", end } },
        { "solo, exclusive", { clipOnLane1 }, false, false, false, { open, start, "mix_setLaneSoloState(0x1000, 1, 1, 1)", end } },
        { "solo, additive", { clipOnLane1 }, false, true, false, { open, start, "mix_setLaneSoloState(0x1000, 1, 1, 0)", end } },
        { "unsolo", { clipOnLane1 }, true, false, false, { open, start, "mix_setLaneSoloState(0x1000, 1, 0, 1)", end } },
        { "empty selection", {}, false, false, true, {} },
        { "first item without a lane", { interval, clipOnLane1 }, false, false, true, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FakeEngine::instance().reset();
        FakeEngine::instance().setInt ("mix_numLanes", 3);
        FakeEngine::instance().setIntFor ("mixClip_laneIndex", 0x101, 1);
        // Keyed by lane index, here the lane the clip reports. The toggle has to read this value
        // to know which way to flip, so the "unsolo" case differs from "solo, exclusive" in
        // nothing but this 1.
        FakeEngine::instance().setIntFor ("mix_laneSoloState", 1, c.soloed ? 1 : 0);
        if (c.mute)
            editing::toggleMute (mix, c.selection);
        else
            editing::toggleSolo (mix, c.selection, c.additive);
        EXPECT_EQ (changes(), c.calls);
    }

    FakeEngine::instance().reset();
    FakeEngine::instance().setInt ("mix_numLanes", 3);
    // Only lane 2 is scripted as muted; lanes 0 and 1 keep the fake's default, which the expected
    // vector takes as false.
    FakeEngine::instance().setIntFor ("mix_laneMuteState", 2, 1);
    EXPECT_EQ (editing::laneMuteStates (mix), (std::vector<bool> { false, false, true }));
    FakeEngine::instance().setIntFor ("mix_laneMuteState", 2, 0);
    EXPECT_EQ (editing::laneMuteStates (mix), (std::vector<bool> { false, false, false })) << "read anew, never cached";
    // Two calls times three lanes gives 6 reads; a cached second answer would leave the count at
    // 3.
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_laneMuteState"), 6);
}

TEST_F (UndoLanes, EachKindRemovesItself)
{
    editing::Song song;
    // Two clips show that clips keep their order among themselves, while the expected calls put
    // transition 0x200 ahead of both.
    song.clips = { handleAt<MixClipHandle> (0x100), handleAt<MixClipHandle> (0x101) };
    song.transitions = { handleAt<MixClipTransitionHandle> (0x200) };
    struct Case
    {
        const char* name;
        editing::EditItem item;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        { "song: transitions before clips",
          editing::EditItem::ofSong (song),
          { "mix_removeEffectBlock(0x1000, 0x200)", "mix_removeClip(0x1000, 0x100, 0, 1)", "mix_removeClip(0x1000, 0x101, 0, 1)" } },
        { "clip", editing::EditItem::ofClip (handleAt<MixClipHandle> (0x102)), { "mix_removeClip(0x1000, 0x102, 0, 1)" } },
        { "interval", editing::EditItem::ofInterval (handleAt<StructureIntervalHandle> (0x400)), { "mix_removeInterval(0x1000, 0x400, 0)" } },
        { "tempo target",
          editing::EditItem::ofTempoTarget (handleAt<TempoTargetHandle> (0x300)),
          { "mix_timeline(0x1000)", "mixTimeline_removeTempoTarget(0x1000, 0x300)" } },
        { "transition", editing::EditItem::ofClipTransition (handleAt<MixClipTransitionHandle> (0x201)), { "mix_removeEffectBlock(0x1000, 0x201)" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FakeEngine::instance().reset();
        editing::removeItem (c.item, mix);
        // Compares the unfiltered list, so an extra read fails the case too. That is why the tempo
        // target case also lists the mix_timeline call that fetches the timeline.
        EXPECT_EQ (FakeEngine::instance().calls(), c.calls);
    }

    FakeEngine::instance().setText ("mixClip_stateXml", "<CLIP/>");
    EXPECT_EQ (editing::stateXmlOf (editing::EditItem::ofClip (handleAt<MixClipHandle> (0x102))), "<CLIP/>");
    EXPECT_EQ (FakeEngine::instance().freshTextsOutstanding(), 0) << "the engine's copy is released";
}

TEST_F (UndoLanes, EffectsLeaveTheirTransitionByStemOrSlot)
{
    // Transition 0x200 holds volume 0x50, stems 0x51 and slot 1 0x52; 0x53 belongs to none.
    const auto script = [] {
        // Where a call takes a handle and an index, the key is handle * 16 + index. Slot 1 of
        // transition 0x200 is 0x2001, and automation 1 of effect 0x52 is 0x521. The volume and
        // stem lookups use the same form with index 0, which is 0x2000.
        auto& fake = FakeEngine::instance();
        fake.reset();
        fake.setInt ("mix_nrOfEffectBlocks", 1);
        fake.setPointerFor ("mix_effectBlock", 0, reinterpret_cast<void*> (std::uintptr_t { 0x200 }));
        fake.setPointerFor ("mixClipTransition_volumeEffect", 0x200 * 16, reinterpret_cast<void*> (std::uintptr_t { 0x50 }));
        fake.setPointerFor ("mixClipTransition_stemEffect", 0x200 * 16, reinterpret_cast<void*> (std::uintptr_t { 0x51 }));
        fake.setPointerFor ("mixClipTransition_slotEffect", 0x200 * 16 + 1, reinterpret_cast<void*> (std::uintptr_t { 0x52 }));
        // The number after @ is the effect's address in decimal: 81 is 0x51 and 82 is 0x52.
        fake.setText ("transitionEffect_uniqueId@81", "stems");
        fake.setText ("transitionEffect_uniqueId@82", "echo");
        // Two automations are announced but only index 1 is given a pointer, so finding 0x60 takes
        // a search that goes on past index 0.
        fake.setIntFor ("transitionEffect_numAutomations", 0x52, 2);
        fake.setPointerFor ("transitionEffect_automation", 0x52 * 16 + 1, reinterpret_cast<void*> (std::uintptr_t { 0x60 }));
        fake.setIntFor ("mixClipTransition_laneIndex", 0x200, 2);
    };
    const auto effect = [] (std::uintptr_t address) { return handleAt<TransitionEffectHandle> (address); };
    const auto removals = [] {
        std::vector<std::string> kept;
        // Matches "_remove" anywhere in the text, so the many lookups that find the parent
        // transition don't count and may change freely.
        for (const auto& call : FakeEngine::instance().calls())
            if (call.find ("_remove") != std::string::npos)
                kept.push_back (call);
        return kept;
    };

    struct Case
    {
        const char* name;
        std::uintptr_t effect;
        std::vector<std::string> removals;
    };
    // The stem effect is removed by transition alone, the slot effect by transition and slot
    // index. The volume effect 0x50 does belong to the transition but has no removal call, so
    // nothing is expected.
    const Case cases[] = {
        { "stems", 0x51, { "mixClipTransition_removeStemEffect(0x200)" } },
        { "slot", 0x52, { "mixClipTransition_removeSlotEffect(0x200, 1)" } },
        { "fixed", 0x50, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        script();
        editing::removeTransitionEffect (effect (c.effect), mix);
        EXPECT_EQ (removals(), c.removals);
    }

    script();
    debugLines.clear();
    // The previous handler is put back straight after the one call under test, before the checks,
    // so that a failing check can't leave the capturing handler installed.
    const auto previous = qInstallMessageHandler (&keepDebugLine);
    editing::removeTransitionEffect (effect (0x53), mix);
    qInstallMessageHandler (previous);
    EXPECT_EQ (debugLines, (std::vector<std::string> { "remove transition effect: couldn't find parent transition" }));
    EXPECT_TRUE (removals().empty());

    script();
    EXPECT_EQ (editing::transitionOfEffect (effect (0x52), mix), handleAt<MixClipTransitionHandle> (0x200));
    const auto automation = editing::EditItem::ofAutomation (handleAt<EffectParameterAutomationHandle> (0x60));
    // The lane is reached in steps: automation 0x60 is on effect 0x52, that effect is in slot 1 of
    // transition 0x200, and the transition reports lane 2. No effect holds 0x61, so the chain
    // breaks at its first step and there is no lane.
    EXPECT_EQ (editing::laneOfEditItem (automation, mix), 2);
    EXPECT_EQ (editing::laneOfEditItem (editing::EditItem::ofAutomation (handleAt<EffectParameterAutomationHandle> (0x61)), mix), std::nullopt);
}

TEST_F (UndoLanes, RemovingAnAutomationOpensItsOwnStep)
{
    auto& fake = FakeEngine::instance();
    // The step's name is built from the id of the parameter that the automation targets, so both
    // the target and the id text are scripted.
    fake.setPointerFor ("effectParameterAutomation_target", 0x60, reinterpret_cast<void*> (std::uintptr_t { 0x70 }));
    fake.setText ("effectParameterSpec_uniqueId", "cutoff");
    editing::removeItem (editing::EditItem::ofAutomation (handleAt<EffectParameterAutomationHandle> (0x60)), mix);
    EXPECT_EQ (fake.lastTextArgument ("mix_beginNewTransaction"), "Removed automation cutoff");
    const auto names = fake.callNames();
    EXPECT_EQ (names.back(), "effectParameterAutomation_unassign");
    // Only the last two names are checked, which leaves the lookups before them free. The
    // transaction must come directly before the unassign for the change to fall inside the new
    // step.
    EXPECT_EQ (names[names.size() - 2], "mix_beginNewTransaction");
}

TEST_F (UndoLanes, UndoAndRedoCallTheMix)
{
    editing::undo (mix);
    editing::redo (mix);
    EXPECT_EQ (FakeEngine::instance().calls(), (std::vector<std::string> { "mix_undo(0x1000)", "mix_redo(0x1000)" }));
}
