/*
 * Tests a transition as a pair of views on one thing: the ValueTree node and the effect objects
 * built from it. Edits are made through the transition's methods, directly on the node or by undo
 * and redo, and each time both sides are compared. Within a test, the transitions and most of the
 * effects use the undo context of one FakeMix, so a single undo manager covers them. Listeners
 * write to one shared log, which makes the order between the processor side and the user interface
 * visible. Some checks probe a lock from a second thread while a callback runs.
 */
#include "EffectTestSupport.h"

#include "engine/core/Log.h"
#include "engine/mix/CrossoverRamp.h"
#include "engine/mix/KindState.h"

#include <future>
#include <limits>

namespace kelvo::mix
{
namespace
{
using testing::treeFromXml;
using testing::treeMatchesXml;
using units::Beats;

juce::Range<Beats> beats (double start, double end)
{
    return { Beats { start }, Beats { end } };
}

class ClipTransitionTest : public ::testing::Test
{
protected:
    // The node is a shared handle, so a test that keeps its own variable sees what the constructor
    // fills in. The transition also refers to the fixture's mix; tests hold it in a local
    // variable, which is destroyed before the mix.
    std::unique_ptr<ClipTransition> build (const juce::ValueTree& node, unsigned lane = 0, unsigned group = 0,
                                           juce::Range<Beats> range = {})
    {
        return std::make_unique<ClipTransition> (node, &mix.undoContext, lane, group, range, mix);
    }

    juce::UndoManager& undoManager() { return mix.undoContext.undoManager; }

    testing::FakeMix mix;
    // Shared by all listeners of a test, each with its own prefix, so the entries also show who
    // was told first.
    std::vector<juce::String> log;
};

TEST_F (ClipTransitionTest, EmptyNodeIsCompletedWithTheFixedEffectsAndNothingElse)
{
    juce::ValueTree node { "Transition" };
    const auto transition = build (node, 2, 5, beats (16.0, 32.0));

    // Lane, group and range come from the constructor arguments, as the node had none. Among the
    // five automations only the one for the volume level gets a ramp; the others hold nothing but
    // their target.
    EXPECT_TRUE (treeMatchesXml (node, R"(
        <Transition lane="2" groupId="5" rangeOnMix="16.000000000000000,32.000000000000000">
          <Volume id="volume">
            <Parameters><EffectParameter id="level" currentValue="1.0"/></Parameters>
            <EffectAutomationList>
              <EffectParameterAutomation targetId="level"><CrossoverRamp/></EffectParameterAutomation>
            </EffectAutomationList>
          </Volume>
          <EQ id="eq">
            <Parameters>
              <EffectParameter id="lo" currentValue="0.0"/>
              <EffectParameter id="mid" currentValue="0.0"/>
              <EffectParameter id="hi" currentValue="0.0"/>
            </Parameters>
            <EffectAutomationList>
              <EffectParameterAutomation targetId="lo"/>
              <EffectParameterAutomation targetId="mid"/>
              <EffectParameterAutomation targetId="hi"/>
            </EffectAutomationList>
          </EQ>
          <ColorFilter id="colorfilter">
            <Parameters><EffectParameter id="color" currentValue="0.5"/></Parameters>
            <EffectAutomationList><EffectParameterAutomation targetId="color"/></EffectAutomationList>
          </ColorFilter>
        </Transition>)"));

    EXPECT_TRUE (transition->isActive());
    EXPECT_EQ (transition->getLane(), 2);
    EXPECT_EQ (transition->getGroupId(), 5);
    EXPECT_EQ (transition->getRangeOnMixForRendering(), beats (16.0, 32.0));
    EXPECT_FALSE (transition->dirty);
    // Filling in the defaults must leave no undo step, otherwise the first undo would strip a
    // freshly built transition.
    EXPECT_FALSE (undoManager().canUndo());
    EXPECT_EQ (undoManager().getNumActionsInCurrentTransaction(), 0);
    EXPECT_EQ (transition->getStemEffect(), nullptr);
    EXPECT_EQ (transition->allEffectStates().size(), 3u);
    EXPECT_EQ (mix.playRangeNotifications, 0);
    EXPECT_EQ (transition->getVolumeEffect().getParentTransition(), transition.get());
}

TEST_F (ClipTransitionTest, SlotNodes)
{
    auto node = treeFromXml (R"(
        <Transition>
          <SlotEffect1><Echo id="echo"/><Reverb id="reverb"/></SlotEffect1>
          <SlotEffect2><Filter id="filter"/></SlotEffect2>
        </Transition>)");
    const auto transition = build (node);

    EXPECT_EQ (transition->getSlotEffect (0), nullptr);
    EXPECT_EQ (transition->getSlotEffect (1), nullptr); // two effect nodes: empty
    ASSERT_NE (transition->getSlotEffect (2), nullptr);
    EXPECT_EQ (transition->getSlotEffect (2)->effectSpec().uniqueId, "filter");
    EXPECT_EQ (transition->getSlotEffect (2)->getParentTransition(), transition.get());

    // A third effect node added to the crowded slot node becomes the slot's effect.
    juce::ValueTree tapeStop { "TapeStop" };
    tapeStop.setProperty ("id", "tapestop", nullptr);
    // What counts here is the child that was just added, not how many there are: the node now
    // holds three effects, and the slot takes the newcomer although it was empty with two.
    node.getChildWithName ("SlotEffect1").appendChild (tapeStop, nullptr);
    ASSERT_NE (transition->getSlotEffect (1), nullptr);
    EXPECT_EQ (transition->getSlotEffect (1)->getState(), tapeStop);

    // A complete slot node appended as a whole does not fill its slot.
    node.appendChild (treeFromXml (R"(<SlotEffect0><Reverb id="reverb"/></SlotEffect0>)"), nullptr);
    EXPECT_EQ (transition->getSlotEffect (0), nullptr);

    // Removing a whole slot node takes its effect with it.
    node.removeChild (node.getChildWithName ("SlotEffect2"), nullptr);
    EXPECT_EQ (transition->getSlotEffect (2), nullptr);
}

TEST_F (ClipTransitionTest, UndoingASlotAddTellsTheProcessorsInsideTheMutexThenTheUserInterface)
{
    const auto transition = build (juce::ValueTree { "Transition" });

    // Records what a processor would see at the moment of the callback: whether the effects mutex
    // is held and whether the slot is already filled or emptied.
    struct ProcessorSide : testing::TransitionEvents
    {
        using TransitionEvents::TransitionEvents;
        void transitionSlotEffectChanged (ClipTransition& t, int slot) override
        {
            TransitionEvents::transitionSlotEffectChanged (t, slot);
            // Tried from another thread: a thread that holds a std::mutex may not try it itself.
            mutexWasHeld = std::async (std::launch::async, [&t] {
                               if (! t.effectsMutex.try_lock())
                                   return true;

                               // A probe that succeeds has locked the mutex, and the thread that
                               // locked a std::mutex has to unlock it.
                               t.effectsMutex.unlock();
                               return false;
                           }).get();

            // Called while effectsMutex is held, so getSlotEffect must not lock that mutex itself
            // or this would deadlock.
            slotHeldEffect = t.getSlotEffect (static_cast<size_t> (slot)) != nullptr;
        }
        bool mutexWasHeld = false;
        bool slotHeldEffect = false;
    };

    ProcessorSide processors ("processors", log);
    testing::TransitionEvents ui ("ui", log);
    transition->addProcessorListener (&processors);
    transition->addListener (&ui);

    undoManager().beginNewTransaction();
    auto echo = std::make_unique<effect::EchoState> (&mix.undoContext);
    // Fetched before the state is moved away; the handle keeps pointing to the same node and is
    // used to recognise it after undo and redo.
    const auto echoNode = echo->getState();
    ASSERT_TRUE (transition->addSlotEffect (1, std::move (echo)));
    EXPECT_EQ (log, (std::vector<juce::String> { "processors: slot1", "ui: slot1" }));
    EXPECT_TRUE (processors.mutexWasHeld);
    EXPECT_EQ (echoNode.getParent(), transition->getState().getChildWithName ("SlotEffect1"));

    log.clear();
    ASSERT_TRUE (undoManager().undo());
    EXPECT_EQ (transition->getSlotEffect (1), nullptr);
    EXPECT_EQ (log, (std::vector<juce::String> { "processors: slot1", "ui: slot1" }));
    EXPECT_TRUE (processors.mutexWasHeld);
    EXPECT_FALSE (processors.slotHeldEffect);

    ASSERT_TRUE (undoManager().redo());
    ASSERT_NE (transition->getSlotEffect (1), nullptr);
    EXPECT_EQ (transition->getSlotEffect (1)->effectSpec().uniqueId, "echo");
    // Redo puts back the same node, not a copy of it, and the parent link is set again as well.
    EXPECT_EQ (transition->getSlotEffect (1)->getState(), echoNode);
    EXPECT_EQ (transition->getSlotEffect (1)->getParentTransition(), transition.get());
    EXPECT_TRUE (processors.slotHeldEffect);

    // Both listeners are declared after the transition and are destroyed first, so they have to be
    // taken off the lists while they still exist.
    transition->removeListener (&ui);
    transition->removeProcessorListener (&processors);
}

TEST_F (ClipTransitionTest, SlotAndStemEditsUndoAndRedo)
{
    juce::ValueTree node { "Transition" };
    const auto transition = build (node);

    // Four transactions are built up here: add the reverb, replace it by the filter, add the stem
    // effect, empty the slot. Each undo or redo below moves by exactly one of them.
    undoManager().beginNewTransaction();
    transition->addSlotEffect (0, std::make_unique<effect::ReverbState> (&mix.undoContext));
    undoManager().beginNewTransaction();
    transition->addSlotEffect (0, std::make_unique<effect::FilterState> (&mix.undoContext)); // replaces the reverb
    undoManager().beginNewTransaction();
    transition->addStemEffect (std::make_unique<effect::StemsState> (&mix.undoContext));
    undoManager().beginNewTransaction();
    transition->removeSlotEffect (0);

    EXPECT_EQ (transition->getSlotEffect (0), nullptr);
    // Removing the effect leaves the empty slot node behind, whereas undoing the first addition,
    // further down, takes the slot node away too.
    EXPECT_EQ (node.getChildWithName ("SlotEffect0").getNumChildren(), 0);
    ASSERT_NE (transition->getStemEffect(), nullptr);

    const auto kindInSlot0 = [&] {
        const auto* effect = transition->getSlotEffect (0);
        return effect != nullptr ? effect->effectSpec().uniqueId : juce::String ("empty");
    };

    undoManager().undo();
    EXPECT_EQ (kindInSlot0(), "filter");
    undoManager().undo();
    EXPECT_EQ (transition->getStemEffect(), nullptr);
    EXPECT_FALSE (node.getChildWithName ("Stems").isValid());
    undoManager().undo();
    EXPECT_EQ (kindInSlot0(), "reverb");
    undoManager().undo();
    EXPECT_EQ (kindInSlot0(), "empty");
    EXPECT_FALSE (node.getChildWithName ("SlotEffect0").isValid());

    // Three of the four steps are redone. The removal is not, so the filter is back in the slot
    // and the stem effect is there.
    for (auto i = 0; i < 3; ++i)
        undoManager().redo();

    EXPECT_EQ (kindInSlot0(), "filter");
    ASSERT_NE (transition->getStemEffect(), nullptr);
    EXPECT_EQ (transition->getStemEffect()->getState(), node.getChildWithName ("Stems"));

    // A second stem effect replaces the first in the node too.
    transition->addStemEffect (std::make_unique<effect::StemsState> (&mix.undoContext));
    auto stemsChildren = 0;

    // Counts the children by hand because getChildWithName returns the first match and would hide
    // a leftover second node.
    for (const auto& child : node)
        stemsChildren += child.hasType ("Stems") ? 1 : 0;

    EXPECT_EQ (stemsChildren, 1);
    EXPECT_EQ (transition->getStemEffect()->getState(), node.getChildWithName ("Stems"));

    transition->removeStemEffect();
    EXPECT_EQ (transition->getStemEffect(), nullptr);
    EXPECT_FALSE (node.getChildWithName ("Stems").isValid());

    // Slots run from 0 to 2; index 3 is turned down with false.
    EXPECT_FALSE (transition->addSlotEffect (3, std::make_unique<effect::ReverbState> (&mix.undoContext)));
}

TEST_F (ClipTransitionTest, StemsKindInASlotStaysInItsSlotThroughUndoAndRedo)
{
    juce::ValueTree node { "Transition" };
    const auto transition = build (node);
    transition->addStemEffect (std::make_unique<effect::StemsState> (&mix.undoContext));
    // The address is kept to show that the transition's own stem effect is left alone, not
    // rebuilt, by what happens in the slot.
    auto* const stemEffect = transition->getStemEffect();

    undoManager().beginNewTransaction();
    // The effect in the slot has the same node type as the transition's stem effect, so undo and
    // redo must go by the parent node. Going by type would remove or replace the stem effect
    // instead.
    transition->addSlotEffect (1, std::make_unique<effect::StemsState> (&mix.undoContext));

    undoManager().undo();
    EXPECT_EQ (transition->getSlotEffect (1), nullptr);
    EXPECT_EQ (transition->getStemEffect(), stemEffect);

    undoManager().redo();
    ASSERT_NE (transition->getSlotEffect (1), nullptr);
    EXPECT_EQ (transition->getSlotEffect (1)->effectSpec().uniqueId, "stems");
    EXPECT_EQ (transition->getSlotEffect (1)->getState().getParent(), node.getChildWithName ("SlotEffect1"));
    EXPECT_EQ (transition->getStemEffect(), stemEffect);
    EXPECT_EQ (stemEffect->getState(), node.getChildWithName ("Stems"));
}

TEST_F (ClipTransitionTest, SlotNodesBeyondTheThreeSlotsTouchNoSlot)
{
    juce::ValueTree node { "Transition" };
    const auto transition = build (node);
    transition->addSlotEffect (0, std::make_unique<effect::ReverbState> (&mix.undoContext));
    auto* const reverb = transition->getSlotEffect (0);
    testing::TransitionEvents ui ("ui", log);
    // Added after the reverb, so the log starts out empty and must stay so: none of the nodes
    // below may cause a slot event.
    transition->addListener (&ui);

    // The last two wrap to slots 0 and 1 when read as the toolkit reads an int.
    for (const auto* type : { "SlotEffect5", "SlotEffect-1", "SlotEffect3", "SlotEffect4294967296", "SlotEffect4294967297" })
    {
        SCOPED_TRACE (type);
        // Reset in each round, so that every node type has to set the flag by itself.
        transition->dirty = false;
        juce::ValueTree slotNode { type };
        node.appendChild (slotNode, nullptr);
        slotNode.appendChild (treeFromXml (R"(<Echo id="echo"/>)"), nullptr);
        // Emptying the node also tests the removal path, which must not clear a slot on behalf of
        // an index out of range.
        slotNode.removeAllChildren (nullptr);

        // The content of the node did change, so the transition counts as edited even though no
        // slot did.
        EXPECT_TRUE (transition->dirty);
        EXPECT_EQ (transition->getSlotEffect (0), reverb);
        EXPECT_EQ (transition->getSlotEffect (1), nullptr);
        EXPECT_EQ (transition->getSlotEffect (2), nullptr);
    }

    EXPECT_TRUE (log.empty());
    transition->removeListener (&ui);
}

TEST_F (ClipTransitionTest, DamagedSlotEffects)
{
    auto node = treeFromXml (R"(
        <Transition>
          <SlotEffect0><Filter id="nope"/></SlotEffect0>
          <SlotEffect1><Echo id="echo"><Parameters><EffectParameter id="rate" currentValue="abc"/></Parameters></Echo></SlotEffect1>
        </Transition>)");

    // In place before the transition is built, so a line logged during construction fails the
    // test: an unknown id and an unreadable number are both accepted silently.
    core::ScopedLogCapture capture ([] (auto kind, const juce::String& line) {
        ADD_FAILURE() << "unexpected log line " << static_cast<int> (kind) << ": " << line;
    });
    const auto transition = build (node);

    EXPECT_EQ (transition->getSlotEffect (0), nullptr);
    ASSERT_NE (transition->getSlotEffect (1), nullptr);
    const auto& rate = transition->getSlotEffect (1)->getParameter (0);
    // The text "abc" reads as 0, and the automation, which has no points, gives that same value at
    // beat 1.
    EXPECT_EQ (rate.currentValue.get(), 0.0f);
    EXPECT_EQ (transition->getSlotEffect (1)->getAutomationList().getAutomation (0).valueAt (Beats { 1.0 }), 0.0f);
}

TEST_F (ClipTransitionTest, DirtyMarking)
{
    struct Case
    {
        const char* name;
        std::function<void (ClipTransition&, int round)> edit;
    };

    // Each edit runs twice on one transition, and the round number makes the second value differ:
    // the parameter goes from -3 to -4 and bypass from true to false. A ValueTree sends no change
    // for a property set to the value it already has, so a repeated value would not mark anything.
    const Case cases[] = {
        { "a parameter value",
          [] (auto& t, int round) { t.getEQEffect().getParameter (1).currentValue.setValue (-3.0f - static_cast<float> (round), nullptr); } },
        { "a point",
          [] (auto& t, int) { t.getVolumeEffect().getAutomationList().getAutomation (0).getRamp()->addPoint ({ Beats { 1.0 }, 0.5f }); } },
        { "bypass", [] (auto& t, int round) { t.getColorFilterEffect().bypass.setValue (round == 0, nullptr); } },
        { "an assignment", [] (auto& t, int) { t.getColorFilterEffect().getAutomationList().getAutomation (0).assign(); } },
        { "a slot effect", [] (auto& t, int) { t.addSlotEffect (2, std::make_unique<effect::EchoState> (t.getUndoContext())); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto transition = build (juce::ValueTree { "Transition" });

        transition->dirtyMarkingSuspended = true;
        c.edit (*transition, 0);
        EXPECT_FALSE (transition->dirty);

        transition->dirtyMarkingSuspended = false;
        c.edit (*transition, 1);
        EXPECT_TRUE (transition->dirty);
    }

    const auto transition = build (juce::ValueTree { "Transition" });
    transition->setEditedAutomationId ("main__volume__level");
    // Choosing which automation is being edited is not a change to the transition's content, so it
    // does not set the flag.
    EXPECT_FALSE (transition->dirty);
    EXPECT_EQ (transition->getEditedAutomationId(), "main__volume__level");
}

TEST_F (ClipTransitionTest, PropertyChangesTellTheRightListeners)
{
    const auto transition = build (juce::ValueTree { "Transition" }, 1, 0, beats (0.0, 8.0));
    testing::TransitionEvents processors ("processors", log);
    testing::TransitionEvents ui ("ui", log);
    transition->addProcessorListener (&processors);
    transition->addListener (&ui);

    transition->setActive (false);
    EXPECT_EQ (log, (std::vector<juce::String> { "processors: active", "ui: active" }));

    log.clear();
    transition->setGroupId (4);
    transition->setEditedAutomationId ("slot0__echo__rate");
    transition->getVolumeEffect().getAutomationList().getAutomation (0).getRamp()->addPoint ({ Beats { 1.0 }, 0.5f });
    transition->getEQEffect().getAutomationList().getAutomation (2).assign();
    // Four edits but three entries: the group id is changed without telling either listener, and
    // the other three reach the user interface alone.
    EXPECT_EQ (log, (std::vector<juce::String> { "ui: edited", "ui: curve level", "ui: assignment hi" }));

    // Lane and range changes reach the mix; a lane change holds the mix's write lock.
    auto otherThreadCouldRead = true;
    mix.onPlayRangesChanged = [&] {
        otherThreadCouldRead = std::async (std::launch::async, [&] {
            const auto gotIt = mix.lock.tryEnterRead();
            if (gotIt)
                mix.lock.exitRead();
            return gotIt;
        }).get();
    };

    transition->changeLane (3);
    EXPECT_EQ (mix.playRangeNotifications, 1);
    EXPECT_FALSE (otherThreadCouldRead);
    EXPECT_EQ (transition->getLane(), 3);

    // Setting the lane it already has is no change, so the mix gets no second notification.
    transition->changeLane (3);
    EXPECT_EQ (mix.playRangeNotifications, 1);

    // Taken out before the range edit, so the lock check speaks for lane changes only.
    mix.onPlayRangesChanged = nullptr;
    transition->setRangeOnMix (beats (4.0, 12.0));
    EXPECT_EQ (mix.playRangeNotifications, 2);
    EXPECT_EQ (transition->getRangeOnMixForRendering(), beats (4.0, 12.0));

    // All of them are undoable.
    undoManager().undo();
    EXPECT_TRUE (transition->isActive());
    EXPECT_EQ (transition->getLane(), 1);
    EXPECT_EQ (transition->getGroupId(), 0);
    EXPECT_EQ (transition->getRangeOnMix(), beats (0.0, 8.0));
    EXPECT_EQ (transition->getRangeOnMixForRendering(), beats (0.0, 8.0));

    transition->removeListener (&ui);
    transition->removeProcessorListener (&processors);
}

TEST_F (ClipTransitionTest, AllEffectStatesAndInfo)
{
    const auto transition = build (juce::ValueTree { "Transition" }, 0, 0, beats (0.0, 8.5));
    transition->addStemEffect (std::make_unique<effect::StemsState> (&mix.undoContext));
    transition->addSlotEffect (2, std::make_unique<effect::TapeStopState> (&mix.undoContext));

    std::vector<juce::String> kinds;

    for (const auto* state : transition->allEffectStates())
        kinds.push_back (state->effectSpec().uniqueId);

    // The order is fixed: equaliser, volume and colour filter, then the stem effect, then the
    // slots. Empty slots are skipped and leave no null entry.
    EXPECT_EQ (kinds, (std::vector<juce::String> { "eq", "volume", "colorfilter", "stems", "tapestop" }));
    EXPECT_EQ (transition->info(), "FX Block: lane 0, [0.000, 8.500]");
}

TEST (ClipTransitionSlotIndex, FromTheNodeType)
{
    // The index is whatever number the name yields, without a check against the three slots: 7 and
    // -1 come back unchanged. A name without a number gives 0, even "Volume", so 0 alone does not
    // prove that a node is a slot. Text after the digits is ignored, and numbers too large for an
    // int stop at its limits instead of wrapping round.
    const std::pair<const char*, int> cases[] = {
        { "SlotEffect0", 0 }, { "SlotEffect2", 2 }, { "Volume", 0 },        { "SlotEffect7", 7 },
        { "SlotEffect-1", -1 }, { "SlotEffect", 0 }, { "SlotEffectSlotEffect1", 1 }, { "SlotEffect1x", 1 },
        { "SlotEffect 2", 2 }, { "SlotEffect4294967296", std::numeric_limits<int>::max() },
        { "SlotEffect-4294967297", std::numeric_limits<int>::min() }, { "SlotEffect-2147483648", std::numeric_limits<int>::min() },
    };

    for (const auto& [type, index] : cases)
        EXPECT_EQ (ClipTransition::effectSlotIndexFromValueTree (juce::ValueTree { type }), index) << type;
}

TEST_F (ClipTransitionTest, SwappedOutStatesLoseTheirParentLink)
{
    const auto transition = build (juce::ValueTree { "Transition" });
    transition->addSlotEffect (0, std::make_unique<effect::EchoState> (&mix.undoContext));

    std::unique_ptr<effect::State> out;
    // `out` goes in empty and comes back owning the echo. It no longer belongs to the transition,
    // so its parent link has to be null.
    transition->swapEffect (0, out);
    ASSERT_NE (out, nullptr);
    EXPECT_EQ (out->getParentTransition(), nullptr);

    // A state outliving its transition reads no parent.
    auto orphan = std::make_unique<effect::EchoState> (&mix.undoContext);
    {
        const auto other = build (juce::ValueTree { "Transition" });
        // The other transition dies at the end of this block without being told to let go of the
        // state, so the link has to become null by itself.
        orphan->setParentTransition (other.get());
    }
    EXPECT_EQ (orphan->getParentTransition(), nullptr);
    orphan->getAutomationList().getAutomation (0).assign(); // no transition, no lock: must not crash
    EXPECT_TRUE (orphan->getAutomationList().getAutomation (0).isAssigned());
}
} // namespace
} // namespace kelvo::mix
