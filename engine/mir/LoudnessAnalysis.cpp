/*
 * Measures a decoded song's highest short-term loudness, momentary loudness and sample peak in one
 * pass. Each block is copied with its non-finite samples zeroed, and both the meter and the peak
 * use those cleaned values.
 */
#include "engine/mir/LoudnessAnalysis.h"

#include <algorithm>
#include <cmath>

namespace kelvo::mir
{
LoudnessAnalysis::LoudnessAnalysis() : meter (std::make_unique<Ebu128LoudnessMeter>())
{
}

void LoudnessAnalysis::measure (const LoadedAudioFileBuffer& song)
{
    maxSLUFS = maxMLUFS = maxPeakdB = Ebu128LoudnessMeter::minimalReturnValue;

    const auto& audio = song.buffer;
    const int channels = audio.getNumChannels();
    const int length = audio.getNumSamples();
    meter->prepareToPlay (song.sampleRate, channels, samplesPerBlock, 100);
    block.setSize (channels, samplesPerBlock, false, false, true);

    float peak = 0.0f;
    for (int start = 0; start < length; start += samplesPerBlock)
    {
        // The last block may be shorter: 5000 samples give 2048, 2048 and 904. Passing n keeps the
        // meter off the previous block's leftovers.
        const int n = std::min (samplesPerBlock, length - start);
        for (int c = 0; c < channels; ++c)
        {
            const auto* source = audio.getReadPointer (c, start);
            auto* finite = block.getWritePointer (c);
            for (int i = 0; i < n; ++i)
            {
                const float sample = std::isfinite (source[i]) ? source[i] : 0.0f;
                finite[i] = sample;
                peak = std::max (peak, std::abs (sample));
            }
        }
        meter->processBlock (block, 0, n);
    }

    // A peak of 0.5 gives about -6.02 dB. A zero peak bypasses the logarithm, which would be minus
    // infinity.
    maxPeakdB = peak > 0.0f ? std::max (static_cast<float> (20.0 * std::log10 (static_cast<double> (peak))), lowestPeakdB)
                            : lowestPeakdB;
    maxSLUFS = meter->maxShortTermLoudness();
    maxMLUFS = meter->maxMomentaryLoudness();
}
} // namespace kelvo::mir
