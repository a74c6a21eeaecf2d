/*
 * Sums the squared magnitudes of each frame into fixed frequency bands, then compares each frame
 * with the one before to get a curve of how strongly the bands rise. The bin ranges are worked out
 * once, ahead of the frame loop, and no state is kept between calls.
 */
#include "engine/mir/EnergyFeatures.h"

#include <algorithm>
#include <cmath>

namespace kelvo::mir
{
EnergyFeatures computeEnergyNovelty (const Matrix& magnitudes)
{
    EnergyFeatures result;
    result.frameCount = static_cast<int> (magnitudes.rows());
    result.binCount = static_cast<int> (magnitudes.cols());
    result.bandEnergies.assign (static_cast<size_t> (result.frameCount), {});
    result.energyNovelty.assign (static_cast<size_t> (result.frameCount), 0.0f);

    const int bins = result.binCount;
    if (bins == 0)
        return result;

    // The bin ranges are the same for every frame.
    const float binWidth = 22050.0f / static_cast<float> (bins);
    std::array<int, EnergyFeatures::numBands> firstBin {}, endBin {};
    for (int b = 0; b < EnergyFeatures::numBands; ++b)
    {
        // Adding 0.5 before the cast rounds to the nearest bin. With 1025 bins of about 21.5 Hz,
        // the band from 50 to 100 Hz gets bins 2 to 4. Its upper edge is the next band's lower
        // edge, so no bin counts twice.
        const auto lo = static_cast<int> (EnergyFeatures::bandEdges[static_cast<size_t> (b)] / binWidth + 0.5f);
        const auto hi = static_cast<int> (EnergyFeatures::bandEdges[static_cast<size_t> (b) + 1] / binWidth + 0.5f);
        firstBin[static_cast<size_t> (b)] = std::min (lo, bins);
        endBin[static_cast<size_t> (b)] = lo < hi ? std::min (hi, bins) : lo;
    }

    for (int t = 0; t < result.frameCount; ++t)
    {
        // Relies on the matrix being stored row by row.
        const float* row = magnitudes.data() + static_cast<Eigen::Index> (t) * bins;
        auto& energies = result.bandEnergies[static_cast<size_t> (t)];
        for (size_t b = 0; b < energies.size(); ++b)
        {
            float sum = 0.0f;
            for (int k = firstBin[b]; k < endBin[b]; ++k)
                sum += row[k] * row[k];
            energies[b] = sum;
        }

        if (t == 0)
            continue;

        const auto& previous = result.bandEnergies[static_cast<size_t> (t) - 1];
        float rises = 0.0f;
        for (size_t b = 0; b < energies.size(); ++b)
        {
            // Falls count as 0: changes of 3, -4 and 4 give sqrt (9 + 16) = 5.
            const float d = std::max (0.0f, energies[b] - previous[b]);
            rises += d * d;
        }
        result.energyNovelty[static_cast<size_t> (t)] = std::sqrt (rises);
    }
    return result;
}
} // namespace kelvo::mir
