#pragma once

#include "engine/core/Units.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <cmath>
#include <limits>

namespace kelvo::core
{
/** Converts a value type to and from the `juce::var` that a state tree stores.

    These stored forms are what project and preset files hold (one XML attribute per property,
    read back as text), so they must never change. Specialise it for every type a
    CachedProperty holds; types of higher layers specialise it beside their own declaration.
*/
template <typename T>
struct VarConverter;

template <>
struct VarConverter<int>
{
    static juce::var toVar (int v) { return v; }
    static int fromVar (const juce::var& v) { return static_cast<int> (v); }
};

template <>
struct VarConverter<bool>
{
    static juce::var toVar (bool v) { return v; }
    static bool fromVar (const juce::var& v) { return static_cast<bool> (v); }
};

/** Held as a double in the tree, so a float written reads back exactly. A stored double
    beyond float's range reads as the infinity of its sign (a conversion to float that does
    not fit is undefined). */
template <>
struct VarConverter<float>
{
    static juce::var toVar (float v) { return static_cast<double> (v); }
    static float fromVar (const juce::var& v)
    {
        const auto value = static_cast<double> (v);
        if (std::abs (value) > static_cast<double> (std::numeric_limits<float>::max()))
            return value > 0.0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
        return static_cast<float> (value);
    }
};

template <>
struct VarConverter<juce::String>
{
    static juce::var toVar (const juce::String& v) { return v; }
    static juce::String fromVar (const juce::var& v) { return v.toString(); }
};

/** Whole seconds, stored as a 64-bit integer. */
template <>
struct VarConverter<std::chrono::seconds>
{
    static juce::var toVar (std::chrono::seconds v) { return static_cast<juce::int64> (v.count()); }
    static std::chrono::seconds fromVar (const juce::var& v)
    {
        return std::chrono::seconds { static_cast<juce::int64> (v) };
    }
};

template <>
struct VarConverter<units::Beats>
{
    static juce::var toVar (units::Beats v) { return v.count(); }
    static units::Beats fromVar (const juce::var& v) { return units::Beats { units::withinUsableBeats (static_cast<double> (v)) }; }
};

template <>
struct VarConverter<units::Tempo>
{
    static juce::var toVar (units::Tempo v) { return v.beatsPerMinute(); }
    static units::Tempo fromVar (const juce::var& v) { return units::Tempo { static_cast<double> (v) }; }
};

namespace rangetext
{
    /** "start,end", each bound in fixed notation with exactly 15 decimals. */
    juce::String format (double start, double end);

    /** The two leading numbers of "start,end"; a missing or non-numeric piece reads as 0,
        pieces after the second are ignored. A number that is not finite reads as 0, one beyond
        units::furthestUsableBeat as that bound: no position or length the engine renders lies
        beyond it, and a sample count made of a larger one would overflow. */
    std::pair<double, double> parse (const juce::String& text);
} // namespace rangetext

/** A range is stored as text, for example "0.000000000000000,16.000000000000000". Reading
    raises an end below the start to the start, so "3,1" reads as (3, 3) and "-2" as (-2, 0). */
template <>
struct VarConverter<juce::Range<double>>
{
    static juce::var toVar (juce::Range<double> r) { return rangetext::format (r.getStart(), r.getEnd()); }
    static juce::Range<double> fromVar (const juce::var& v)
    {
        const auto [start, end] = rangetext::parse (v.toString());
        return { start, end };
    }
};

/** Same text as the double range, counted in beats. */
template <>
struct VarConverter<juce::Range<units::Beats>>
{
    static juce::var toVar (juce::Range<units::Beats> r)
    {
        return rangetext::format (r.getStart().count(), r.getEnd().count());
    }
    static juce::Range<units::Beats> fromVar (const juce::var& v)
    {
        const auto [start, end] = rangetext::parse (v.toString());
        return { units::Beats { start }, units::Beats { end } };
    }
};
} // namespace kelvo::core
