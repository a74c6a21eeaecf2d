#pragma once

#include "engine/audio/File.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>

namespace kelvo::audio
{
/** The basic facts of an audio file, read once when its cache is made. */
struct AudioFileDetails
{
    /** The manager's registered format whose name is that of the reader that opened the file;
        owned by the manager. */
    juce::AudioFormat* format = nullptr;
    double sampleRate = 0.0;
    int64_t lengthInSamples = 0;
    double lengthInSeconds = 0.0;
    uint32_t numChannels = 0;
    uint32_t bitsPerSample = 0;
};

/** Opens the file once (inside its bookmark's scope) and reads its details; the reader is
    closed before it returns. Nothing for a missing file or folder, an extension no format
    handles, or a bookmark whose scope cannot be opened (all silent); nothing with an error
    line when no format gives a usable reader (one with channels and a positive rate).
    Any thread. */
std::optional<AudioFileDetails> readDetails (const File& file, juce::AudioFormatManager& formatManager);
} // namespace kelvo::audio
