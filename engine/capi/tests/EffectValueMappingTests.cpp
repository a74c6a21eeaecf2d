/*
 * Checks how normalised effect values turn into labels, frequencies and parameter values, and back
 * again where a mapping has an inverse to test. The two rate conversions are plain functions,
 * called with no fixture. The others belong to parameter specs, which are reached through an
 * effect, so the fixture builds a fresh effect for each lookup and keeps it until the test is
 * over. Inputs off the scale and NaN are covered beside the ordinary ones.
 */
#include "engine/capi/tests/FakeRuntime.h"
#include "engine/capi/kelvo_transition_effect.h"

#include "engine/mix/ClipTransition.h"
#include "engine/mix/MixIdentifiers.h"
#include "engine/mix/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
using namespace kelvo;
using kelvo::testing::takeText;

// Serves both as a test input and, in the mapping table, as the mark for a direction that a row
// leaves out.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// The normalised rate that selects entry `index` of the bar-fraction lists.
float rateSelecting (int index) { return 1.0f - (static_cast<float> (index) + 0.5f) / 23.0f; }

TEST (EffectValueMapping, EveryBarFractionHasItsLabel)
{
    struct Row
    {
        const char* plain;
        const char* withTriplets;
    };

    // Each fraction fills three entries in a row, and only the middle one changes when triplets
    // are on: entries 0 to 2 are "1/64", but entry 1 becomes "1/32 T".
    const Row rows[24] = {
        { "1/64", "1/64" },     { "1/64", "1/32 T" },   { "1/64", "1/64" },       { "1/32", "1/32" },
        { "1/32", "1/16 T" },   { "1/32", "1/32" },     { "1/16", "1/16" },       { "1/16", "1/8 T" },
        { "1/16", "1/16" },     { "1/8", "1/8" },       { "1/8", "1/4 T" },       { "1/8", "1/8" },
        { "1/4", "1/4" },       { "1/4", "1/2 T" },     { "1/4", "1/4" },         { "1/2", "1/2" },
        { "1/2", "1 bar T" },   { "1/2", "1/2" },       { "1 bar", "1 bar" },     { "1 bar", "2 bars T" },
        { "1 bar", "1 bar" },   { "2 bars", "2 bars" }, { "2 bars", "4 bars T" }, { "2 bars", "2 bars" },
    };

    // Index 0 gives a rate of about 0.978 and index 11 exactly 0.5. Index 23 gives about -0.022,
    // just below the scale, and so relies on the limit at 0 to reach the last entry.
    for (int index = 0; index < 24; ++index)
    {
        SCOPED_TRACE (index);
        EXPECT_EQ (takeText (rateParameter_barFractionTextFromNormalised (rateSelecting (index), false)), rows[index].plain);
        EXPECT_EQ (takeText (rateParameter_barFractionTextFromNormalised (rateSelecting (index), true)), rows[index].withTriplets);
    }

    // The ends of the scale and the truncation at the middle.
    EXPECT_EQ (takeText (rateParameter_barFractionTextFromNormalised (1.0f, false)), "1/64");
    EXPECT_EQ (takeText (rateParameter_barFractionTextFromNormalised (0.0f, false)), "2 bars");
    // The middle lies at 0.5 * 23 = 11.5. Truncated, it is entry 11, "1/8"; rounded up, it would
    // be entry 12, "1/4".
    EXPECT_EQ (takeText (rateParameter_barFractionTextFromNormalised (0.5f, false)), "1/8");
}

TEST (EffectValueMapping, RateInputsOutsideTheScaleAreLimited)
{
    EXPECT_EQ (takeText (rateParameter_barFractionTextFromNormalised (1.7f, true)), "1/64");
    EXPECT_EQ (takeText (rateParameter_barFractionTextFromNormalised (-0.2f, true)), "2 bars");
    // NaN reads as the rate parameters' default, 0.5.
    EXPECT_EQ (takeText (rateParameter_barFractionTextFromNormalised (nan, false)), "1/8");

    // The scale is linear from 0.1 to 100 Hz, so 0.5 gives 0.1 + 0.5 * 99.9 = 50.05. NaN lands
    // there too, while 7 and -3 stop at the ends.
    const std::pair<float, float> frequencies[] = { { 0.0f, 0.1f }, { 0.5f, 50.05f }, { 1.0f, 100.0f }, { 7.0f, 100.0f },
                                                    { -3.0f, 0.1f }, { nan, 50.05f } };

    for (const auto& [normalised, hz] : frequencies)
        EXPECT_NEAR (rateParameter_frequencyHzFromNormalised (normalised), hz, 1e-4f) << normalised;
}

class EffectValueMappingSpecs : public ::testing::Test
{
protected:
    void SetUp() override { runtime.install(); }

    void TearDown() override
    {
        for (auto* effect : effects)
            transitionEffect_free (effect);
    }

    /** The spec of the named parameter of a fresh effect of kind `effectId`. */
    EffectParameterSpecHandle spec (const char* effectId, const std::string& parameterId)
    {
        auto* effect = transitionEffect_fromUniqueId (effectId, reinterpret_cast<MixClipTransitionHandle> (&transition));
        // Keeps the effect alive after the return, so the caller can use the spec until TearDown.
        effects.push_back (effect);

        for (int64_t i = 0; i < transitionEffect_numParameters (effect); ++i)
        {
            auto* candidate = effectParameter_spec (transitionEffect_parameter (effect, i));
            // Compares text and not addresses, because parameterId is a std::string.
            if (effectParameterSpec_uniqueId (candidate) == parameterId)
                return candidate;
        }

        ADD_FAILURE() << effectId << " has no " << parameterId;
        return nullptr;
    }

    kelvo::testing::FakeRuntime runtime;
    core::UndoContext undo;
    kelvo::testing::FakeMix mixLink;
    mix::ClipTransition transition { juce::ValueTree { mix::ids::transition }, &undo, 0, 0, {}, mixLink };
    std::vector<TransitionEffectHandle> effects;
};

TEST_F (EffectValueMappingSpecs, EveryMappedParameterConvertsBothWays)
{
    struct Row
    {
        const char* effect;
        const char* parameter;
        float normalised;   // NaN: the row checks only the value-to-normalised direction
        float value;
        float tolerance;
        float valueToNormalised;   // NaN: the row checks only normalised-to-value
    };

    // The EQ scale has two straight halves that meet at 0 dB: -60 to 0 below the middle and 0 to 6
    // above it. Hence 0.25 gives -30 but 0.75 gives only 3. Cut-offs of 10 and 30000 lie outside
    // the range and go to 0 and 1.
    const Row rows[] = {
        { "filter", "cutoff", 0.0f, 15.0f, 1e-4f, nan },
        { "filter", "cutoff", 1.0f, 20000.0f, 2.0f, nan },   // the table holds single-precision values
        { "filter", "cutoff", nan, 1000.0f, 1e-4f, 0.5837f },
        { "filter", "cutoff", nan, 10.0f, 0.0f, 0.0f },
        { "filter", "cutoff", nan, 30000.0f, 0.0f, 1.0f },
        { "noise", "pitch", 0.0f, 150.0f, 1e-3f, nan },
        { "noise", "pitch", 1.0f, 12000.0f, 2.0f, nan },
        { "noise", "pitch", nan, 1200.0f, 1e-4f, 0.474543f },   // log2 (8) / log2 (80)
        { "eq", "lo", 0.0f, -60.0f, 0.0f, 0.0f },
        { "eq", "mid", 0.25f, -30.0f, 0.0f, 0.25f },
        { "eq", "hi", 0.5f, 0.0f, 0.0f, 0.5f },
        { "eq", "lo", 0.75f, 3.0f, 0.0f, 0.75f },
        { "eq", "lo", 1.0f, 6.0f, 0.0f, 1.0f },
        { "filter", "resonance", 0.5f, 4.5f, 1e-6f, 0.5f },   // unmapped: linear over 1 to 8
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (std::string (row.effect) + " " + row.parameter + " " + std::to_string (row.value));
        auto* parameterSpec = spec (row.effect, row.parameter);

        if (! std::isnan (row.normalised))
        {
            EXPECT_NEAR (effectParameterSpec_valueFromNormalised (parameterSpec, row.normalised), row.value, row.tolerance);
        }

        if (std::isnan (row.valueToNormalised))
            continue;

        // The row's tolerance is in the parameter's own unit, so this direction has a fixed one.
        EXPECT_NEAR (effectParameterSpec_valueToNormalised (parameterSpec, row.value), row.valueToNormalised, 1e-4f);
    }

    // Exactly 0 dB at the middle, and the cut-off's ends inside the range.
    EXPECT_EQ (effectParameterSpec_valueFromNormalised (spec ("eq", "lo"), 0.5f), 0.0f);
    EXPECT_LT (effectParameterSpec_valueFromNormalised (spec ("filter", "cutoff"), 1.0f), 20000.0f + 1e-3f);
    // NaN gives the low end of the cut-off, the same 15 as a normalised 0.
    EXPECT_EQ (effectParameterSpec_valueFromNormalised (spec ("filter", "cutoff"), nan), 15.0f);

    const auto range = effectParameterSpec_valueRange (spec ("eq", "mid"));
    EXPECT_EQ (range.start, -60.0f);
    EXPECT_EQ (range.end, 6.0f);
}
} // namespace
