#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace kelvo::testing
{
/** Small generated audio files for the engine's tests. */
namespace audiofixtures
{
    /** The value of every channel at a frame; channel and frame index given. */
    using Signal = std::function<float (int channel, juce::int64 frame)>;

    Signal sine (double frequencyHz, double sampleRate, float amplitude = 0.5f);
    Signal square (juce::int64 periodFrames, float amplitude = 1.0f);
    /** Uniform noise in [-amplitude, amplitude], the same for a given seed. */
    Signal noise (juce::int64 seed, float amplitude = 0.5f);
    /** Silence with single full-scale samples at the given frames. */
    Signal clicks (std::vector<juce::int64> frames, float amplitude = 1.0f);
    /** Each frame's value is its own index scaled into [-1, 1) by a period (exact in floats
        for the first period), so that a read shows which frames it got. */
    Signal ramp (juce::int64 period);

    juce::AudioBuffer<float> render (const Signal& signal, int numChannels, int numFrames);

    /** Writes a file with one of JUCE's writers, chosen by the file's extension (wav, aiff,
        aif, flac, ogg). Returns false when nothing could be written. */
    bool writeWithJuce (const juce::File& file, const Signal& signal, double sampleRate,
                        int numChannels, int numFrames, int bitsPerSample = 24);

    /** Writes `seconds` of a 440 Hz sine as 16-bit audio (the writer chosen by the extension),
        creating the file's folder first. Returns false when nothing could be written. */
    bool writeSine (const juce::File& file, double seconds, double sampleRate = 8000.0, int numChannels = 1);

    /** Encodes an AAC file in an MPEG-4 container (".m4a" or ".mp4") or as a raw ADTS stream
        (".aac") with FFmpeg's own encoder. Returns false when the encoder or the muxer is not
        available. */
    bool writeAacWithFFmpeg (const juce::File& file, const Signal& signal, double sampleRate,
                             int numChannels, int numFrames);

    /** Whether the `lame` program is on PATH. */
    bool lameIsAvailable();

    /** Encodes an MP3 file with the `lame` program (through a temporary WAV file). */
    bool writeMp3WithLame (const juce::File& file, const Signal& signal, double sampleRate,
                           int numChannels, int numFrames);

    /** Writes the given bytes (random, truncated copies and the like). */
    bool writeBytes (const juce::File& file, const juce::MemoryBlock& bytes);
    juce::MemoryBlock randomBytes (int size, juce::int64 seed);
} // namespace audiofixtures
} // namespace kelvo::testing
