#pragma once

#include "engine/mix/Curve.h"

namespace kelvo::effect
{
class ParameterState;

/** The curve of an unassigned automation: the parameter's current value, normalised, at every
    position. Holds a reference to the parameter, which must outlive it (both belong to the same
    effect state). */
class ConstantValue final : public Curve
{
public:
    explicit ConstantValue (const ParameterState& parameterToFollow) noexcept : parameter (parameterToFollow) {}

    /** Any thread: reads the parameter's atomic current value. */
    float valueAt (units::Beats position) const override;

private:
    const ParameterState& parameter;
};
} // namespace kelvo::effect
