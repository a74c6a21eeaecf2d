/*
 * Pins down the effect parameter specs: identity, range, default, flags and indices against a
 * hand-written table, then the mappings between real and normalised values. The table has one row
 * per parameter, and its size is compared with the sum over the specs, so a parameter added
 * without a row fails the test. The mapping tests cover the ends, known points between them, and
 * input that is out of range or not a number.
 */
#include "engine/mix/EffectSpecs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kelvo::effect;

namespace
{
// Marks a row without a centre value. NaN never equals itself, so it has to be tested with
// std::isnan, not with ==. The bad-frequency test also uses it as input.
constexpr float none = std::numeric_limits<float>::quiet_NaN();
constexpr int noIndex = -1;

struct Expected
{
    const char* effect;
    // A function instead of a reference, so building the table at start-up does not call it; the
    // spec is first asked for when a test runs.
    const ParameterSpec& (*constant)();
    const char* id;
    float start, end, defaultValue, centre;
    bool choice, automatable, ramp;
    // Position among all parameters of the effect.
    size_t index;
    // Position among the automatable parameters alone, or noIndex for a choice. In the table both
    // numbers agree where both exist, because the choices come last in their effects.
    int automationIndex;
};

// For a choice, start and end are the first and last option, so the filter type running from 0 to
// 2 has three options. A new parameter needs a row here with its place in the effect.
const Expected table[] = {
    { "volume", volume::level, "level", 0, 1, 1.0f, none, false, true, true, 0, 0 },
    { "filter", filter::cutoff, "cutoff", 15, 20000, 20000, none, false, true, false, 0, 0 },
    { "filter", filter::resonance, "resonance", 1, 8, 1.0f, none, false, true, false, 1, 1 },
    { "filter", filter::type, "type", 0, 2, 0, none, true, false, false, 2, noIndex },
    { "tapestop", tapestop::speed, "speed", 0, 1, 1.0f, none, false, true, true, 0, 0 },
    { "echo", echo::rate, "rate", 0, 1, 0.5f, none, false, true, false, 0, 0 },
    { "echo", echo::feedback, "feedback", 0, 1, 0.5f, none, false, true, false, 1, 1 },
    { "echo", echo::mix, "mix", 0, 1, 0.7f, none, false, true, false, 2, 2 },
    { "echo", echo::sync, "sync", 0, 1, 1, none, true, false, false, 3, noIndex },
    { "echo", echo::includeTriplets, "triplets", 0, 1, 0, none, true, false, false, 4, noIndex },
    { "noise", noise::level, "level", 0, 1, 0.5f, none, false, true, true, 0, 0 },
    { "noise", noise::pitch, "pitch", 150, 12000, 12000, none, false, true, true, 1, 1 },
    { "noise", noise::rate, "rate", 0, 1, 0.5f, none, false, true, false, 2, 2 },
    { "noise", noise::sync, "sync", 0, 1, 1, none, true, false, false, 3, noIndex },
    { "noise", noise::includeTriplets, "triplets", 0, 1, 0, none, true, false, false, 4, noIndex },
    { "reverb", reverb::size, "size", 0, 1, 0.5f, none, false, true, false, 0, 0 },
    { "reverb", reverb::mix, "mix", 0, 1, 0.5f, none, false, true, false, 1, 1 },
    { "eq", eq::lows, "lo", -60, 6, 0, 0, false, true, false, 0, 0 },
    { "eq", eq::mids, "mid", -60, 6, 0, 0, false, true, false, 1, 1 },
    { "eq", eq::highs, "hi", -60, 6, 0, 0, false, true, false, 2, 2 },
    { "colorfilter", colorfilter::color, "color", 0, 1, 0.5f, 0.5f, false, true, false, 0, 0 },
    { "stems", stems::bass, "bass", 0, 1, 1.0f, none, false, true, false, 0, 0 },
    { "stems", stems::drums, "drums", 0, 1, 1.0f, none, false, true, false, 1, 1 },
    { "stems", stems::vocals, "vocals", 0, 1, 1.0f, none, false, true, false, 2, 2 },
    { "stems", stems::other, "other", 0, 1, 1.0f, none, false, true, false, 3, 3 },
};

// Returns a reference to the spec itself, which the address checks below depend on. An unknown
// name throws, and that fails the running test instead of yielding a null to dereference.
const Spec& specNamed (const juce::String& id)
{
    for (auto* spec : { &volume::spec(), &filter::spec(), &tapestop::spec(), &echo::spec(), &noise::spec(),
                        &reverb::spec(), &eq::spec(), &colorfilter::spec(), &stems::spec() })
        if (spec->uniqueId == id)
            return *spec;

    throw std::runtime_error ("no such effect");
}
} // namespace

TEST (EffectSpec, EveryParameterConstantMatchesItsEntryInItsEffect)
{
    size_t parametersInSpecs = 0;
    for (const char* id : { "volume", "filter", "tapestop", "echo", "noise", "reverb", "eq", "colorfilter", "stems" })
        parametersInSpecs += specNamed (id).parameters.size();
    // The parameter counts 1, 3, 1, 5, 5, 2, 3, 1 and 4 add up to the 25 rows of the table.
    EXPECT_EQ (parametersInSpecs, std::size (table));

    for (const auto& e : table)
    {
        SCOPED_TRACE (juce::String (e.effect) + " " + e.id);
        const auto& p = e.constant();
        const auto& spec = specNamed (e.effect);

        // ASSERT, because the next line indexes with this value.
        ASSERT_LT (p.index, spec.parameters.size());
        // Compares addresses: the constant has to be the very object in the spec's list, not an
        // equal copy.
        EXPECT_EQ (&spec.parameters[p.index], &p);
        EXPECT_EQ (spec.parameter (e.id), &p);

        EXPECT_EQ (p.uniqueId, e.id);
        EXPECT_EQ (p.isChoice, e.choice);
        EXPECT_EQ (p.range.start, e.start);
        EXPECT_EQ (p.range.end, e.end);
        // A choice moves in whole steps; an interval of 0 means continuous.
        EXPECT_EQ (p.range.interval, e.choice ? 1.0f : 0.0f);
        // Holds for the frequencies as well, so their logarithmic curve does not come from the
        // skew but from the range's own mapping functions.
        EXPECT_EQ (p.range.skew, 1.0f);
        EXPECT_FLOAT_EQ (p.defaultValue, e.defaultValue);
        // The optional must be empty exactly when the row holds NaN; its value is compared only
        // when there is one.
        EXPECT_EQ (p.centreValue.has_value(), ! std::isnan (e.centre));
        if (p.centreValue)
        {
            EXPECT_EQ (*p.centreValue, e.centre);
        }
        EXPECT_EQ (p.isAutomatable, e.automatable);
        EXPECT_EQ (p.usesCrossoverRamp, e.ramp);
        EXPECT_EQ (p.index, e.index);
        EXPECT_EQ (p.automationIndex.has_value(), e.automationIndex != noIndex);
        if (p.automationIndex)
        {
            EXPECT_EQ (*p.automationIndex, static_cast<size_t> (e.automationIndex));
        }
    }
}

TEST (EffectSpec, ChoicesReportTheirCountAndDefault)
{
    EXPECT_EQ (filter::type().numChoices(), 3);
    EXPECT_EQ (echo::sync().numChoices(), 2);
    EXPECT_EQ (echo::sync().defaultChoice(), 1);
    EXPECT_EQ (noise::includeTriplets().defaultChoice(), 0);

    // The arguments after the name are the number of options and the default option, here five
    // options with number 3 preselected.
    const auto made = ParameterSpec::choice ("mode", 5, 3);
    EXPECT_TRUE (made.isChoice);
    EXPECT_FALSE (made.isAutomatable);
    EXPECT_EQ (made.numChoices(), 5);
    EXPECT_EQ (made.defaultChoice(), 3);
}

TEST (EffectSpec, FrequencyMappingsAreLogarithmicBetweenTheirEnds)
{
    const auto& cutoff = filter::cutoff();
    EXPECT_NEAR (cutoff.valueFromNormalised (0.0f), 15.0f, 1e-3f);
    EXPECT_NEAR (cutoff.valueFromNormalised (1.0f), 20000.0f, 0.05f);
    // Halfway on a logarithmic scale is the geometric mean: the square root of 15 * 20000 is about
    // 547.7. A linear range would give about 10007.
    EXPECT_NEAR (cutoff.valueFromNormalised (0.5f), 547.7f, 547.7f * 0.005f);
    // 1000 Hz lies about 0.584 of the way up, measured in octaves above 15 Hz.
    EXPECT_NEAR (cutoff.valueToNormalised (1000.0f), std::log2 (1000.0 / 15.0) / std::log2 (20000.0 / 15.0), 1e-4);

    // Values beyond an end must land on exactly 0 or 1, so 10 Hz gives 0 and 50000 Hz gives 1. The
    // comparison allows no tolerance.
    const struct { float hz, normalised; } clamped[] = { { 15, 0 }, { 10, 0 }, { 20000, 1 }, { 50000, 1 } };
    for (const auto& c : clamped)
        EXPECT_EQ (cutoff.valueToNormalised (c.hz), c.normalised) << c.hz;

    EXPECT_NEAR (noise::pitch().valueFromNormalised (0.0f), 150.0f, 1e-3f);
    EXPECT_NEAR (noise::pitch().valueFromNormalised (1.0f), 12000.0f, 0.05f);

    EXPECT_NEAR (colorfilter::normalisedToLPHzLUT() (0.0f), 100.0f, 1e-3f);
    EXPECT_NEAR (colorfilter::normalisedToLPHzLUT() (1.0f), 20000.0f, 0.1f);
    EXPECT_NEAR (colorfilter::normalisedToHPHzLUT() (0.0f), 15.0f, 1e-3f);
    EXPECT_NEAR (colorfilter::normalisedToHPHzLUT() (1.0f), 9000.0f, 0.1f);
}

TEST (EffectSpec, BadFrequenciesNormaliseToAFiniteValueInRange)
{
    const float inf = std::numeric_limits<float>::infinity();

    // Zero and negative values have no finite logarithm, and NaN compares false with both limits,
    // so a plain clamp can let it through.
    for (float bad : { -5.0f, 0.0f, none, -inf, inf })
    {
        SCOPED_TRACE (bad);
        // Covers the different mappings: two logarithmic frequencies, the two-part decibel scale
        // and a plain level.
        for (const auto* p : { &filter::cutoff(), &noise::pitch(), &eq::mids(), &volume::level() })
        {
            const float n = p->valueToNormalised (bad);
            EXPECT_TRUE (std::isfinite (n) && n >= 0.0f && n <= 1.0f) << p->uniqueId << " gave " << n;

            // The same numbers are now fed in as normalised positions. The result only has to be
            // finite; its range is not checked.
            const float v = p->valueFromNormalised (bad);
            EXPECT_TRUE (std::isfinite (v)) << p->uniqueId << " gave " << v;
        }

        // The raw mapping functions too, as the ranges call them.
        const float raw = filter::mapFreqToNormalised (15.0f, 20000.0f, bad);
        EXPECT_TRUE (std::isfinite (raw) && raw >= 0.0f && raw <= 1.0f) << raw;
        EXPECT_TRUE (std::isfinite (filter::mapNormalisedToFreq (15.0f, 20000.0f, none)));
        EXPECT_TRUE (std::isfinite (eq::mapNormalisedTodB (-60.0f, 6.0f, none)));
    }
}

// The scale is split at 0 dB: -60 to 0 fills the lower half and 0 to 6 the upper. So -30 dB gives
// 0.25 and 3 dB gives 0.75, although the two halves span 60 and 6 dB.
TEST (EffectSpec, EqSpreadsCutAndBoostOverOneHalfEach)
{
    const struct { float dB, normalised; } cases[] = { { -60, 0 }, { -30, 0.25f }, { 0, 0.5f }, { 3, 0.75f }, { 6, 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dB);
        EXPECT_FLOAT_EQ (eq::lows().valueToNormalised (c.dB), c.normalised);
        EXPECT_FLOAT_EQ (eq::lows().valueFromNormalised (c.normalised), c.dB);
    }

    // Exact equality on purpose: the middle position must be flat, not merely within the rounding
    // that EXPECT_FLOAT_EQ allows.
    EXPECT_EQ (eq::highs().valueFromNormalised (0.5f), 0.0f);
}
