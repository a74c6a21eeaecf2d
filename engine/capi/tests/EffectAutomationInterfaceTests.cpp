/*
 * Drives transition effects, their parameters and their automation curves through the C handles,
 * from creation by id or XML to release. Every effect a test makes hangs on the fixture's one
 * transition, whose undo context the tests use to check what can be taken back. Where the C
 * functions can't show or cause a state, a handle is cast back to its C++ object and the value
 * tree is read or changed directly. Effects collected in the fixture are freed after the test
 * body, so a test that frees its own must not collect it.
 */
#include "engine/capi/tests/FakeRuntime.h"
#include "engine/capi/kelvo_transition_effect.h"

#include "engine/mix/ClipTransition.h"
#include "engine/mix/CrossoverRamp.h"
#include "engine/mix/MixIdentifiers.h"
#include "engine/mix/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace kelvo;
using kelvo::testing::takeText;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

class EffectAutomationInterface : public ::testing::Test
{
protected:
    void SetUp() override { runtime.install(); }

    void TearDown() override
    {
        // TearDown runs before the members are destroyed, so the effects are released while the
        // transition they belong to still exists.
        for (auto* effect : effects)
            transitionEffect_free (effect);
    }

    // The handle is the object's own address, which is why a parent handle read from an effect can
    // be compared with it.
    MixClipTransitionHandle transitionHandle() { return reinterpret_cast<MixClipTransitionHandle> (&transition); }

    // Collects the effect for TearDown to free, so callers must not free it. A null result is
    // passed on but not collected, which lets a test assert on it.
    TransitionEffectHandle make (const char* id)
    {
        auto* effect = transitionEffect_fromUniqueId (id, transitionHandle());
        if (effect != nullptr)
            effects.push_back (effect);
        return effect;
    }

    /** The assigned level automation of a fresh volume effect. */
    EffectParameterAutomationHandle levelAutomation() { return transitionEffect_automation (make ("volume"), 0); }

    // A ValueTree refers to a shared node, so a child appended to the returned tree is a change to
    // the automation's own ramp and not to a copy.
    static juce::ValueTree rampNode (EffectParameterAutomationHandle automation)
    {
        return reinterpret_cast<effect::ParameterAutomation*> (automation)->getState().getChildWithName (mix::ids::crossoverRamp);
    }

    static void addPoints (EffectParameterAutomationHandle automation, std::initializer_list<CurvePoint> points)
    {
        for (const auto& point : points)
            effectParameterAutomation_addPoint (automation, point);
    }

    // The undo manager gathers changes into the current transaction until a new one begins.
    // Without this call, an undo() would also take back the points a test added as its setup.
    void newStep() { undo.undoManager.beginNewTransaction(); }

    kelvo::testing::FakeRuntime runtime;
    // The transition is built from undo and mixLink, so both must be declared before it: members
    // are constructed in this order and destroyed in reverse.
    core::UndoContext undo;
    kelvo::testing::FakeMix mixLink;
    mix::ClipTransition transition { juce::ValueTree { mix::ids::transition }, &undo, 0, 0, {}, mixLink };
    std::vector<TransitionEffectHandle> effects;
};

TEST_F (EffectAutomationInterface, EveryEffectIdBuildsItsKind)
{
    struct Row
    {
        const char* id;
        const char* treeType;
        int64_t parameters, automations;
        std::vector<int16_t> choices;          // numChoices of the choice parameters, in order
        std::vector<std::string> assigned;     // automations assigned from the start
        std::vector<std::pair<std::string, float>> centres;
    };

    // In these rows the automations number the parameters less the choices, since a choice can't
    // be automated: echo has 5 parameters and 2 choices, which leaves 3 automations.
    const Row rows[] = {
        { "volume", "Volume", 1, 1, {}, { "level" }, {} },
        { "filter", "Filter", 3, 2, { 3 }, {}, {} },
        { "eq", "EQ", 3, 3, {}, {}, { { "lo", 0.0f }, { "mid", 0.0f }, { "hi", 0.0f } } },
        { "stems", "Stems", 4, 4, {}, {}, {} },
        { "colorfilter", "ColorFilter", 1, 1, {}, {}, { { "color", 0.5f } } },
        { "tapestop", "TapeStop", 1, 1, {}, { "speed" }, {} },
        { "echo", "Echo", 5, 3, { 2, 2 }, {}, {} },
        { "noise", "Noise", 5, 3, { 2, 2 }, { "level", "pitch" }, {} },
        { "reverb", "Reverb", 2, 2, {}, {}, {} },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        auto* effect = make (row.id);
        ASSERT_NE (effect, nullptr);

        EXPECT_STREQ (transitionEffect_uniqueId (effect), row.id);
        EXPECT_EQ (juce::ValueTree::fromXml (takeText (transitionEffect_stateXml (effect))).getType().toString(), row.treeType);
        EXPECT_EQ (transitionEffect_parentTransition (effect), transitionHandle());
        EXPECT_FALSE (transitionEffect_isBypassed (effect));
        // The counts are asserted, not just expected, because the loops below use the row's
        // numbers as indices.
        ASSERT_EQ (transitionEffect_numParameters (effect), row.parameters);
        ASSERT_EQ (transitionEffect_numAutomations (effect), row.automations);

        std::vector<int16_t> choices;
        std::vector<std::pair<std::string, float>> centres;

        for (int64_t i = 0; i < row.parameters; ++i)
        {
            auto* spec = effectParameter_spec (transitionEffect_parameter (effect, i));
            if (effectParameterSpec_isChoice (spec))
            {
                choices.push_back (effectParameterSpec_numChoices (spec));
                EXPECT_FALSE (effectParameterSpec_isAutomatable (spec));
            }
            // A centre is recorded only where the spec says it has one, so a parameter that
            // wrongly gains a centre fails the comparison as well as one that loses it.
            if (effectParameterSpec_hasCentreValue (spec))
                centres.emplace_back (effectParameterSpec_uniqueId (spec), effectParameterSpec_centreValue (spec));
        }

        std::vector<std::string> assigned;

        for (int64_t i = 0; i < row.automations; ++i)
        {
            auto* automation = transitionEffect_automation (effect, i);
            EXPECT_EQ (effectParameterAutomation_targetEffect (automation), effect);
            // The names are gathered in automation order, so noise must give "level" before
            // "pitch".
            if (effectParameterAutomation_isAssigned (automation))
                assigned.emplace_back (effectParameterSpec_uniqueId (effectParameter_spec (effectParameterAutomation_target (automation))));
        }

        EXPECT_EQ (choices, row.choices);
        EXPECT_EQ (assigned, row.assigned);
        EXPECT_EQ (centres, row.centres);
        // The count itself is the first index past the end.
        EXPECT_EQ (transitionEffect_parameter (effect, row.parameters), nullptr);
        EXPECT_EQ (transitionEffect_parameter (effect, -1), nullptr);
        EXPECT_EQ (transitionEffect_automation (effect, row.automations), nullptr);
    }
}

TEST_F (EffectAutomationInterface, BadInputGivesNoEffect)
{
    EXPECT_EQ (transitionEffect_fromUniqueId ("Echo", transitionHandle()), nullptr);   // ids are exact
    EXPECT_EQ (transitionEffect_fromUniqueId (nullptr, transitionHandle()), nullptr);
    EXPECT_EQ (transitionEffect_fromUniqueId ("echo", nullptr), nullptr);
    EXPECT_EQ (transitionEffect_fromStateXml ("not xml", transitionHandle()), nullptr);
    // A known element name is not enough: the id inside must be known too.
    EXPECT_EQ (transitionEffect_fromStateXml ("<Echo id=\"chorus\"/>", transitionHandle()), nullptr);
    EXPECT_EQ (transitionEffect_fromStateXml ("<Echo id=\"echo\"/>", nullptr), nullptr);

    // NULL handles read as zero and change nothing.
    EXPECT_STREQ (transitionEffect_uniqueId (nullptr), "");
    EXPECT_EQ (transitionEffect_numParameters (nullptr), 0);
    EXPECT_EQ (takeText (transitionEffect_stateXml (nullptr)), "");
    EXPECT_STREQ (effectParameterSpec_uniqueId (effectParameter_spec (nullptr)), "");
    EXPECT_EQ (effectParameterAutomation_numPoints (nullptr), 0);
    // -1 stands for "no point added", as 0 is a valid index.
    EXPECT_EQ (effectParameterAutomation_addPoint (nullptr, { 1.0, 0.5f }), -1);
    // These three calls return nothing to compare; the check is that they come back from a null
    // handle.
    effectParameterAutomation_updatePoint (nullptr, 0, { 1.0, 0.5f });
    effectParameter_changeCurrentValue (nullptr, 1.0f);
    transitionEffect_free (nullptr);
}

TEST_F (EffectAutomationInterface, StateXmlReadsBackWithItsValues)
{
    auto* echo = make ("echo");
    effectParameter_changeCurrentValue (transitionEffect_parameter (echo, 1), 0.25f);
    // The automation must be assigned before the point is added: echo starts with none assigned,
    // and an unassigned automation refuses points.
    effectParameterAutomation_assign (transitionEffect_automation (echo, 1), false);
    effectParameterAutomation_addPoint (transitionEffect_automation (echo, 1), { 3.0, 0.75f });

    // The temporary string that takeText returns lives until the end of this full expression, so
    // the pointer from c_str() stays valid during the call.
    auto* copy = transitionEffect_fromStateXml (takeText (transitionEffect_stateXml (echo)).c_str(), transitionHandle());
    ASSERT_NE (copy, nullptr);
    // The copy did not come from make(), so it is collected by hand.
    effects.push_back (copy);

    EXPECT_STREQ (transitionEffect_uniqueId (copy), "echo");
    EXPECT_EQ (transitionEffect_parentTransition (copy), transitionHandle());
    EXPECT_FLOAT_EQ (effectParameter_currentValue (transitionEffect_parameter (copy, 1)), 0.25f);
    ASSERT_EQ (effectParameterAutomation_numPoints (transitionEffect_automation (copy, 1)), 1);
    EXPECT_FLOAT_EQ (effectParameterAutomation_point (transitionEffect_automation (copy, 1), 0).value, 0.75f);
}

TEST_F (EffectAutomationInterface, PointEdgeCases)
{
    struct Row
    {
        const char* name;
        std::vector<CurvePoint> points;
        int16_t index;
        FloatRange expected;
    };

    // A point may move between its neighbours: with points at 4, 8 and 12, the middle one has 4 to
    // 12. The first is bounded below by 0 and the last has no upper bound. An index without a
    // point gives 0 to 0.
    const Row ranges[] = {
        { "the only point", { { 4.0, 0.5f } }, 0, { 0.0f, infinity } },
        { "the first of three", { { 4.0, 0.0f }, { 8.0, 0.0f }, { 12.0, 0.0f } }, 0, { 0.0f, 8.0f } },
        { "the middle of three", { { 4.0, 0.0f }, { 8.0, 0.0f }, { 12.0, 0.0f } }, 1, { 4.0f, 12.0f } },
        { "the last of three", { { 4.0, 0.0f }, { 8.0, 0.0f }, { 12.0, 0.0f } }, 2, { 8.0f, infinity } },
        { "beyond the points", { { 4.0, 0.0f } }, 1, { 0.0f, 0.0f } },
        { "a negative index", { { 4.0, 0.0f } }, -1, { 0.0f, 0.0f } },
    };

    for (const auto& row : ranges)
    {
        SCOPED_TRACE (row.name);
        // Each row gets a fresh effect, so points from an earlier row don't shift the indices.
        auto* automation = levelAutomation();
        for (const auto& point : row.points)
            effectParameterAutomation_addPoint (automation, point);

        const auto range = effectParameterAutomation_pointPositionRange (automation, row.index);
        EXPECT_EQ (range.start, row.expected.start);
        EXPECT_EQ (range.end, row.expected.end);
    }

    // An equal position goes after the existing point.
    auto* automation = levelAutomation();
    EXPECT_EQ (effectParameterAutomation_addPoint (automation, { 4.0, 0.2f }), 0);
    EXPECT_EQ (effectParameterAutomation_addPoint (automation, { 4.0, 0.3f }), 1);
    // A position that is NaN has no place in the order, so the point is refused and the count
    // below stays at 2.
    EXPECT_EQ (effectParameterAutomation_addPoint (automation, { nan, 0.3f }), -1);
    EXPECT_EQ (effectParameterAutomation_numPoints (automation), 2);

    // Updates are limited to the neighbours and to 0 … 1.
    auto* three = levelAutomation();
    addPoints (three, { { 4.0, 0.0f }, { 8.0, 0.0f }, { 12.0, 0.0f } });
    // Position 20 stops at the next point's 12, and value 1.5 stops at 1. Two points now share
    // position 12, which is allowed.
    effectParameterAutomation_updatePoint (three, 1, { 20.0, 1.5f });
    EXPECT_EQ (effectParameterAutomation_point (three, 1).position, 12.0);
    EXPECT_EQ (effectParameterAutomation_point (three, 1).value, 1.0f);
    // One NaN rejects the whole update: were the finite half written, the value would become 0.5
    // here, or the position 10 in the next call. Index 3 is past the three points and changes
    // nothing either.
    effectParameterAutomation_updatePoint (three, 1, { nan, 0.5f });
    effectParameterAutomation_updatePoint (three, 1, { 10.0, nan });
    effectParameterAutomation_updatePoint (three, 3, { 10.0, 0.5f });
    EXPECT_EQ (effectParameterAutomation_point (three, 1).position, 12.0);
    EXPECT_EQ (effectParameterAutomation_point (three, 1).value, 1.0f);
    EXPECT_EQ (effectParameterAutomation_point (three, 3).position, 0.0);

    // Values between, before and after the points; without points, the current value.
    auto* ramp = levelAutomation();
    // With no points yet, the answer is the volume's current value, 1.
    EXPECT_FLOAT_EQ (effectParameterAutomation_valueAtPosition (ramp, 3.0f), 1.0f);
    EXPECT_FLOAT_EQ (effectParameterAutomation_startValue (ramp), 1.0f);
    addPoints (ramp, { { 4.0, 0.2f }, { 8.0, 0.6f } });
    EXPECT_FLOAT_EQ (effectParameterAutomation_valueAtPosition (ramp, 2.0f), 0.2f);
    // Position 6 is halfway from 4 to 8, so the value is halfway from 0.2 to 0.6. Outside the
    // points, the nearest one's value holds.
    EXPECT_FLOAT_EQ (effectParameterAutomation_valueAtPosition (ramp, 6.0f), 0.4f);
    EXPECT_FLOAT_EQ (effectParameterAutomation_valueAtPosition (ramp, 10.0f), 0.6f);
    EXPECT_FLOAT_EQ (effectParameterAutomation_startValue (ramp), 0.2f);
    EXPECT_FLOAT_EQ (effectParameterAutomation_endValue (ramp), 0.6f);
}

TEST_F (EffectAutomationInterface, PointsAreAddressedInTheirSortedOrderWhateverTheNodeOrder)
{
    auto* automation = levelAutomation();
    auto node = rampNode (automation);

    // Appending to the node directly leaves the children at 12, 4, 8, an order that addPoint,
    // which inserts by position, is not asked to make here. Read through the interface, the points
    // are 4, 8, 12, so point 0 is child 1.
    for (const auto position : { 12.0, 4.0, 8.0 })
        node.appendChild (juce::ValueTree { mix::ids::point, { { mix::ids::position, position }, { mix::ids::value, position / 16.0 } } },
                          nullptr);

    EXPECT_EQ (effectParameterAutomation_point (automation, 0).position, 4.0);
    EXPECT_EQ (effectParameterAutomation_pointPositionRange (automation, 0).end, 8.0f);

    // The node that reads as point 0 (the second child) moves.
    effectParameterAutomation_updatePoint (automation, 0, { 2.0, 0.9f });
    EXPECT_EQ (static_cast<double> (node.getChild (1)[mix::ids::position]), 2.0);
    EXPECT_EQ (static_cast<double> (node.getChild (0)[mix::ids::position]), 12.0);
    EXPECT_FLOAT_EQ (effectParameterAutomation_point (automation, 0).value, 0.9f);

    // The points now read 2, 8, 12, so 6 takes index 1 and pushes 8 to index 2.
    EXPECT_EQ (effectParameterAutomation_addPoint (automation, { 6.0, 0.5f }), 1);
    EXPECT_EQ (effectParameterAutomation_point (automation, 1).position, 6.0);
    EXPECT_EQ (effectParameterAutomation_point (automation, 2).position, 8.0);

    // Removing point 2 (8 beats) takes the third child, not the third node.
    effectParameterAutomation_removePoint (automation, 2);
    ASSERT_EQ (effectParameterAutomation_numPoints (automation), 3);
    EXPECT_EQ (effectParameterAutomation_point (automation, 2).position, 12.0);
    // Looks through the tree itself, as the sorted view alone would not prove that the right child
    // was removed.
    for (const auto& child : node)
        EXPECT_NE (static_cast<double> (child[mix::ids::position]), 8.0);
}

TEST_F (EffectAutomationInterface, UpdatePointIsOneUndoableStepAndPublishesANewList)
{
    auto* automation = levelAutomation();
    addPoints (automation, { { 4.0, 0.2f }, { 8.0, 0.6f } });
    newStep();

    const auto* ramp = reinterpret_cast<effect::ParameterAutomation*> (automation)->getRamp();
    // Only the address is kept. It is compared after the update and never read through, so the old
    // list need not outlive its replacement.
    const auto* before = &ramp->getPoints();
    effectParameterAutomation_updatePoint (automation, 0, { 6.0, 0.4f });
    EXPECT_NE (&ramp->getPoints(), before);
    EXPECT_EQ (effectParameterAutomation_point (automation, 0).position, 6.0);

    // A single undo must bring back both position and value, which shows that the update wrote
    // them in one transaction.
    ASSERT_TRUE (undo.undoManager.undo());
    EXPECT_EQ (effectParameterAutomation_point (automation, 0).position, 4.0);
    EXPECT_FLOAT_EQ (effectParameterAutomation_point (automation, 0).value, 0.2f);
    ASSERT_TRUE (undo.undoManager.redo());
    EXPECT_FLOAT_EQ (effectParameterAutomation_valueAtPosition (automation, 6.0f), 0.4f);
}

TEST_F (EffectAutomationInterface, AssignAndUnassignAreUndoneThroughTheTree)
{
    auto* level = levelAutomation();
    addPoints (level, { { 4.0, 0.2f } });
    newStep();

    // Unassigning takes the points away with the ramp. The value then falls back to the
    // parameter's current 1, no longer the 0.2 of the removed point.
    effectParameterAutomation_unassign (level);
    EXPECT_FALSE (effectParameterAutomation_isAssigned (level));
    EXPECT_EQ (effectParameterAutomation_numPoints (level), 0);
    EXPECT_EQ (effectParameterAutomation_addPoint (level, { 1.0, 0.5f }), -1);
    EXPECT_FLOAT_EQ (effectParameterAutomation_valueAtPosition (level, 4.0f), 1.0f);

    // The ramp comes back with its point in one undo, on the same automation handle.
    ASSERT_TRUE (undo.undoManager.undo());
    ASSERT_TRUE (effectParameterAutomation_isAssigned (level));
    EXPECT_EQ (effectParameterAutomation_numPoints (level), 1);

    // Assigning again replaces the ramp with an empty one.
    newStep();
    effectParameterAutomation_assign (level, true);
    EXPECT_TRUE (effectParameterAutomation_isAssigned (level));
    EXPECT_EQ (effectParameterAutomation_numPoints (level), 0);

    auto* size = transitionEffect_automation (make ("reverb"), 0);
    EXPECT_FALSE (effectParameterAutomation_isAssigned (size));
    effectParameterAutomation_assign (size, false);
    EXPECT_TRUE (effectParameterAutomation_isAssigned (size));
}

TEST_F (EffectAutomationInterface, ChoicesAreLimitedAndValuesStayFinite)
{
    auto* filter = make ("filter");
    auto* type = transitionEffect_parameter (filter, 2);
    ASSERT_EQ (effectParameterSpec_numChoices (effectParameter_spec (type)), 3);

    struct Row
    {
        float stored;
        int16_t choice;
    };

    // Halves go to the even number: 0.5 gives 0 and 1.5 gives 2. The result is then kept within
    // the three choices, so 7 and 1e9 give 2 and -3 gives 0. The row with 1 must stay last, as the
    // next check relies on it.
    const Row rows[] = { { 1.5f, 2 }, { 2.5f, 2 }, { 0.5f, 0 }, { 7.0f, 2 }, { 1e9f, 2 }, { -3.0f, 0 }, { 1.0f, 1 } };

    for (const auto& row : rows)
    {
        effectParameter_changeCurrentValue (type, row.stored);
        EXPECT_FLOAT_EQ (effectParameter_currentValue (type), row.stored);   // not limited when stored
        EXPECT_EQ (effectParameter_currentValueAsChoice (type), row.choice) << row.stored;
    }

    // Non-finite values are not written.
    effectParameter_changeCurrentValue (type, nan);
    effectParameter_changeCurrentValue (type, infinity);
    // The 1 is what the last row stored.
    EXPECT_FLOAT_EQ (effectParameter_currentValue (type), 1.0f);

    // NaN read from a file gives the default choice.
    reinterpret_cast<effect::ParameterState*> (type)->getState().setProperty (mix::ids::currentValue, nan, nullptr);
    // The tree is written directly because the setter refuses NaN and so could not bring about
    // this state.
    EXPECT_EQ (effectParameter_currentValueAsChoice (type), 0);

    effectParameter_changeCurrentValueAsChoice (type, 7);
    EXPECT_EQ (effectParameter_currentValueAsChoice (type), 2);
    effectParameter_changeCurrentValueAsChoice (type, -1);
    EXPECT_EQ (effectParameter_currentValueAsChoice (type), 0);
}

TEST_F (EffectAutomationInterface, BypassAndCurrentValueAreNotUndoable)
{
    auto* reverb = make ("reverb");
    newStep();
    transitionEffect_setBypass (reverb, true);
    effectParameter_changeCurrentValue (transitionEffect_parameter (reverb, 0), 0.8f);

    // canUndo() looks at the whole history, not just the step begun above, so building the effect
    // must have left nothing to undo either.
    EXPECT_FALSE (undo.undoManager.canUndo());
    EXPECT_TRUE (transitionEffect_isBypassed (reverb));
    EXPECT_FLOAT_EQ (effectParameter_currentValue (transitionEffect_parameter (reverb, 0)), 0.8f);
}

TEST_F (EffectAutomationInterface, FreeOffTheUiThreadDestroysOnTheUiThread)
{
    // Made without make(), since the test frees it itself and TearDown would free it a second
    // time.
    auto* effect = transitionEffect_fromUniqueId ("echo", transitionHandle());
    std::thread collector ([effect] { transitionEffect_free (effect); });
    // The join must come before the drain: until the other thread has finished, its free may not
    // have queued anything. One waiting piece of work is then expected here.
    collector.join();

    EXPECT_EQ (runtime.drain(), 1);
}
} // namespace
