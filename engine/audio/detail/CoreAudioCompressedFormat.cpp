#include "engine/audio/detail/CoreAudioCompressedFormat.h"

#include "engine/audio/detail/FFmpegAudioReader.h"
#include "engine/audio/detail/CheckedMP3AudioFormat.h"

namespace kelvo::audio::detail
{
CoreAudioCompressedFormat::CoreAudioCompressedFormat()
    : juce::AudioFormat (FFmpegAudioReader::formatName, juce::StringArray { ".mp3", ".m4a", ".mp4" })
{
}

CoreAudioCompressedFormat::~CoreAudioCompressedFormat() = default;

juce::AudioFormatReader* CoreAudioCompressedFormat::createReaderFor (juce::InputStream* stream,
                                                                     bool deleteStreamIfOpeningFails)
{
    if (stream == nullptr)
        return nullptr;

    const auto start = stream->getPosition();

    // The MP3 attempt, through JUCE's reader, offered only streams that look like MP3.
    {
        CheckedMP3AudioFormat mp3;
        if (auto* reader = mp3.createReaderFor (stream, false))
            return reader;
    }

    // M4A and MPEG-4 files share one demuxer in FFmpeg; each attempt still starts afresh.
    for (const char* demuxer : { "m4a", "mp4" })
    {
        stream->setPosition (start);
        if (auto reader = FFmpegAudioReader::open (stream, demuxer))
            return reader.release();
    }

    stream->setPosition (start);
    if (auto reader = FFmpegAudioReader::open (stream, nullptr))
        return reader.release();

    if (deleteStreamIfOpeningFails)
        delete stream;
    return nullptr;
}
} // namespace kelvo::audio::detail
