#pragma once

namespace bridge
{
/** One frame's reading of the mix player's master meter. Any thread may copy it. */
struct MasterLevel
{
    /** The master level now, in dB. */
    double levelDb = -60.0;
    /** The loudest level since the last reset, in dB; NaN once a NaN level was read. */
    double peakHoldDb = -60.0;
    /** Whether the output clipped since the flag was last cleared. */
    bool clipping = false;
};
} // namespace bridge
