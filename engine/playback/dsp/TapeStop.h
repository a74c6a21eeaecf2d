#pragma once

#include "engine/core/dsp/FractionalDelayLine.h"

#include <array>
#include <cmath>
#include <type_traits>

namespace kelvo::effect::dsp
{
/** A tape-stop voice: every channel is written into a 5-second line and read back by a head
    that falls behind by (1 − speed) samples per sample, so the audio slows down and drops in
    pitch; at speed 0 it holds one sample. When the head has fallen a whole line behind it snaps
    back to live audio.

    prepare() allocates; reset() and processSample() are real-time safe.
*/
template <typename SampleType, size_t maximumChannels>
class TapeStop
{
    static_assert (std::is_same_v<SampleType, float>, "the delay lines hold float samples");

public:
    static constexpr double lineSeconds = 5.0;
    static constexpr size_t numChannels = maximumChannels;

    /** Sizes and clears both lines for 5 seconds at `newSampleRate`. */
    void prepare (double newSampleRate)
    {
        sampleRate = newSampleRate;
        for (auto& line : lines)
            line.setMaximumDelay (sampleRate, lineSeconds);
        readOffsets.fill (0);
    }

    /** Clears the lines and brings the read heads back to live audio; write indexes stay. */
    void reset() noexcept
    {
        for (auto& line : lines)
            line.clear();
        readOffsets.fill (0);
    }

    /** One sample of `channel` (below maximumChannels) at playback speed `speed`, held to
        [0, 1] (a larger speed would move the head ahead of the write position; NaN plays at
        normal speed). */
    SampleType processSample (size_t channel, SampleType input, SampleType speed) noexcept
    {
        auto& line = lines[channel];
        auto& offset = readOffsets[channel];

        line.write (input);

        const auto limit = static_cast<double> (line.getLength() - 2);
        if (offset > limit)
            offset = 0;
        else
            offset += 1.0 - (std::isnan (speed) ? 1.0 : static_cast<double> (juce::jlimit (SampleType (0), SampleType (1), speed)));

        return line.read (offset);
    }

    double getSampleRate() const noexcept { return sampleRate; }
    double getReadOffset (size_t channel) const noexcept { return readOffsets[channel]; }
    const core::dsp::FractionalDelayLine& getLine (size_t channel) const noexcept { return lines[channel]; }

private:
    double sampleRate = 44100.0;
    std::array<core::dsp::FractionalDelayLine, maximumChannels> lines;
    // In double precision: a float offset five seconds behind keeps only 1/64 of a sample, and
    // a held sample would drift between its neighbours.
    std::array<double, maximumChannels> readOffsets {};
};
} // namespace kelvo::effect::dsp
