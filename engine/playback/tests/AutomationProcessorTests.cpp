/*
 * Checks how automation values turn into smoothed parameter values. Arming or loading sets up one
 * smoother per automatable parameter, preparing sets the ramp length from the sample rate, and
 * then jump sets the value at a beat at once while follow starts a ramp towards it that
 * getNextValue advances one step per call. Parameters without stored points take their current
 * value.
 */
#include "engine/playback/AutomationProcessor.h"
#include "engine/playback/tests/EffectProcessorHarness.h"

#include "engine/mix/EffectSpecs.h"
#include "engine/mix/KindState.h"

#include <gtest/gtest.h>

namespace kelvo::effect
{
namespace
{
using namespace testing;
using units::Beats;

TEST (AutomationProcessor, ArmsOneZeroedSmootherPerAutomatableParameter)
{
    AutomationProcessor automation;
    // Arming knows the spec but no state, so targets start at zero and nothing is bound until a
    // list is loaded.
    automation.arm (echo::spec()); // rate, feedback, mix; sync and triplets are not automated
    ASSERT_EQ (automation.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (automation.getTarget (i), 0.0f);
        EXPECT_FALSE (automation.isRamping (i));
    }
    EXPECT_FALSE (automation.isBound());
}

TEST (AutomationProcessor, JumpsAtResetAndRampsFromTheCurrentValueWhenFollowing)
{
    VolumeState state (nullptr);
    // A straight line from 0 to 1 over four beats, so the value is beat / 4: 0.5 at beat 2 and
    // 0.75 at beat 3.
    storePoints (state, 0, { { 0.0, 0.0 }, { 4.0, 1.0 } });

    AutomationProcessor automation;
    automation.arm (volume::spec());
    automation.load (&state.getAutomationList());
    automation.prepare (44100.0);

    automation.jump (Beats { 2.0 });
    EXPECT_FLOAT_EQ (automation.getTarget (0), 0.5f);
    EXPECT_FALSE (automation.isRamping (0));
    EXPECT_FLOAT_EQ (automation.getNextValue (0), 0.5f);

    automation.follow (Beats { 3.0 });
    EXPECT_TRUE (automation.isRamping (0));
    EXPECT_FLOAT_EQ (automation.getTarget (0), 0.75f);
    // The ramp ends one step short of 20 ms: 881 steps where 44100 Hz gives 882 samples. At 48000
    // Hz, further down, it is 959 of 960.
    for (int i = 0; i < 880; ++i)
        automation.getNextValue (0);
    EXPECT_TRUE (automation.isRamping (0));
    EXPECT_EQ (automation.getNextValue (0), 0.75f) << "step 881 lands exactly on the target";
    EXPECT_FALSE (automation.isRamping (0));

    // The line moves by 2.5e-10 here, far below the spacing of floats near 0.75, so the target
    // compares as unchanged.
    automation.follow (Beats { 3.0 } + Beats { 1.0e-9 });
    EXPECT_FALSE (automation.isRamping (0)) << "a target within float precision starts no ramp";

    automation.load (nullptr);
    automation.follow (Beats { 0.0 });
    EXPECT_FLOAT_EQ (automation.getTarget (0), 0.75f) << "unbound, the last value stays";
}

TEST (AutomationProcessor, AnUnarmedFollowerStartsAtTheParametersCurrentValues)
{
    EchoState state (nullptr);
    state.getParameter (echo::feedback().index).currentValue.setValue (0.25f, nullptr);

    AutomationProcessor automation;
    automation.prepare (48000.0);
    // Loading without arming first creates the three smoothers, and they start at the state's
    // values, not at zero.
    automation.load (&state.getAutomationList());
    ASSERT_EQ (automation.size(), 3u);
    EXPECT_TRUE (automation.isBound());
    EXPECT_FLOAT_EQ (automation.getTarget (echo::rate().automationIndex.value()), 0.5f);
    EXPECT_FLOAT_EQ (automation.getTarget (echo::feedback().automationIndex.value()), 0.25f);
    EXPECT_FLOAT_EQ (automation.getTarget (echo::mix().automationIndex.value()), 0.7f);

    // The ramp length came from the rate set before loading.
    state.getParameter (echo::feedback().index).currentValue.setValue (1.0f, nullptr);
    automation.follow (Beats { 0.0 });
    int steps = 0;
    // Index 1 is the feedback, whose target has just moved from 0.25 to 1.0.
    while (automation.isRamping (1))
    {
        automation.getNextValue (1);
        ++steps;
    }
    EXPECT_EQ (steps, 959);
}

TEST (AutomationProcessor, RefusesAListThatDoesNotMatchItsSmoothers)
{
    EchoState echoState (nullptr);
    AutomationProcessor automation;
    automation.arm (volume::spec()); // one smoother, the echo has three automations
    // Three automations don't fit one smoother, so the list is refused as a whole. The jump and
    // follow below then find nothing bound and leave the zero in place.
    automation.load (&echoState.getAutomationList());
    EXPECT_FALSE (automation.isBound());
    automation.jump (Beats { 0.0 });
    automation.follow (Beats { 1.0 });
    EXPECT_EQ (automation.getTarget (0), 0.0f);
}
} // namespace
} // namespace kelvo::effect
