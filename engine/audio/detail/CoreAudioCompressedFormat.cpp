#include "engine/audio/detail/CoreAudioCompressedFormat.h"

#include "engine/audio/detail/FFmpegAudioReader.h"

#include <cstring>

namespace kelvo::audio::detail
{
namespace
{
    /** Whether the stream begins with the "ftyp" box of an ISO base media (MPEG-4) file. */
    bool startsLikeMpegFour (juce::InputStream& stream)
    {
        char header[8] {};
        return stream.read (header, (int) sizeof (header)) == (int) sizeof (header)
               && std::memcmp (header + 4, "ftyp", 4) == 0;
    }
} // namespace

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

    // The MP3 attempt. JUCE's MP3 reader finds frame headers in almost any data, MPEG-4 files
    // among them, which the system's MP3 reader refuses: it is not offered a stream that
    // begins like an MPEG-4 file.
    if (! startsLikeMpegFour (*stream))
    {
        stream->setPosition (start);
        juce::MP3AudioFormat mp3;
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
