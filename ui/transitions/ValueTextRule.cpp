/*
 * Writes a parameter value as user text: each rule scales the value where needed, hands it to one
 * shared rounding helper and adds its unit if it has one.
 */
#include "ui/transitions/ValueTextRule.h"

#include <algorithm>
#include <cmath>

namespace transitions
{
namespace
{
    QString fixed (double value, int decimals)
    {
        // Rounded the way a user reads it: -0.4 is "0", not "-0".
        const double scale = std::pow (10.0, decimals);
        double rounded = std::round (value * scale) / scale;
        // With no decimals -0.4 rounds to -0.0, which compares equal to 0.0 and is then replaced
        // by plain zero.
        if (rounded == 0.0)
            rounded = 0.0;
        return QString::number (rounded, 'f', decimals);
    }

    // The filter's resonance range, which the rule assumes.
    constexpr double resonanceMin = 1.0;
    constexpr double resonanceMax = 8.0;
    static_assert (resonanceMax > resonanceMin);
} // namespace

QString valueText (ValueTextRule rule, double value)
{
    switch (rule)
    {
        case ValueTextRule::plain:
            return fixed (value, 2);
        case ValueTextRule::gainDecibels:
            // Written as a negation so that NaN ends here too and the logarithm sees positive
            // values only.
            if (! (value > 0.0))
                return QStringLiteral ("-Inf");
            // A gain of 0.5 reads "-6.0 dB".
            return fixed (20.0 * std::max (std::log10 (value), -60.0), 1) + QStringLiteral (" dB");
        case ValueTextRule::decibels:
            if (! (value > -60.0))
                return QStringLiteral ("-Inf");
            return fixed (value, 1) + QStringLiteral (" dB");
        case ValueTextRule::signedPercentage:
            return fixed ((value - 0.5) * 2.0 * 100.0, 0) + QStringLiteral ("%");
        case ValueTextRule::percentage:
            return fixed (value * 100.0, 0) + QStringLiteral ("%");
        case ValueTextRule::rangePercentage:
            // 4.5 gives 3.5 / 7, so "50%".
            return fixed ((value - resonanceMin) / (resonanceMax - resonanceMin) * 100.0, 0) + QStringLiteral ("%");
    }
    return {};
}
} // namespace transitions
