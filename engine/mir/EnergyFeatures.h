#pragma once

#include "engine/mir/ParameterFile.h"

#include <array>
#include <vector>

namespace kelvo::mir
{
/** The energy of a song in 27 frequency bands per spectrogram frame and the curve of its
    rises, from which the phrase analysis rates its segments. Owned by one song's analysis,
    used by one worker at a time. */
struct EnergyFeatures
{
    /** Band edges in Hz; band b spans bandEdges[b] up to bandEdges[b + 1]. */
    static constexpr std::array<float, 28> bandEdges { 0.0f, 50.0f, 100.0f, 150.0f, 200.0f, 300.0f, 400.0f, 510.0f,
                                                       630.0f, 770.0f, 920.0f, 1080.0f, 1270.0f, 1480.0f, 1720.0f,
                                                       2000.0f, 2320.0f, 2700.0f, 3150.0f, 3700.0f, 4400.0f, 5300.0f,
                                                       6400.0f, 7700.0f, 9500.0f, 12000.0f, 15500.0f, 20500.0f };
    static constexpr int numBands = 27;

    int frameCount = 0;
    int binCount = 0;
    /** [t][b]: the summed squared magnitudes of band b in frame t. */
    std::vector<std::array<float, numBands>> bandEnergies;
    /** [t]: the root of the summed squared rises of the band energies from frame t - 1;
        frame 0 has none. */
    std::vector<float> energyNovelty;
};

/** The band energies and their novelty curve of a magnitude spectrogram of frames x bins
    (bin k at k x 22050 / bins Hz). A band counts the bins from the one nearest its lower edge
    up to, not including, the one nearest its upper edge; a band narrower than a bin, or above
    the last bin, stays 0. */
EnergyFeatures computeEnergyNovelty (const Matrix& magnitudes);
} // namespace kelvo::mir
