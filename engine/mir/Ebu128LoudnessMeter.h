#pragma once

#include "engine/mir/SecondOrderIIRFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace kelvo::mir
{
/** A streaming loudness meter after EBU R128 / ITU-R BS.1770: K-weights incoming blocks, keeps
    per channel a 3 s ring of short bins of squared samples, and after every completed bin
    updates the short-term (3 s) and momentary (400 ms) loudness and their maxima in LUFS.
    The windows are sums over bins, never over samples again. Used by one thread at a time;
    no locks. prepareToPlay allocates; processBlock allocates only when a block is longer or
    has more channels than prepared. */
class Ebu128LoudnessMeter
{
public:
    /** The loudness of no energy, the floor of every loudness, and the value before the first
        completed bin. */
    static constexpr float minimalReturnValue = -300.0f;

    /** Prepared for 44100 Hz, 2 channels, 512 samples per block, 20 readings per second. */
    Ebu128LoudnessMeter();

    /** Resets the meter for a stream: sizes the working copy, prepares both filters and
        chooses the bins: `expectedRequestRate` (readings per second, taken as at least 1)
        rounded up to a multiple of 10, raised by tens until it divides the integral rate,
        10 if none up to half the rate does. */
    void prepareToPlay (double sampleRate, int numberOfInputChannels, int estimatedSamplesPerBlock, int expectedRequestRate);

    /** Measures samples startSample ... startSample + numSamples - 1 of the first
        min(source's, prepared) channels; `source` is not changed. A bin that fills up within
        the block is completed within it; a partial bin waits for the next block. */
    void processBlock (const juce::AudioBuffer<float>& source, int startSample, int numSamples);
    void processBlock (const juce::AudioBuffer<float>& source) { processBlock (source, 0, source.getNumSamples()); }

    /** The highest loudness (LUFS) of any bin completed since prepareToPlay; -300 before. */
    float maxShortTermLoudness() const noexcept { return highestShortTermLoudness; }
    float maxMomentaryLoudness() const noexcept { return highestMomentaryLoudness; }

    /** The loudness after the last completed bin. */
    float getShortTermLoudness() const noexcept { return shortTermLoudness; }
    float getMomentaryLoudness() const noexcept { return momentaryLoudness; }

    int getBinCount() const noexcept { return binCount; }
    int getSamplesPerBin() const noexcept { return samplesPerBin; }
    int getSamplesIn3s() const noexcept { return samplesIn3s; }
    int getBinsIn400ms() const noexcept { return binsIn400ms; }
    int getSamplesIn400ms() const noexcept { return samplesIn400ms; }
    const std::vector<double>& getChannelWeights() const noexcept { return channelWeights; }
    const SecondOrderIIRFilter& getShelfFilter() const noexcept { return shelfFilter; }
    const SecondOrderIIRFilter& getHighPassFilter() const noexcept { return highPassFilter; }

private:
    void completeBin();

    /** The block being measured, filtered and squared in place. */
    juce::AudioBuffer<float> measurementBuffer;
    SecondOrderIIRFilter shelfFilter { SecondOrderIIRFilter::kWeightingShelf };
    SecondOrderIIRFilter highPassFilter { SecondOrderIIRFilter::kWeightingHighPass };
    int binCount = 0;
    int samplesPerBin = 0;
    int samplesIn3s = 0;
    int binsIn400ms = 0;
    int samplesIn400ms = 0;
    /** [channel][bin]: the sum of the squared K-weighted samples of that bin. */
    std::vector<std::vector<double>> binEnergies;
    int currentBin = 0;
    int samplesInCurrentBin = 0;
    std::vector<double> meanSquare3s, meanSquare400ms;
    std::vector<double> channelWeights;
    float shortTermLoudness = minimalReturnValue;
    float highestShortTermLoudness = minimalReturnValue;
    float momentaryLoudness = minimalReturnValue;
    float highestMomentaryLoudness = minimalReturnValue;
};
} // namespace kelvo::mir
