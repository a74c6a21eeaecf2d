#pragma once

#include "engine/core/Units.h"

namespace kelvo::effect
{
/** The shape of one automated effect parameter over the mix timeline: gives the parameter's
    normalised value (always finite, in [0, 1]) at any beat.

    Curves are owned by their ParameterAutomation. The renderer evaluates them on the audio or
    export thread while it holds the owning transition's effects mutex, under which curves are
    replaced; the message thread may evaluate them at any time.
*/
class Curve
{
public:
    virtual ~Curve() = default;

    /** The normalised value at `position`. Never blocks and never allocates. */
    virtual float valueAt (units::Beats position) const = 0;

    Curve (const Curve&) = delete;
    Curve& operator= (const Curve&) = delete;

protected:
    Curve() = default;
};
} // namespace kelvo::effect
