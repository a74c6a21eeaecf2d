/*
 * Builds each effect's parameter list as a local static, from which the accessors pick entries by
 * fixed position, so a list and its accessor indices must change together. Frequencies are read
 * from an exponential table and mapped back by a logarithm; the two agree only while the table's
 * base and exponent match the parameter's range. Decibels use two straight lines that meet at 0
 * dB. State and Factory match stored nodes by the identifiers given here, so a renamed one no
 * longer finds its saved data.
 */
#include "engine/mix/EffectSpecs.h"

#include <cmath>

namespace kelvo::effect
{
namespace
{
    constexpr size_t lookupTablePoints = 512;

    // An interval of 0 means no steps, and a skew of 1 an even spread.
    juce::NormalisableRange<float> linear (float start, float end) { return { start, end, 0.0f, 1.0f }; }

    // Both functions have the same type, so swapping them would still compile: NormalisableRange
    // takes the one from the 0 to 1 scale first.
    juce::NormalisableRange<float> mapped (float start, float end,
                                           juce::NormalisableRange<float>::ValueRemapFunction fromNormalised,
                                           juce::NormalisableRange<float>::ValueRemapFunction toNormalised)
    {
        return { start, end, std::move (fromNormalised), std::move (toNormalised) };
    }

    // Samples the curve once, so that a lookup interpolates between two points instead of calling
    // pow. It runs from base at x = 0 to base · 2^exponentFactor at x = 1.
    juce::dsp::LookupTableTransform<float> exponentialTable (float base, float exponentFactor)
    {
        return { [base, exponentFactor] (float x) { return base * std::pow (2.0f, exponentFactor * x); },
                 0.0f, 1.0f, lookupTablePoints };
    }

    float finiteProportion (float normalised) { return std::isnan (normalised) ? 0.0f : normalised; }
} // namespace

// Divides the octaves above the start by the octaves in the whole range. From 150 to 12000 Hz, 600
// Hz lies 2 octaves up out of about 6.32, which gives about 0.316.
float mapFreqToNormalised (float rangeStart, float rangeEnd, float valueHz)
{
    // 0.30103 turns the decimal logarithm of the ratio into octaves.
    const float r = std::log2 (valueHz / rangeStart) / (std::log10 (rangeEnd / rangeStart) / 0.30103f);

    // NaN (from a value at or below 0) fails both comparisons and lands at the bottom.
    if (! (r > 0.0f))
        return 0.0f;

    return std::min (r, 1.0f);
}

float frequencyFromTable (const juce::dsp::LookupTableTransform<float>& table, float normalised)
{
    return table (finiteProportion (normalised));
}

namespace volume
{
    const Spec& spec()
    {
        // As a local static, the Spec is ready whenever an accessor first asks for it, even while
        // other statics are being initialised.
        static const Spec s { "volume", { ParameterSpec { "level", linear (0, 1), 1.0f }.withCrossoverRamp() } };
        return s;
    }
    const ParameterSpec& level() { return spec().parameters[0]; }
} // namespace volume

namespace filter
{
    const juce::dsp::LookupTableTransform<float>& normalisedToHzLUT()
    {
        // The exponent is log2(20000 / 15), so the table ends at the cutoff's upper limit. An
        // input of 0.5 gives about 548 Hz, the geometric mean of the two ends.
        static const auto table = exponentialTable (15.0f, 10.3808212f);
        return table;
    }

    // The remap signature demands the two range arguments, but the table fixes both ends: a new
    // cutoff range needs a new table too.
    float mapNormalisedToFreq (float, float, float normalised)
    {
        return frequencyFromTable (normalisedToHzLUT(), normalised);
    }

    const Spec& spec()
    {
        // The cutoff starts at the top of its range, normalised 1. Cutoff and resonance get the
        // automation indices 0 and 1; the type, with values 0 to 2, gets none.
        static const Spec s { "filter",
                              { ParameterSpec { "cutoff", mapped (15, 20000, mapNormalisedToFreq, mapFreqToNormalised), 20000.0f },
                                ParameterSpec { "resonance", linear (1, 8), 1.0f },
                                ParameterSpec::choice ("type", 3, 0) } };
        return s;
    }
    const ParameterSpec& cutoff() { return spec().parameters[0]; }
    const ParameterSpec& resonance() { return spec().parameters[1]; }
    const ParameterSpec& type() { return spec().parameters[2]; }
} // namespace filter

namespace tapestop
{
    const Spec& spec()
    {
        static const Spec s { "tapestop", { ParameterSpec { "speed", linear (0, 1), 1.0f }.withCrossoverRamp() } };
        return s;
    }
    const ParameterSpec& speed() { return spec().parameters[0]; }
} // namespace tapestop

namespace echo
{
    const Spec& spec()
    {
        // The three continuous parameters take the automation indices 0 to 2. The two choices have
        // the values 0 and 1; sync starts at 1, triplets at 0.
        static const Spec s { "echo",
                              { ParameterSpec { "rate", linear (0, 1), 0.5f },
                                ParameterSpec { "feedback", linear (0, 1), 0.5f },
                                ParameterSpec { "mix", linear (0, 1), 0.7f },
                                ParameterSpec::choice ("sync", 2, 1),
                                ParameterSpec::choice ("triplets", 2, 0) } };
        return s;
    }
    const ParameterSpec& rate() { return spec().parameters[0]; }
    const ParameterSpec& feedback() { return spec().parameters[1]; }
    const ParameterSpec& mix() { return spec().parameters[2]; }
    const ParameterSpec& sync() { return spec().parameters[3]; }
    const ParameterSpec& includeTriplets() { return spec().parameters[4]; }
} // namespace echo

namespace noise
{
    const juce::dsp::LookupTableTransform<float>& normalisedToHzLUT()
    {
        // The exponent is log2(12000 / 150), about 6.3219, so the table spans exactly the pitch
        // range declared below.
        static const auto table = exponentialTable (150.0f, 6.32192802f);
        return table;
    }

    float mapNormalisedToFreq (float, float, float normalised)
    {
        return frequencyFromTable (normalisedToHzLUT(), normalised);
    }

    const Spec& spec()
    {
        static const Spec s {
            "noise",
            { ParameterSpec { "level", linear (0, 1), 0.5f }.withCrossoverRamp(),
              ParameterSpec { "pitch", mapped (150, 12000, mapNormalisedToFreq, mapFreqToNormalised), 12000.0f }
                  .withCrossoverRamp(),
              ParameterSpec { "rate", linear (0, 1), 0.5f },
              ParameterSpec::choice ("sync", 2, 1),
              ParameterSpec::choice ("triplets", 2, 0) }
        };
        return s;
    }
    const ParameterSpec& level() { return spec().parameters[0]; }
    const ParameterSpec& pitch() { return spec().parameters[1]; }
    const ParameterSpec& rate() { return spec().parameters[2]; }
    const ParameterSpec& sync() { return spec().parameters[3]; }
    const ParameterSpec& includeTriplets() { return spec().parameters[4]; }
} // namespace noise

namespace reverb
{
    const Spec& spec()
    {
        static const Spec s { "reverb",
                              { ParameterSpec { "size", linear (0, 1), 0.5f }, ParameterSpec { "mix", linear (0, 1), 0.5f } } };
        return s;
    }
    const ParameterSpec& size() { return spec().parameters[0]; }
    const ParameterSpec& mix() { return spec().parameters[1]; }
} // namespace reverb

namespace eq
{
    // Needs a negative start and a positive end, since each side divides by its own limit. From
    // -60 to 6 dB, -30 gives 0.25, 0 gives 0.5 and 3 gives 0.75. Values outside the range are not
    // clamped here; ParameterSpec::valueToNormalised() does that beforehand.
    float mapdBToNormalised (float rangeStart, float rangeEnd, float valuedB)
    {
        if (std::isnan (valuedB))
            return 0.0f;

        if (valuedB > 0.0f)
            return 0.5f + 0.5f * valuedB / rangeEnd;

        return 0.5f * (valuedB - rangeStart) / (0.0f - rangeStart);
    }

    // From -60 to 6 dB, 0.25 gives -60 · 0.5 = -30 and 0.75 gives 2 · 0.25 · 6 = 3. Both formulas
    // reach 0 at 0.5, so the halves meet without a jump.
    float mapNormalisedTodB (float rangeStart, float rangeEnd, float normalised)
    {
        const float n = finiteProportion (normalised);

        if (n > 0.5f)
            return 2.0f * (n - 0.5f) * rangeEnd;

        return rangeStart * (1.0f - 2.0f * n);
    }

    const Spec& spec()
    {
        // The centre of 0 dB falls on normalised 0.5, although the cut side is ten times as wide
        // as the boost side.
        static const Spec s { "eq",
                              { ParameterSpec { "lo", mapped (-60, 6, mapNormalisedTodB, mapdBToNormalised), 0.0f }.withCentre (0.0f),
                                ParameterSpec { "mid", mapped (-60, 6, mapNormalisedTodB, mapdBToNormalised), 0.0f }.withCentre (0.0f),
                                ParameterSpec { "hi", mapped (-60, 6, mapNormalisedTodB, mapdBToNormalised), 0.0f }.withCentre (0.0f) } };
        return s;
    }
    const ParameterSpec& lows() { return spec().parameters[0]; }
    const ParameterSpec& mids() { return spec().parameters[1]; }
    const ParameterSpec& highs() { return spec().parameters[2]; }
} // namespace eq

namespace colorfilter
{
    const Spec& spec()
    {
        // The colour itself stays a plain 0 to 1 value: the two tables below are not part of its
        // range, so its conversions never give Hz.
        static const Spec s { "colorfilter", { ParameterSpec { "color", linear (0, 1), 0.5f }.withCentre (0.5f) } };
        return s;
    }
    const ParameterSpec& color() { return spec().parameters[0]; }

    const juce::dsp::LookupTableTransform<float>& normalisedToLPHzLUT()
    {
        // 2^7.64385557 is about 200, so the table runs from 100 to 20000 Hz.
        static const auto table = exponentialTable (100.0f, 7.64385557f);
        return table;
    }

    const juce::dsp::LookupTableTransform<float>& normalisedToHPHzLUT()
    {
        // 2^9.22881794 is about 600, so the table runs from 15 to 9000 Hz.
        static const auto table = exponentialTable (15.0f, 9.22881794f);
        return table;
    }
} // namespace colorfilter

namespace stems
{
    const Spec& spec()
    {
        // Each stem starts at the top of its range, and none carries the crossover ramp flag.
        static const Spec s { "stems",
                              { ParameterSpec { "bass", linear (0, 1), 1.0f },
                                ParameterSpec { "drums", linear (0, 1), 1.0f },
                                ParameterSpec { "vocals", linear (0, 1), 1.0f },
                                ParameterSpec { "other", linear (0, 1), 1.0f } } };
        return s;
    }
    const ParameterSpec& bass() { return spec().parameters[0]; }
    const ParameterSpec& drums() { return spec().parameters[1]; }
    const ParameterSpec& vocals() { return spec().parameters[2]; }
    const ParameterSpec& other() { return spec().parameters[3]; }
} // namespace stems
} // namespace kelvo::effect
