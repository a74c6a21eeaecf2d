#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace kelvo::audio::detail
{
/** Reads the first audio stream of a compressed file (MPEG-4 audio and whatever else FFmpeg
    opens) as 32-bit floats, exact to the sample: frame 0 is the first frame after the
    encoder's delay, and lengthInSamples is the number of frames it delivers (the encoder's
    padding removed).

    The reader decodes forwards; a read before the current position decodes again from the
    start. Like every JUCE reader it is used by one thread at a time, and it is never read on
    the audio thread (the memory-cached reader decodes it ahead on the caching thread). */
class FFmpegAudioReader final : public juce::AudioFormatReader
{
public:
    /** The format name this reader reports. */
    static constexpr const char* formatName = "CoreAudio supported file";

    /** Opens a reader for the stream, read from its current position on. The demuxer name
        ("mp4", "mp3", …) fixes the container; null lets FFmpeg probe it.

        On success the reader owns the stream. It refuses (returns null, the stream left with
        the caller) a stream FFmpeg cannot open, one without an audio stream, one whose audio
        has no channels or no positive sample rate, and one whose first frame does not decode. */
    static std::unique_ptr<FFmpegAudioReader> open (juce::InputStream* stream, const char* demuxerName);

    ~FFmpegAudioReader() override;

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

private:
    struct Decoder;
    FFmpegAudioReader (juce::InputStream* stream, std::unique_ptr<Decoder> decoder);

    std::unique_ptr<Decoder> decoder;
};

/** Silences FFmpeg's own log output (once per process; any thread). */
void silenceFFmpegLog();
} // namespace kelvo::audio::detail
