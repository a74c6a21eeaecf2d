#pragma once

#include "engine/core/VarConverter.h"

#include <cstdint>

namespace kelvo::mix
{
/** The energy level of a structure interval; 5 is the highest the user interface offers. */
enum class Intensity : int32_t
{
};
} // namespace kelvo::mix

namespace kelvo::core
{
/** Stored as a 32-bit integer. */
template <>
struct VarConverter<mix::Intensity>
{
    static juce::var toVar (mix::Intensity v) { return static_cast<int> (v); }
    static mix::Intensity fromVar (const juce::var& v) { return mix::Intensity { static_cast<int> (v) }; }
};
} // namespace kelvo::core
