#pragma once

#include "engine/core/Units.h"

namespace kelvo::effect
{
/** One point of an automation curve: a position on the mix timeline and the parameter's
    normalised value (0 to 1) there. A value type. */
struct CurvePoint
{
    units::Beats position;
    float value = 0.0f;

    bool operator== (const CurvePoint&) const noexcept = default;
};
} // namespace kelvo::effect
