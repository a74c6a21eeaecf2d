#pragma once

#include "engine/core/Units.h"

namespace kelvo::effect
{
/** Where one rendered block lies on the mix timeline, as the player hands it to the effect
    processors: the beat of its first sample, the beat just after its last sample, and the mix
    tempo during the block. A value type, built by the player for every block (or piece of one). */
struct Progress
{
    units::Beats start;
    units::Beats end;
    units::Tempo tempo;
};
} // namespace kelvo::effect
