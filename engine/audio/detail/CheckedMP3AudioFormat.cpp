#include "engine/audio/detail/CheckedMP3AudioFormat.h"

#include "engine/audio/detail/FFmpegAudioReader.h"

extern "C"
{
#include <libavformat/avformat.h>
}

#include <cstring>
#include <vector>

namespace kelvo::audio::detail
{
namespace
{
    constexpr int probeSize = 64 * 1024;

    /** The length of an ID3v2 tag at the stream's position (header and footer included), or 0. */
    juce::int64 id3TagLength (juce::InputStream& stream)
    {
        unsigned char header[10] {};
        if (stream.read (header, 10) != 10 || std::memcmp (header, "ID3", 3) != 0)
            return 0;
        for (int i = 6; i < 10; ++i)
            if ((header[i] & 0x80) != 0)
                return 0;
        const auto size = ((juce::int64) header[6] << 21) | ((juce::int64) header[7] << 14)
                          | ((juce::int64) header[8] << 7) | (juce::int64) header[9];
        const bool hasFooter = (header[5] & 0x10) != 0;
        return 10 + size + (hasFooter ? 10 : 0);
    }
} // namespace

bool looksLikeMp3 (juce::InputStream& stream)
{
    const auto start = stream.getPosition();
    const auto tag = id3TagLength (stream);
    stream.setPosition (start + tag);

    std::vector<unsigned char> buffer ((size_t) probeSize + AVPROBE_PADDING_SIZE, 0);
    const int read = stream.read (buffer.data(), probeSize);
    stream.setPosition (start);
    if (read <= 0)
        return false;

    silenceFFmpegLog();
    AVProbeData probe {};
    probe.filename = "";
    probe.buf = buffer.data();
    probe.buf_size = read;
    int score = 0;
    const auto* format = av_probe_input_format3 (&probe, 1, &score);
    return format != nullptr && std::strcmp (format->name, "mp3") == 0 && score >= AVPROBE_SCORE_EXTENSION / 2;
}

juce::AudioFormatReader* CheckedMP3AudioFormat::createReaderFor (juce::InputStream* stream,
                                                                 bool deleteStreamIfOpeningFails)
{
    if (stream != nullptr && looksLikeMp3 (*stream))
        return juce::MP3AudioFormat::createReaderFor (stream, deleteStreamIfOpeningFails);

    if (deleteStreamIfOpeningFails)
        delete stream;
    return nullptr;
}
} // namespace kelvo::audio::detail
