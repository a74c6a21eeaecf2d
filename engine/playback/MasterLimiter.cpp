/*
 * Compresses a block in place, one channel after another, and keeps its own copy of the settings
 * so that they can be read back. The constructor already prepares it, so a block can be processed
 * before the owner prepares it for the real device.
 */
#include "engine/playback/MasterLimiter.h"

namespace kelvo::mix
{
MasterLimiter::MasterLimiter()
{
    // The compressor keeps one envelope per prepared channel and indexes it unchecked.
    prepare ({ 44100.0, 512, 2 });
}

void MasterLimiter::prepare (const juce::dsp::ProcessSpec& spec)
{
    if (spec.sampleRate <= 0.0 || spec.numChannels == 0)
        return;

    compressor.prepare (spec);
    preparedChannels = spec.numChannels;
}

void MasterLimiter::setSettings (const Settings& newSettings)
{
    settings = newSettings;
    compressor.setThreshold (settings.thresholdDb);
    compressor.setRatio (settings.ratio);
    compressor.setAttack (settings.attackMs);
    compressor.setRelease (settings.releaseMs);
}

void MasterLimiter::process (juce::dsp::AudioBlock<float>& block) noexcept
{
    // A 6-channel block after a 2-channel preparation has channels 0 and 1 compressed and no
    // envelope looked up for 2 to 5.
    const auto channels = std::min (block.getNumChannels(), preparedChannels);
    const auto samples = block.getNumSamples();

    for (size_t channel = 0; channel < channels; ++channel)
    {
        auto* data = block.getChannelPointer (channel);

        for (size_t i = 0; i < samples; ++i)
            data[i] = compressor.processSample (static_cast<int> (channel), data[i]);
    }
}
} // namespace kelvo::mix
