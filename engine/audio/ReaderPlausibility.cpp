#include "engine/audio/ReaderPlausibility.h"

#include <cmath>

namespace kelvo::audio
{
namespace
{
    bool isUncompressed (const juce::AudioFormatReader& reader)
    {
        const auto& name = reader.getFormatName();
        return name == "WAV file" || name == "AIFF file";
    }

    juce::int64 sourceSize (const juce::AudioFormatReader& reader)
    {
        if (const auto* mapped = dynamic_cast<const juce::MemoryMappedAudioFormatReader*> (&reader))
            return mapped->getFile().getSize();
        return reader.input != nullptr ? reader.input->getTotalLength() : -1;
    }
} // namespace

juce::String ReaderPlausibility::problemWith (const juce::AudioFormatReader& reader)
{
    if (reader.numChannels == 0 || reader.numChannels > maxChannels)
        return "implausible channel count " + juce::String (reader.numChannels);

    const auto bits = reader.bitsPerSample;
    if (! ((bits >= 8 && bits <= 32) || (reader.usesFloatingPointData && bits == 64)))
        return "implausible bits per sample " + juce::String (bits);

    const auto rate = reader.sampleRate;
    if (! std::isfinite (rate) || rate < minSampleRate || rate > maxSampleRate)
        return "implausible sample rate " + juce::String (rate);

    if (reader.lengthInSamples < 0 || (double) reader.lengthInSamples > longestSeconds * rate)
        return "implausible length " + juce::String (reader.lengthInSamples);

    return {};
}

juce::int64 ReaderPlausibility::lengthLimit (const juce::AudioFormatReader& reader, juce::int64 sourceBytes)
{
    if (sourceBytes < 0)
        return reader.lengthInSamples;

    if (isUncompressed (reader))
    {
        const auto bytesPerFrame = (juce::int64) ((reader.bitsPerSample + 7) / 8) * (juce::int64) reader.numChannels;
        return bytesPerFrame > 0 ? sourceBytes / bytesPerFrame : 0;
    }
    return sourceBytes * maxFramesPerCompressedByte;
}

std::unique_ptr<juce::AudioFormatReader> ReaderPlausibility::admit (std::unique_ptr<juce::AudioFormatReader> reader)
{
    if (reader == nullptr || problemWith (*reader).isNotEmpty())
        return nullptr;

    reader->lengthInSamples = std::min (reader->lengthInSamples, lengthLimit (*reader, sourceSize (*reader)));
    return reader;
}

bool ReaderPlausibility::readCameUpShort (const juce::AudioFormatReader& reader, bool readSucceeded,
                                          const float* const* channels, int numChannels, int numSamples)
{
    if (! readSucceeded)
        return true;
    if (reader.input == nullptr || ! reader.input->isExhausted())
        return false;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax (channels[channel], numSamples);
        if (range.getStart() != 0.0f || range.getEnd() != 0.0f)
            return false;
    }
    return true;
}
} // namespace kelvo::audio
