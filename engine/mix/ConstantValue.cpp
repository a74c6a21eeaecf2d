/*
 * Ignores the position and reads the parameter afresh on each call.
 */
#include "engine/mix/ConstantValue.h"

#include "engine/mix/ParameterState.h"

namespace kelvo::effect
{
float ConstantValue::valueAt (units::Beats) const
{
    return parameter.normalisedValue();
}
} // namespace kelvo::effect
