#pragma once

#include "engine/playback/AutomatedProcessor.h"

#include <array>

namespace kelvo::effect
{
/** The three-band EQ of a clip transition: "lo" is a 220 Hz low shelf, "mid" a boost or cut
    between 220 Hz and 2.2 kHz (a 220 Hz high shelf against an opposite 2.2 kHz one) and "hi" a
    2.2 kHz high shelf, each −60 to +6 dB. Four trapezoidal state-variable sections in series.

    Keeps filter state for two channels: wider blocks are processed in their first two channels
    only. reset() must run before the first process().
*/
class EQProcessor final : public AutomatedProcessor
{
public:
    EQProcessor();

    /** The normalised-to-dB range of every band (a copy of the "lo" range): 0 is −60 dB, 0.5 is
        0 dB, 1 is +6 dB. Built once; any thread. */
    static const juce::NormalisableRange<float>& dBRange();

    static constexpr size_t maximumChannels = 2;

private:
    void prepareSignal (const juce::dsp::ProcessSpec& spec) override;
    void resetSignal() noexcept override;
    void render (juce::dsp::AudioBlock<float>& block, const Progress& progress, const State& state) override;

    /** One linear trapezoidal state-variable section (a shelf), with its memory per channel. */
    struct Section
    {
        float a1 = 1, a2 = 0, a3 = 0, m0 = 1, m1 = 0, m2 = 0;
        std::array<float, maximumChannels> ic1 {}, ic2 {};

        void setShelf (float tanOfCorner, float amplitude, bool lowShelf) noexcept;

        float processSample (size_t channel, float x) noexcept
        {
            auto& s1 = ic1[channel];
            auto& s2 = ic2[channel];
            const auto u = x - s2;
            const auto band = a1 * s1 + a2 * u;
            const auto low = s2 + a2 * s1 + a3 * u;
            s1 = 2 * band - s1;
            s2 = 2 * low - s2;
            return m0 * x + m1 * band + m2 * low;
        }
    };

    enum Band : size_t { lows, mids, highs, numBands };

    void setBand (Band band, float normalised) noexcept;
    float processSample (size_t channel, float x) noexcept;

    std::array<size_t, numBands> automationIndexes;
    std::array<Section, 4> sections;
    // −999 makes the next block compute every section.
    std::array<float, numBands> lastdB { -999.0f, -999.0f, -999.0f };
    float tanOfLowCorner = 0, tanOfHighCorner = 0;
};
} // namespace kelvo::effect
