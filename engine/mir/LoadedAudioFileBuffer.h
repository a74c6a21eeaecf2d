#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace kelvo::mir
{
/** A whole song decoded into memory for its analysis: its channels and their mono mix at
    `sampleRate`. Owned by one analysis job and touched by its worker thread only. */
struct LoadedAudioFileBuffer
{
    /** The rate of `monoSamples` and `buffer`: `targetSampleRate` when the song was
        converted, else the file's own rate. */
    double sampleRate = 0.0;
    /** The file's length in seconds at its own rate, also when it was converted. */
    double durationSecs = 0.0;
    std::vector<float> monoSamples;
    /** channels x samples */
    juce::AudioBuffer<float> buffer;
    double targetSampleRate = 44100.0;
    bool resampleToTarget = true;
};
} // namespace kelvo::mir
