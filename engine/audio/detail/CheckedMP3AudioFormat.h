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

/** Whether JUCE's MP3 reader could meet a layer III frame coded with intensity stereo in the
    stream: a frame among those that follow one another from the start (after any ID3v2 tag)
    says so, or, once they stop following (a trailing tag, damage), any later bytes could be
    taken for such a header. JUCE's intensity-stereo step indexes one past its 576 values
    when the right channel of a long-block granule holds values in the last scale-factor band
    (it writes past its buffer). Encoders seldom use intensity stereo (lame never does);
    FFmpeg decodes those files instead. Reads the whole stream and puts it back where it was. */
bool mayMeetIntensityStereo (juce::InputStream& stream);

/** JUCE's MP3 format that refuses streams which do not look like MP3 (see looksLikeMp3) and
    streams it could meet intensity stereo in (see mayMeetIntensityStereo). */
class CheckedMP3AudioFormat final : public juce::MP3AudioFormat
{
public:
    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;
};
} // namespace kelvo::audio::detail
