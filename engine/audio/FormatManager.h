#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace kelvo::audio
{
/** Fills a manager with the formats the engine reads, in the order that decides which
    reader a file gets: WAV (the default), AIFF, FLAC, Ogg-Vorbis, the compressed format
    (MP3, M4A, MPEG-4) and JUCE's MP3 format (refusing streams that do not look like MP3). */
void registerSupportedAudioFormats (juce::AudioFormatManager& manager);

/** The engine's audio format manager: a JUCE manager with the engine's formats registered.
    Like JUCE's manager it is filled once and then read from any thread. */
class FormatManager : public juce::AudioFormatManager
{
public:
    FormatManager() { registerSupportedAudioFormats (*this); }
};
} // namespace kelvo::audio
