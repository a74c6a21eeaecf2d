#pragma once

// Waveform peak frames for the painting benches: `frames` frames of `width` values each, a
// slow swell with a louder frame on every eighth, like the peaks of music.
#include <cmath>
#include <cstddef>
#include <vector>

namespace benchpeaks
{
inline std::vector<float> musicLikeFrames (int frames, int width)
{
    std::vector<float> values (static_cast<std::size_t> (frames * width));
    for (int i = 0; i < frames; ++i)
        for (int k = 0; k < width; ++k)
        {
            const double swell = 0.5 + 0.4 * std::sin (i * 0.013 + k);
            values[static_cast<std::size_t> (i * width + k)] = static_cast<float> (swell * (i % 8 == 0 ? 1.0 : 0.7));
        }
    return values;
}
} // namespace benchpeaks
