#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace kelvo::audio::detail
{
/** Reads the compressed files that the system's audio-file services would read on the
    platform this engine was first made for: MP3 through JUCE's MP3 reader, MPEG-4 audio and
    anything else FFmpeg opens through FFmpegAudioReader. It writes nothing.

    It keeps the system format's name, "CoreAudio supported file", and its extensions
    ".mp3 .m4a .mp4". */
class CoreAudioCompressedFormat final : public juce::AudioFormat
{
public:
    CoreAudioCompressedFormat();
    ~CoreAudioCompressedFormat() override;

    juce::Array<int> getPossibleSampleRates() override { return {}; }
    juce::Array<int> getPossibleBitDepths() override { return {}; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }

    /** Tries the MP3, M4A and MPEG-4 readers, then an untyped one, rewinding the stream to
        where it was before each attempt. The stream is deleted on failure only when asked. */
    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;

    /** No writer: the output stream is not taken. */
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override
    {
        return nullptr;
    }

    using juce::AudioFormat::createWriterFor;
};
} // namespace kelvo::audio::detail
