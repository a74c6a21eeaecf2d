/*
 * Measures loudness as a stream: prepareToPlay fixes the bin grid, processBlock filters, squares
 * and sums the samples into the current bin, and completeBin turns the rings into the two loudness
 * values whenever a bin is full. The write position (currentBin and samplesInCurrentBin) carries
 * over between calls, so a bin may span several blocks. A new stream needs prepareToPlay again, as
 * nothing else resets the maxima.
 */
#include "engine/mir/Ebu128LoudnessMeter.h"

#include <algorithm>
#include <cmath>

namespace kelvo::mir
{
namespace
{
    /** -0.691 + 10 log10 (weighted mean square) in LUFS, floored at minimalReturnValue. */
    float loudnessOf (double weightedMeanSquare)
    {
        // The negated test catches NaN as well as zero, whose logarithm would be minus infinity. A
        // mean square of 0.1 passes and gives -10 - 0.691 = -10.691.
        if (! (weightedMeanSquare > 0.0))
            return Ebu128LoudnessMeter::minimalReturnValue;
        const float loudness = static_cast<float> (10.0 * std::log10 (weightedMeanSquare)) - 0.691f;
        return std::max (loudness, Ebu128LoudnessMeter::minimalReturnValue);
    }
} // namespace

Ebu128LoudnessMeter::Ebu128LoudnessMeter() : measurementBuffer (2, 2048)
{
    prepareToPlay (44100.0, 2, 512, 20);
}

void Ebu128LoudnessMeter::prepareToPlay (double sampleRate, int numberOfInputChannels, int estimatedSamplesPerBlock,
                                         int expectedRequestRate)
{
    // Zero channels leave the rings empty, and processBlock then returns at once.
    numberOfInputChannels = std::max (0, numberOfInputChannels);
    estimatedSamplesPerBlock = std::max (0, estimatedSamplesPerBlock);
    if (measurementBuffer.getNumChannels() != numberOfInputChannels
        || measurementBuffer.getNumSamples() != estimatedSamplesPerBlock)
        measurementBuffer.setSize (numberOfInputChannels, estimatedSamplesPerBlock);

    shelfFilter.prepareToPlay (sampleRate, numberOfInputChannels);
    highPassFilter.prepareToPlay (sampleRate, numberOfInputChannels);

    // Bins of a whole number of samples each, so that the windows hold exact sample counts.
    const int integralRate = static_cast<int> (sampleRate);
    // Integer division rounds up to tens: 20 stays 20, and 35 gives 34 / 10 * 10 + 10 = 40. At
    // 44100 Hz, 40 leaves a remainder of 20, so the loop goes on to 50, with 882 samples per bin.
    int binsPerSecond = (std::max (1, expectedRequestRate) - 1) / 10 * 10 + 10;
    while (integralRate % binsPerSecond != 0)
    {
        binsPerSecond += 10;
        if (binsPerSecond > sampleRate / 2.0)
        {
            // An odd rate such as 11025 Hz ends here: 1102 samples per bin, so the long window
            // holds 33060 samples, slightly under 3 s.
            binsPerSecond = 10;
            break;
        }
    }

    binCount = 3 * binsPerSecond;
    samplesPerBin = static_cast<int> (sampleRate / binsPerSecond);
    samplesIn3s = binCount * samplesPerBin;
    // Whole, since binsPerSecond is a multiple of ten: 20 bins per second give 8 bins, or 17640
    // samples at 44100 Hz.
    binsIn400ms = static_cast<int> (0.4 * binsPerSecond);
    samplesIn400ms = binsIn400ms * samplesPerBin;

    const auto channels = static_cast<size_t> (numberOfInputChannels);
    binEnergies.assign (channels, std::vector<double> (static_cast<size_t> (binCount), 0.0));
    currentBin = 0;
    samplesInCurrentBin = 0;
    meanSquare3s.assign (channels, 0.0);
    meanSquare400ms.assign (channels, 0.0);
    channelWeights.assign (channels, 1.0);
    // The surround channels of a 5-channel layout (left and right surround) count 1.41 times.
    for (size_t c = 3; c < std::min<size_t> (channels, 5); ++c)
        channelWeights[c] = 1.41;

    shortTermLoudness = highestShortTermLoudness = minimalReturnValue;
    momentaryLoudness = highestMomentaryLoudness = minimalReturnValue;
}

void Ebu128LoudnessMeter::processBlock (const juce::AudioBuffer<float>& source, int startSample, int numSamples)
{
    const int channels = std::min (source.getNumChannels(), static_cast<int> (binEnergies.size()));
    // A start at or past the end of the source makes this zero or negative, and the test below
    // returns.
    numSamples = std::min (numSamples, source.getNumSamples() - startSample);
    if (channels <= 0 || numSamples <= 0 || samplesPerBin <= 0)
        return;

    // Keeps its memory when a block is shorter, such as a song's last one.
    measurementBuffer.setSize (channels, numSamples, false, false, true);
    for (int c = 0; c < channels; ++c)
        measurementBuffer.copyFrom (c, 0, source, c, startSample, numSamples);

    // Filtering must come before squaring, as the weighting applies to the signal and not to its
    // energy.
    shelfFilter.processBlock (measurementBuffer, numSamples);
    highPassFilter.processBlock (measurementBuffer, numSamples);

    for (int c = 0; c < channels; ++c)
    {
        auto* samples = measurementBuffer.getWritePointer (c);
        juce::FloatVectorOperations::multiply (samples, samples, numSamples);
    }

    int position = 0;
    while (position < numSamples)
    {
        // Runs to the end of the bin or of the block, whichever is nearer. With 2205 samples per
        // bin and blocks of 512, the fifth block gives 157 samples to the first bin and 355 to the
        // second.
        const int taken = std::min (samplesPerBin - samplesInCurrentBin, numSamples - position);
        for (int c = 0; c < channels; ++c)
        {
            const auto* squares = measurementBuffer.getReadPointer (c, position);
            double sum = 0.0;
            for (int i = 0; i < taken; ++i)
                sum += static_cast<double> (squares[i]);
            binEnergies[static_cast<size_t> (c)][static_cast<size_t> (currentBin)] += sum;
        }
        position += taken;
        samplesInCurrentBin += taken;
        if (samplesInCurrentBin == samplesPerBin)
            completeBin();
    }
}

// Runs while currentBin is still the bin just filled, so both windows end with it. Bins not yet
// filled count as zeros while the divisors stay at full length: after the first of 60 bins, a
// steady signal reads about 17.8 dB below its final short-term value.
void Ebu128LoudnessMeter::completeBin()
{
    double weighted3s = 0.0;
    double weighted400ms = 0.0;
    for (size_t c = 0; c < binEnergies.size(); ++c)
    {
        const auto& ring = binEnergies[c];
        double sum3s = 0.0;
        for (const double energy : ring)
            sum3s += energy;

        double sum400ms = 0.0;
        // Walks back from the newest bin and wraps at 0: with 60 bins and currentBin 2, the eight
        // bins are 2, 1, 0 and 59 down to 55.
        for (int k = 0, bin = currentBin; k < binsIn400ms; ++k, bin = bin == 0 ? binCount - 1 : bin - 1)
            sum400ms += ring[static_cast<size_t> (bin)];

        meanSquare3s[c] = sum3s / samplesIn3s;
        meanSquare400ms[c] = sum400ms / samplesIn400ms;
        weighted3s += channelWeights[c] * meanSquare3s[c];
        weighted400ms += channelWeights[c] * meanSquare400ms[c];
    }

    shortTermLoudness = loudnessOf (weighted3s);
    momentaryLoudness = loudnessOf (weighted400ms);
    highestShortTermLoudness = std::max (highestShortTermLoudness, shortTermLoudness);
    highestMomentaryLoudness = std::max (highestMomentaryLoudness, momentaryLoudness);

    // The next slot holds the oldest bin of the ring and must be zeroed, because processBlock adds
    // to it.
    currentBin = (currentBin + 1) % binCount;
    for (auto& ring : binEnergies)
        ring[static_cast<size_t> (currentBin)] = 0.0;
    samplesInCurrentBin = 0;
}
} // namespace kelvo::mir
