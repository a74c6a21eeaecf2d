/*
 * Pins down what an automation's curve gives at a position and which listener events an edit
 * causes. The first tests use bare curves, CrossoverRamp and ConstantValue, over a single
 * ParameterState; the later ones use VolumeState and EchoState, where assigning or unassigning an
 * automation exchanges one kind of curve for the other. Ramps read their points from a value tree,
 * so edits are made both through the ramp and straight on its node. The insertion and assignment
 * tests also step through an UndoContext to show that curve and node stay together.
 */
#include "EffectTestSupport.h"

#include "engine/mix/EffectSpecs.h"
#include "engine/mix/ConstantValue.h"
#include "engine/mix/CrossoverRamp.h"
#include "engine/mix/KindState.h"

#include <cmath>
#include <limits>

namespace kelvo::effect
{
namespace
{
using units::Beats;

constexpr auto nan = std::numeric_limits<double>::quiet_NaN();

// Children keep the given order, unsorted. Taking vars lets a case store text or NaN where a
// number belongs.
juce::ValueTree rampNode (std::initializer_list<std::pair<juce::var, juce::var>> points)
{
    juce::ValueTree ramp { "CrossoverRamp" };

    for (const auto& [position, value] : points)
    {
        juce::ValueTree point { "Point" };
        point.setProperty ("position", position, nullptr);
        point.setProperty ("value", value, nullptr);
        ramp.appendChild (point, nullptr);
    }

    return ramp;
}

// The evaluation cases: points in child order, the parameter's current value, and what the
// curve gives at chosen positions.
TEST (AutomationCurve, RampEvaluation)
{
    struct Case
    {
        const char* name;
        juce::ValueTree ramp;
        float currentValue;
        std::vector<std::pair<double, float>> expected;
    };

    // At 3.0 the step case is halfway from 0.8 at 2 to 1.0 at 4, which is 0.9. In the damaged case
    // 1.7 is limited to 1, the text point comes second at 0 with 0.5, and 2.0 lies halfway from
    // there to the limited 0 at 4, which is 0.25.
    const Case cases[] = {
        { "no points: the normalised current value", rampNode ({}), 0.3f, { { -5.0, 0.3f }, { 0.0, 0.3f }, { 1e9, 0.3f } } },
        { "one point holds everywhere", rampNode ({ { 8.0, 0.25 } }), 1.0f, { { -3.0, 0.25f }, { 8.0, 0.25f }, { 20.0, 0.25f } } },
        { "linear between, flat outside", rampNode ({ { 0.0, 0.0 }, { 4.0, 1.0 } }), 1.0f,
          { { 2.0, 0.5f }, { -3.0, 0.0f }, { 10.0, 1.0f }, { 1.0, 0.25f } } },
        { "a step: the first point at its position, the second just after",
          rampNode ({ { 2.0, 0.2 }, { 2.0, 0.8 }, { 4.0, 1.0 } }), 1.0f,
          { { 2.0, 0.2f }, { 2.0 + 1e-9, 0.8f }, { 3.0, 0.9f }, { 1.0, 0.2f } } },
        { "points in any child order are read in position order", rampNode ({ { 4.0, 1.0 }, { 0.0, 0.0 }, { 2.0, 0.0 } }),
          1.0f, { { 1.0, 0.0f }, { 3.0, 0.5f } } },
        // Text reads as its leading number, so "abc" is a point at 0 after the first one there.
        { "damaged points: non-finite positions skipped, values limited",
          rampNode ({ { 0.0, 1.7 }, { nan, 0.5 }, { "abc", 0.5 }, { 4.0, -0.2 }, { 6.0, nan } }), 1.0f,
          { { 0.0, 1.0f }, { -1.0, 1.0f }, { 2.0, 0.25f }, { 4.0, 0.0f }, { 9.0, 0.0f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ParameterState level (volume::level());
        level.currentValue.setValue (c.currentValue, nullptr);
        CrossoverRamp ramp (c.ramp, level, nullptr);

        for (const auto& [position, value] : c.expected)
            EXPECT_NEAR (ramp.valueAt (Beats { position }), value, 1e-6f) << "at " << position;

        const auto& points = ramp.getPoints();
        // Without points both ends fall back to the current value; otherwise they are the first
        // and last of the points as the ramp holds them, not of the node's children.
        EXPECT_FLOAT_EQ (ramp.startValue(), points.empty() ? c.currentValue : points.front().value);
        EXPECT_FLOAT_EQ (ramp.endValue(), points.empty() ? c.currentValue : points.back().value);

        // NaN compares false with any point's position, so the search for a segment can't be
        // relied on; the result must still be a usable value, and which one is left open.
        const auto atNaN = ramp.valueAt (Beats { nan });
        EXPECT_TRUE (std::isfinite (atNaN) && atNaN >= 0.0f && atNaN <= 1.0f);
    }
}

TEST (AutomationCurve, ConstantValueNormalisesTheCurrentValue)
{
    struct Case
    {
        const char* name;
        juce::NormalisableRange<float> range;
        float value;
        float expected;
    };

    // Range -1 to 1 with skew 2. For 0.5 the proportion is 0.75: the plain skew squares it to
    // 0.5625, while the symmetric one squares the distance from the middle, 0.5, to 0.25 and gives
    // (1 + 0.25) / 2 = 0.625.
    auto skewed = [] (bool symmetric) { return juce::NormalisableRange<float> (-1.0f, 1.0f, 0.0f, 2.0f, symmetric); };

    const Case cases[] = {
        { "symmetric skew, middle", skewed (true), 0.0f, 0.5f },
        { "symmetric skew 2", skewed (true), 0.5f, 0.625f },
        { "plain skew 2", skewed (false), 0.5f, 0.5625f },
        { "linear", { 0.0f, 4.0f }, 1.0f, 0.25f },
        { "above the range", { 0.0f, 4.0f }, 9.0f, 1.0f },
        { "not a number", { 0.0f, 4.0f }, std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ParameterState parameter (ParameterSpec ("p", c.range, 0.0f));
        parameter.currentValue.setValue (c.value, nullptr);

        EXPECT_NEAR (ConstantValue (parameter).valueAt (Beats { 123.0 }), c.expected, 1e-6f);
    }
}

TEST (AutomationCurve, AddPointKeepsThePointsInTimeOrder)
{
    core::UndoContext undo;
    ParameterState level (volume::level());
    auto node = rampNode ({});
    CrossoverRamp ramp (node, level, &undo);

    EXPECT_EQ (ramp.addPoint ({ Beats { 2.0 }, 0.2f }), 0);
    EXPECT_EQ (ramp.addPoint ({ Beats { 6.0 }, 0.6f }), 1); // beyond every point: the former count
    EXPECT_EQ (ramp.addPoint ({ Beats { 2.0 }, 0.3f }), 1); // after the equal one
    EXPECT_EQ (ramp.addPoint ({ Beats { 2.0 }, 0.4f }), 2); // after both equal ones
    // Goes in front of the four earlier points and moves each of them up by one index.
    EXPECT_EQ (ramp.addPoint ({ Beats { -1.0 }, 0.0f }), 0);

    std::vector<float> values;

    // Reads the node rather than the ramp's own points: the children themselves must be in time
    // order.
    for (const auto& child : node)
        values.push_back (static_cast<float> (static_cast<double> (child["value"])));

    EXPECT_EQ (values, (std::vector<float> { 0.0f, 0.2f, 0.3f, 0.4f, 0.6f }));
    // The equal points have one before them at -1, so the last of them counts here; in the step
    // case above they open the ramp, and the first one's value holds at their position.
    EXPECT_FLOAT_EQ (ramp.valueAt (Beats { 2.0 }), 0.4f); // the last of the equal points leads on
    EXPECT_FLOAT_EQ (ramp.valueAt (Beats { 4.0 }), 0.5f);

    // Refused and limited input.
    const auto count = node.getNumChildren();
    EXPECT_EQ (ramp.addPoint ({ Beats { nan }, 0.5f }), -1);
    EXPECT_EQ (ramp.addPoint ({ Beats { std::numeric_limits<double>::infinity() }, 0.5f }), -1);
    EXPECT_EQ (ramp.addPoint ({ Beats { 1.0 }, std::numeric_limits<float>::quiet_NaN() }), -1);
    EXPECT_EQ (node.getNumChildren(), count);

    // The sixth point, so index 5. Its value is limited before it is stored, so the node holds 1.0
    // as well.
    EXPECT_EQ (ramp.addPoint ({ Beats { 10.0 }, 1.7f }), 5);
    EXPECT_EQ (static_cast<double> (node.getChild (5)["value"]), 1.0);
    EXPECT_FLOAT_EQ (ramp.valueAt (Beats { 12.0 }), 1.0f);

    // Every insertion went through the undo context.
    while (undo.undoManager.canUndo())
        undo.undoManager.undo();

    EXPECT_EQ (node.getNumChildren(), 0);
    // The ramp follows its node, so undoing on the tree empties the ramp's list too.
    EXPECT_TRUE (ramp.getPoints().empty());
}

// The notifications of the automation and its curve, counted per edit.
TEST (AutomationCurve, NotificationCounts)
{
    struct Case
    {
        const char* name;
        bool startAssigned;
        std::function<void (ParameterAutomation&)> edit;
        int curveChanges;
        int assignmentChanges;
        bool assignedAfter;
    };

    // The handle shares the automation's own node, so edits through it reach whatever listens to
    // that node.
    auto ramp = [] (ParameterAutomation& a) { return a.getState().getChildWithName ("CrossoverRamp"); };

    // Points and their properties count as curve changes; other children and the ramp's own
    // properties do not, and the parameter's value counts only while the automation is constant.
    // Adding or removing the ramp node gives an assignment change in place of a curve change.
    const Case cases[] = {
        { "changing a point's value", true, [&] (auto& a) { ramp (a).getChild (0).setProperty ("value", 0.9, nullptr); }, 1, 0, true },
        { "adding a point", true, [&] (auto& a) { ramp (a).appendChild (juce::ValueTree { "Point" }, nullptr); }, 1, 0, true },
        { "adding a point through the ramp", true, [] (auto& a) { a.getRamp()->addPoint ({ Beats { 3.0 }, 0.1f }); }, 1, 0, true },
        { "removing a point", true, [&] (auto& a) { ramp (a).removeChild (0, nullptr); }, 1, 0, true },
        { "changing the ramp node itself", true, [&] (auto& a) { ramp (a).setProperty ("colour", 1, nullptr); }, 0, 0, true },
        { "adding a child that is no point", true, [&] (auto& a) { ramp (a).appendChild (juce::ValueTree { "Note" }, nullptr); }, 0, 0, true },
        { "parameter value under a ramp", true, [] (auto& a) { a.getParameter().currentValue.setValue (0.1f, nullptr); }, 0, 0, true },
        { "parameter value while constant", false, [] (auto& a) { a.getParameter().currentValue.setValue (0.1f, nullptr); }, 1, 0, false },
        { "removing the ramp node", true, [&] (auto& a) { a.getState().removeChild (ramp (a), nullptr); }, 0, 1, false },
        { "removing another child keeps the ramp", true,
          [] (auto& a) {
              a.getState().appendChild (juce::ValueTree { "Note" }, nullptr);
              a.getState().removeChild (a.getState().getChildWithName ("Note"), nullptr);
          },
          0, 0, true },
        { "adding another child while constant", false,
          [] (auto& a) { a.getState().appendChild (juce::ValueTree { "Note" }, nullptr); }, 0, 0, false },
        { "adding a ramp node", false, [] (auto& a) { a.getState().appendChild (juce::ValueTree { "CrossoverRamp" }, nullptr); }, 0, 1, true },
        { "edits while the ramp suppresses callbacks, then one republish", true,
          [&] (auto& a) {
              // Both node edits stay silent, and republishPoints() then reports once for the two
              // of them.
              auto* r = a.getRamp();
              r->suppressStateCallbacks = true;
              ramp (a).getChild (0).setProperty ("position", 5.0, nullptr);
              ramp (a).appendChild (juce::ValueTree { "Point" }, nullptr);
              r->suppressStateCallbacks = false;
              r->republishPoints();
          },
          1, 0, true },
        { "child edits while the automation ignores its node", true,
          [&] (auto& a) {
              // With the flag set the removal goes unnoticed, so the automation still counts as
              // assigned although its node has no ramp.
              a.ignoreTreeChanges = true;
              a.getState().removeChild (ramp (a), nullptr);
              a.ignoreTreeChanges = false;
          },
          0, 0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The CrossoverRamp child makes an automation assigned, not the attribute: the second node
        // has NonDefault set and still starts constant.
        auto node = testing::treeFromXml (c.startAssigned
                                              ? R"(<Volume id="volume"><EffectAutomationList><EffectParameterAutomation targetId="level">
                                                     <CrossoverRamp><Point position="1.0" value="0.5"/></CrossoverRamp>
                                                   </EffectParameterAutomation></EffectAutomationList></Volume>)"
                                              : R"(<Volume id="volume"><EffectAutomationList>
                                                     <EffectParameterAutomation targetId="level" NonDefault="Yes"/>
                                                   </EffectAutomationList></Volume>)");
        VolumeState volume (node, nullptr);
        auto& automation = volume.getAutomationList().getAutomation (0);
        ASSERT_EQ (automation.isAssigned(), c.startAssigned);

        // Registered after the state is built, so only the edit's events are counted, once at the
        // automation and once as its list passes them on.
        testing::AutomationEvents direct, forwarded;
        automation.addListener (&direct);
        volume.getAutomationList().addListener (&forwarded);

        c.edit (automation);

        EXPECT_EQ (direct.curves, c.curveChanges);
        EXPECT_EQ (direct.assignments, c.assignmentChanges);
        EXPECT_EQ (forwarded.curves, c.curveChanges);
        EXPECT_EQ (forwarded.assignments, c.assignmentChanges);
        EXPECT_EQ (automation.isAssigned(), c.assignedAfter);

        automation.removeListener (&direct);
    }
}

TEST (AutomationCurve, AssignAndUnassignUndoAndRedoThroughTheNode)
{
    core::UndoContext undo;
    EchoState echo (&undo);
    auto& feedback = *echo.automationWithId ("feedback");
    testing::AutomationEvents events;
    feedback.addListener (&events);

    // The assignment and both points share this transaction, so a single undo later takes back all
    // three.
    undo.undoManager.beginNewTransaction();
    feedback.assign();
    ASSERT_TRUE (feedback.isAssigned());
    EXPECT_EQ (events.assignments, 1);
    EXPECT_EQ (feedback.getState()["NonDefault"].toString(), "Yes");
    feedback.getRamp()->addPoint ({ Beats { 0.0 }, 0.0f });
    feedback.getRamp()->addPoint ({ Beats { 8.0 }, 1.0f });
    EXPECT_FLOAT_EQ (feedback.valueAt (Beats { 2.0 }), 0.25f);

    undo.undoManager.beginNewTransaction();
    feedback.unassign();
    EXPECT_FALSE (feedback.isAssigned());
    EXPECT_EQ (feedback.getState().getNumChildren(), 0);
    // Constant again, the curve gives the parameter's normalised current value, which nothing in
    // this test has changed.
    EXPECT_FLOAT_EQ (feedback.valueAt (Beats { 2.0 }), 0.5f);

    undo.undoManager.undo(); // the ramp and its points come back
    ASSERT_TRUE (feedback.isAssigned());
    EXPECT_FLOAT_EQ (feedback.valueAt (Beats { 2.0 }), 0.25f);

    undo.undoManager.undo(); // before the assignment: untouched and constant again
    EXPECT_FALSE (feedback.isAssigned());
    EXPECT_FALSE (feedback.getState().hasProperty ("NonDefault"));

    undo.undoManager.redo();
    ASSERT_TRUE (feedback.isAssigned());
    // Beat 6 of 8 on the ramp from 0 to 1: the redo restored the points along with the assignment.
    EXPECT_FLOAT_EQ (feedback.valueAt (Beats { 6.0 }), 0.75f);

    undo.undoManager.redo();
    EXPECT_FALSE (feedback.isAssigned());
    // events is destroyed before echo, so it has to be taken off the automation first.
    feedback.removeListener (&events);
}
} // namespace
} // namespace kelvo::effect
