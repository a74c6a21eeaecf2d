/*
 * Checks how effect states are built from a spec and a value tree, how stored trees are completed
 * on load, which edits undo leaves alone, and how the factory picks a class. A state works on the
 * node it is given, so the tests change the state and read the tree, or the reverse. Parameters
 * follow spec order, and automations exist for the automatable ones alone. Completing a tree must
 * not leave anything to undo. The factory goes by the node's id property, not by its type.
 */
#include "EffectTestSupport.h"

#include "engine/mix/CrossoverRamp.h"
#include "engine/mix/EffectSpecs.h"
#include "engine/mix/Factory.h"
#include "engine/mix/KindState.h"

#include <functional>

namespace kelvo::effect
{
namespace
{
using testing::treeFromXml;
using testing::treeMatchesXml;

TEST (EffectState, FreshVolumeIsCompleteAndRecordsNoUndo)
{
    core::UndoContext undo;
    VolumeState volume (&undo);

    // The level gets a CrossoverRamp because its spec asks for one, and the ramp's presence is
    // what makes the automation count as assigned.
    EXPECT_TRUE (treeMatchesXml (volume.getState(), R"(
        <Volume id="volume">
          <Parameters><EffectParameter id="level" currentValue="1.0"/></Parameters>
          <EffectAutomationList>
            <EffectParameterAutomation targetId="level"><CrossoverRamp/></EffectParameterAutomation>
          </EffectAutomationList>
        </Volume>)"));
    // Construction was given an undo context, yet the nodes it adds must not be recorded;
    // otherwise the first undo could strip a fresh effect of its parts.
    EXPECT_FALSE (undo.undoManager.canUndo());
    EXPECT_EQ (undo.undoManager.getNumActionsInCurrentTransaction(), 0);
    EXPECT_TRUE (volume.getAutomationList().getAutomation (0).isAssigned());
    EXPECT_FALSE (volume.isBypassed());
}

TEST (EffectState, FreshEchoAutomatesOnlyItsContinuousParametersAndHasNoRamp)
{
    EchoState echo (nullptr);

    // Five parameters are stored but three automations: sync and triplets are choices and get
    // none.
    ASSERT_EQ (echo.getNumParameters(), 5u);
    EXPECT_EQ (echo.getState().getChildWithName ("Parameters").getNumChildren(), 5);

    const auto& automations = echo.getAutomationList();
    ASSERT_EQ (automations.size(), 3u);

    const char* targets[] = { "rate", "feedback", "mix" };

    for (size_t i = 0; i < 3; ++i)
    {
        const auto& automation = automations.getAutomation (i);
        EXPECT_EQ (automation.getTargetId(), targets[i]);
        // The automation must refer to the state's own parameter object. The same index works for
        // both lists here because the three automatable parameters come first.
        EXPECT_EQ (&automation.getParameter(), &echo.getParameter (i));
        EXPECT_FALSE (automation.isAssigned());
        // Without a ramp in the spec, an untouched automation stores no child node.
        EXPECT_EQ (automation.getState().getNumChildren(), 0);
    }
}

// Every kind builds its parameters in spec order, and automations for exactly the
// automatable ones; an untouched automation is assigned exactly when its spec asks for a ramp.
TEST (EffectState, EveryKindFollowsItsEffectSpec)
{
    using Make = std::function<std::unique_ptr<State>()>;
    // Each entry builds a fresh state without an undo context. A new kind has to be added here to
    // be compared with its spec.
    const std::vector<Make> kinds = {
        [] { return std::make_unique<VolumeState> (nullptr); },      [] { return std::make_unique<FilterState> (nullptr); },
        [] { return std::make_unique<EQState> (nullptr); },          [] { return std::make_unique<StemsState> (nullptr); },
        [] { return std::make_unique<ColorFilterState> (nullptr); }, [] { return std::make_unique<TapeStopState> (nullptr); },
        [] { return std::make_unique<EchoState> (nullptr); },        [] { return std::make_unique<NoiseState> (nullptr); },
        [] { return std::make_unique<ReverbState> (nullptr); },
    };

    for (const auto& make : kinds)
    {
        const auto state = make();
        const auto& spec = state->effectSpec();
        SCOPED_TRACE (spec.uniqueId);

        EXPECT_EQ (state->uniqueId.get(), spec.uniqueId);
        ASSERT_EQ (state->getNumParameters(), spec.parameters.size());

        // Counted apart from i, since parameters that cannot be automated take no slot. For the
        // filter, i runs over 0, 1 and 2, but this stops at 2 after cutoff and resonance.
        size_t automationIndex = 0;

        for (size_t i = 0; i < spec.parameters.size(); ++i)
        {
            EXPECT_EQ (state->getParameter (i).uniqueId.get(), spec.parameters[i].uniqueId);
            EXPECT_EQ (state->getParameter (i).currentValue.get(), spec.parameters[i].defaultValue);

            if (! spec.parameters[i].isAutomatable)
                continue;

            const auto& automation = state->getAutomationList().getAutomation (automationIndex++);
            EXPECT_EQ (&automation.getParameter(), &state->getParameter (i));
            EXPECT_EQ (automation.isAssigned(), spec.parameters[i].usesCrossoverRamp);
        }

        // The loop has visited the automations the spec calls for; an equal size shows that there
        // are no extra ones.
        EXPECT_EQ (state->getAutomationList().size(), automationIndex);
    }
}

// An automation node without children can mean two things, and the NonDefault property tells them
// apart: with it, the user took the ramp away and it stays away; without it, the node was never
// touched and receives the ramp its spec asks for.
TEST (EffectState, StoredAutomationReloadsInTheStateItsNodeTells)
{
    struct Case
    {
        const char* name;
        const char* xml;
        bool assigned;
        // True when loading has to add a ramp node to the stored automation.
        bool gainsRamp;
    };

    const Case cases[] = {
        { "user unassigned a ramp parameter",
          R"(<Volume id="volume"><EffectAutomationList>
               <EffectParameterAutomation targetId="level" NonDefault="Yes"/></EffectAutomationList></Volume>)",
          false, false },
        { "untouched ramp parameter",
          R"(<Volume id="volume"><EffectAutomationList>
               <EffectParameterAutomation targetId="level"/></EffectAutomationList></Volume>)",
          true, true },
        { "assigned with points",
          R"(<Volume id="volume"><EffectAutomationList><EffectParameterAutomation targetId="level" NonDefault="Yes">
               <CrossoverRamp><Point position="1.0" value="0.5"/></CrossoverRamp>
             </EffectParameterAutomation></EffectAutomationList></Volume>)",
          true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        core::UndoContext undo;
        auto node = treeFromXml (c.xml);
        // Read before the state is built: node is a handle to shared data, so whatever the
        // constructor adds shows up in it at once. The third case starts at 1 and must stay there.
        const auto rampsBefore = node.getChildWithName ("EffectAutomationList").getChild (0).getNumChildren();

        VolumeState volume (node, &undo);
        const auto& automation = volume.getAutomationList().getAutomation (0);

        EXPECT_EQ (automation.isAssigned(), c.assigned);
        EXPECT_EQ (automation.getState().getNumChildren() - rampsBefore, c.gainsRamp ? 1 : 0);
        // ValueTree equality means the same underlying node, so the automation works on the stored
        // node and not on a copy.
        EXPECT_EQ (automation.getState(), node.getChildWithName ("EffectAutomationList").getChild (0));
        // Adding the missing ramp while loading must not become an undo step.
        EXPECT_FALSE (undo.undoManager.canUndo());
    }

    // A parameter whose spec asks for no ramp stays constant when untouched.
    auto echoNode = treeFromXml (R"(<Echo id="echo"><EffectAutomationList>
        <EffectParameterAutomation targetId="rate"/></EffectAutomationList></Echo>)");
    EchoState echo (echoNode, nullptr);
    EXPECT_FALSE (echo.getAutomationList().getAutomation (0).isAssigned());
}

// The stored list lacks resonance and holds an id that the filter does not know. The missing
// parameter starts at its default, but it also needs a node in the tree, or a later change to it
// would be lost on saving.
TEST (EffectState, StoredEffectMissingAParameterSavesLaterChangesToIt)
{
    auto node = treeFromXml (R"(<Filter id="filter"><Parameters>
        <EffectParameter id="cutoff" currentValue="1000.0"/>
        <EffectParameter id="legacy" currentValue="3.0"/>
        <EffectParameter id="type" currentValue="2.0"/>
      </Parameters></Filter>)");

    FilterState filter (node, nullptr);
    // The count and order come from the spec, so the unknown entry takes no index and resonance is
    // number 1 although it was not stored.
    ASSERT_EQ (filter.getNumParameters(), 3u);
    auto& resonance = filter.getParameter (1);
    ASSERT_EQ (resonance.uniqueId.get(), "resonance");
    EXPECT_FLOAT_EQ (resonance.currentValue.get(), 1.0f);
    EXPECT_FLOAT_EQ (filter.getParameter (0).currentValue.get(), 1000.0f);

    resonance.currentValue.setValue (4.0f, nullptr);

    // What a save writes, read back as a new effect.
    FilterState reloaded (treeFromXml (testing::xmlText (node)), nullptr);
    // 4.0 survives only if the change reached the tree that was written out; a parameter without a
    // node there would come back as 1.0.
    EXPECT_FLOAT_EQ (reloaded.getParameter (1).currentValue.get(), 4.0f);
    EXPECT_FLOAT_EQ (reloaded.getParameter (2).currentValue.get(), 2.0f);

    // The unknown parameter stays untouched.
    const auto parameters = node.getChildWithName ("Parameters");
    // Three stored nodes plus the added resonance. The unknown one keeps its place at index 1, so
    // data that this code does not understand survives a save.
    EXPECT_EQ (parameters.getNumChildren(), 4);
    EXPECT_EQ (parameters.getChild (1)["id"].toString(), "legacy");
}

TEST (EffectState, AutomationWithId)
{
    EchoState echo (nullptr);

    ASSERT_NE (echo.automationWithId ("feedback"), nullptr);
    EXPECT_EQ (&echo.automationWithId ("feedback")->getParameter(), &echo.getParameter (1));
    // An unknown id gives null, so callers have to check the result.
    EXPECT_EQ (echo.automationWithId ("nope"), nullptr);
    EXPECT_EQ (echo.automationWithId ("sync"), nullptr); // a choice has no automation
}

TEST (EffectState, BypassAndCurrentValueEditsAreNeverUndone)
{
    core::UndoContext undo;
    TapeStopState tapeStop (&undo);

    undo.undoManager.beginNewTransaction();
    // The edit passes the property's own choice of undo manager, as the speed edit below does, so
    // the test covers that choice and not a null given by hand.
    tapeStop.bypass.setValue (true, tapeStop.bypass.effectiveUndoManager());
    auto& speed = tapeStop.getParameter (0);
    speed.currentValue.setValue (0.25f, speed.currentValue.effectiveUndoManager());
    // Without one recorded action undo() would return false and the test would stop at the ASSERT.
    tapeStop.getAutomationList().getAutomation (0).markAsNonDefault(); // something undoable

    ASSERT_TRUE (undo.undoManager.undo());

    // Shows that the undo really took something back, which gives the two checks after it their
    // meaning.
    EXPECT_FALSE (tapeStop.getAutomationList().getAutomation (0).getState().hasProperty ("NonDefault"));
    EXPECT_TRUE (tapeStop.isBypassed());
    EXPECT_FLOAT_EQ (speed.currentValue.get(), 0.25f);
}

// An invalid tree must not leave the state half built: parameters, automations and the level's
// ramp are present as for a fresh effect.
TEST (EffectState, StateWithoutANodeStillHasEveryPart)
{
    NoiseState noise (juce::ValueTree {}, nullptr);

    EXPECT_EQ (noise.getNumParameters(), 5u);
    ASSERT_EQ (noise.getAutomationList().size(), 3u);
    EXPECT_TRUE (noise.getAutomationList().getAutomation (0).isAssigned());
    // The level's default is 0.5 too, so an untouched ramp without a transition around it yields
    // that value.
    EXPECT_FLOAT_EQ (noise.getAutomationList().getAutomation (0).valueAt (units::Beats { 3.0 }), 0.5f);
}

struct KindRow
{
    const char* specId;
    const char* nodeType;
    // Refers to the class's static identifier, so it stays valid however long the row lives.
    const juce::Identifier& classNodeType;
    std::function<std::unique_ptr<State>()> makeFresh;
    std::function<bool (const State&)> isOfClass;
};

template <typename KindClass>
KindRow kindRow (const char* specId, const char* nodeType)
{
    // The lambdas capture nothing; the class is fixed by the template argument. Casting a pointer
    // gives null for a different class, so a mismatch becomes false instead of an exception.
    return { specId, nodeType, KindClass::nodeType, [] { return std::make_unique<KindClass> (nullptr); },
             [] (const State& state) { return dynamic_cast<const KindClass*> (&state) != nullptr; } };
}

// The kinds share one class template whose spec and fresh node type come from a table by
// kind: a row out of place would give a class another kind's spec or node, and the factory
// another kind's class.
TEST (EffectFactory, EveryKindHasItsOwnClassSpecAndNodeType)
{
    const KindRow rows[] = {
        kindRow<VolumeState> ("volume", "Volume"),
        kindRow<FilterState> ("filter", "Filter"),
        kindRow<EQState> ("eq", "EQ"),
        kindRow<StemsState> ("stems", "Stems"),
        kindRow<ColorFilterState> ("colorfilter", "ColorFilter"),
        kindRow<TapeStopState> ("tapestop", "TapeStop"),
        kindRow<EchoState> ("echo", "Echo"),
        kindRow<NoiseState> ("noise", "Noise"),
        kindRow<ReverbState> ("reverb", "Reverb"),
    };

    testing::FakeMix mix;
    // Declared after the mix, and so destroyed before it, because it is built with the mix and its
    // undo context.
    mix::ClipTransition transition (juce::ValueTree { "Transition" }, &mix.undoContext, 0, 0, {}, mix);

    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.specId);
        EXPECT_EQ (r.classNodeType.toString(), r.nodeType);

        const auto fresh = r.makeFresh();
        EXPECT_EQ (fresh->effectSpec().uniqueId, r.specId);
        EXPECT_EQ (fresh->getState().getType().toString(), r.nodeType);

        // The node type is deliberately none of the known ones, so a match can come only from the
        // id.
        juce::ValueTree node { "Anything" };
        node.setProperty ("id", r.specId, nullptr);
        const auto built = Factory::buildFromState (node, transition);
        ASSERT_NE (built, nullptr);
        EXPECT_TRUE (r.isOfClass (*built));
    }
}

TEST (EffectFactory, BuildsTheKindTheIdNamesExactly)
{
    testing::FakeMix mix;
    mix::ClipTransition transition (juce::ValueTree { "Transition" }, &mix.undoContext, 0, 0, {}, mix);

    const char* known[] = { "volume", "filter", "eq", "stems", "colorfilter", "tapestop", "echo", "noise", "reverb" };

    for (const auto* id : known)
    {
        juce::ValueTree node { "Anything" };
        node.setProperty ("id", id, nullptr);
        const auto state = Factory::buildFromState (node, transition);

        ASSERT_NE (state, nullptr) << id;
        EXPECT_EQ (state->effectSpec().uniqueId, id);
        // A built state has to be tied to its surroundings: the transition it was built for, the
        // undo context of the mix, and the given node itself.
        EXPECT_EQ (state->getParentTransition(), &transition);
        EXPECT_EQ (state->getUndoContext(), &mix.undoContext);
        EXPECT_EQ (state->getState(), node);
    }

    // Ids match exactly: a capital letter, an empty text or a leading space is enough for a null
    // result. The node's type is a real one here, which does not help.
    for (const auto* id : { "Volume", "", "nope", " echo" })
    {
        juce::ValueTree node { "Volume" };
        node.setProperty ("id", id, nullptr);
        EXPECT_EQ (Factory::buildFromState (node, transition), nullptr) << id;
        // A refused node must be left as it was, without parameter or automation nodes added
        // before the refusal.
        EXPECT_EQ (node.getNumChildren(), 0);
    }
}
} // namespace
} // namespace kelvo::effect
