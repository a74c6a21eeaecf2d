#pragma once

#include <QString>

namespace transitions
{
/** How a parameter's real value (as the engine reports it) is written for the user. */
enum class ValueTextRule
{
    plain,            // 2 decimals
    gainDecibels,     // a linear gain as decibels, "-Inf" at 0 and below
    decibels,         // a value already in decibels, "-Inf" at −60 and below
    signedPercentage, // 0.5 is the centre: 0.25 reads "-50%"
    percentage,       // 0…1 as 0…100 %
    rangePercentage   // the resonance range 1…8 as 0…100 %
};

/** The text of `value` under `rule`. Any thread. */
QString valueText (ValueTextRule rule, double value);
} // namespace transitions
