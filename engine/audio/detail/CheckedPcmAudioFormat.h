#pragma once

#include "engine/audio/ReaderPlausibility.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace kelvo::audio::detail
{
/** JUCE's WAV or AIFF format that refuses a stream whose metadata chunks claim more than the
    stream holds (ReaderPlausibility::problemWithChunks) before JUCE's reader sizes an
    allocation or a loop from them; both the stream and the memory-mapped reader are guarded.
    A refused stream is handled as one the format cannot read. Any thread, as JUCE's format. */
template <typename JuceFormat>
class CheckedPcmAudioFormat final : public JuceFormat
{
public:
    using JuceFormat::createMemoryMappedReader;

    juce::AudioFormatReader* createReaderFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails) override
    {
        if (stream != nullptr && ReaderPlausibility::problemWithChunks (*stream).isEmpty())
            return JuceFormat::createReaderFor (stream, deleteStreamIfOpeningFails);

        if (deleteStreamIfOpeningFails)
            delete stream;
        return nullptr;
    }

    /** Takes the stream, as JUCE's format does. */
    juce::MemoryMappedAudioFormatReader* createMemoryMappedReader (juce::FileInputStream* stream) override
    {
        if (stream != nullptr && ReaderPlausibility::problemWithChunks (*stream).isNotEmpty())
        {
            delete stream;
            return nullptr;
        }
        return JuceFormat::createMemoryMappedReader (stream);
    }
};
} // namespace kelvo::audio::detail
