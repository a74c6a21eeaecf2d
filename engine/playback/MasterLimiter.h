#pragma once

#include <juce_dsp/juce_dsp.h>

namespace kelvo::mix
{
/** A compressor's threshold, ratio and times. */
struct LimiterSettings
{
    float thresholdDb = 0.0f;
    float ratio = 1.0f;
    float attackMs = 1.0f;
    float releaseMs = 100.0f;

    bool operator== (const LimiterSettings&) const = default;
};

/** The mix player's master limiter: JUCE's compressor (peak detection, one envelope per
    channel) with its settings kept readable.

    It holds JUCE's defaults (0 dB, 1:1, 1 ms, 100 ms) until the owner of the player sets the
    playback settings. Configure and prepare it on the thread that prepares the player, never
    while a block renders; `process` runs on the render thread and allocates nothing.
*/
class MasterLimiter
{
public:
    using Settings = LimiterSettings;

    /** JUCE's compressor as constructed. */
    static constexpr Settings juceDefaults {};

    /** What the engine sets when it prepares playback, and the export uses. */
    static constexpr Settings playbackSettings { -1.0f, 6.0f, 2.0f, 30.0f };

    /** Prepared for 44100 Hz and 2 channels, with JUCE's defaults. */
    MasterLimiter();

    /** Takes the rate and the channel count and clears the envelopes. May allocate. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    void setSettings (const Settings& newSettings);
    const Settings& getSettings() const noexcept { return settings; }

    /** Limits every channel in place, sample by sample; channels beyond the prepared count
        pass unchanged. Render thread. */
    void process (juce::dsp::AudioBlock<float>& block) noexcept;

private:
    juce::dsp::Compressor<float> compressor;
    Settings settings;
    size_t preparedChannels = 0;
};
} // namespace kelvo::mix
