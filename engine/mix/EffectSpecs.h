#pragma once

#include "engine/mix/EffectSpec.h"

#include <juce_dsp/juce_dsp.h>

/** The nine effects' fixed descriptions, their parameters, the custom mappings and the lookup
    tables behind the frequency mappings.

    Every function returns a process-wide constant built once on first use (thread-safe) and
    never changed, so any thread may call them; the audio thread should keep the returned
    references rather than copy. A parameter constant refers to the entry of its effect's Spec,
    numbering included.
*/
namespace kelvo::effect
{
/** Position of a frequency on a logarithmic scale from start to end, in [0, 1]. A value at or
    below 0, or NaN, gives 0 (the scale's bottom) instead of a non-finite result. The mapping
    of every frequency parameter to the normalised scale. */
float mapFreqToNormalised (float rangeStart, float rangeEnd, float valueHz);

/** The frequency a lookup table gives for a normalised value; NaN reads as 0. The mapping of
    every frequency parameter from the normalised scale. */
float frequencyFromTable (const juce::dsp::LookupTableTransform<float>& table, float normalised);

namespace volume
{
    const Spec& spec();
    const ParameterSpec& level();
} // namespace volume

namespace filter
{
    const Spec& spec();
    const ParameterSpec& cutoff();
    const ParameterSpec& resonance();
    const ParameterSpec& type();

    /** 15 · 2^(10.3808212 x) Hz over x in [0, 1], 512 points. Give it finite inputs. */
    const juce::dsp::LookupTableTransform<float>& normalisedToHzLUT();

    /** The logarithmic mapping every frequency parameter shares (above). */
    using effect::mapFreqToNormalised;

    /** The table lookup of a normalised value (NaN reads as 0); start and end are not used. */
    float mapNormalisedToFreq (float rangeStart, float rangeEnd, float normalised);
} // namespace filter

namespace tapestop
{
    const Spec& spec();
    const ParameterSpec& speed();
} // namespace tapestop

namespace echo
{
    const Spec& spec();
    const ParameterSpec& rate();
    const ParameterSpec& feedback();
    const ParameterSpec& mix();
    const ParameterSpec& sync();
    const ParameterSpec& includeTriplets();
} // namespace echo

namespace noise
{
    const Spec& spec();
    const ParameterSpec& level();
    const ParameterSpec& pitch();
    const ParameterSpec& rate();
    const ParameterSpec& sync();
    const ParameterSpec& includeTriplets();

    /** 150 · 2^(6.32192802 x) Hz over x in [0, 1], 512 points. Give it finite inputs. */
    const juce::dsp::LookupTableTransform<float>& normalisedToHzLUT();

    /** The logarithmic mapping every frequency parameter shares (above). */
    using effect::mapFreqToNormalised;

    /** The noise table's lookup of a normalised value (NaN reads as 0). */
    float mapNormalisedToFreq (float rangeStart, float rangeEnd, float normalised);
} // namespace noise

namespace reverb
{
    const Spec& spec();
    const ParameterSpec& size();
    const ParameterSpec& mix();
} // namespace reverb

namespace eq
{
    const Spec& spec();
    const ParameterSpec& lows();
    const ParameterSpec& mids();
    const ParameterSpec& highs();

    /** The cut side (start to 0 dB) and the boost side (0 dB to end) each fill one half of the
        scale linearly. NaN gives 0. */
    float mapdBToNormalised (float rangeStart, float rangeEnd, float valuedB);
    /** The inverse of mapdBToNormalised (NaN reads as 0). */
    float mapNormalisedTodB (float rangeStart, float rangeEnd, float normalised);
} // namespace eq

namespace colorfilter
{
    const Spec& spec();
    const ParameterSpec& color();

    /** 100 · 2^(7.64385557 x) Hz: the low-pass corner for a colour value. Finite inputs only. */
    const juce::dsp::LookupTableTransform<float>& normalisedToLPHzLUT();
    /** 15 · 2^(9.22881794 x) Hz: the high-pass corner for a colour value. Finite inputs only. */
    const juce::dsp::LookupTableTransform<float>& normalisedToHPHzLUT();
} // namespace colorfilter

namespace stems
{
    const Spec& spec();
    const ParameterSpec& bass();
    const ParameterSpec& drums();
    const ParameterSpec& vocals();
    const ParameterSpec& other();
} // namespace stems
} // namespace kelvo::effect
