#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace kelvo::audio::detail
{
/** Whether a stream holds MPEG audio frames, judged by FFmpeg's MP3 probe (several
    consecutive, consistent frame headers after any ID3v2 tag). JUCE's MP3 reader takes
    almost any data for MP3, random bytes and MPEG-4 files among them, and would play them as
    noise; it is only offered streams that pass this check. Very short files (fewer than
    four frames, about a tenth of a second) do not pass. The stream is put back where it was. */
bool looksLikeMp3 (juce::InputStream& stream);

/** JUCE's MP3 format that refuses streams which do not look like MP3 (see looksLikeMp3). */
class CheckedMP3AudioFormat final : public juce::MP3AudioFormat
{
public:
    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;
};
} // namespace kelvo::audio::detail
