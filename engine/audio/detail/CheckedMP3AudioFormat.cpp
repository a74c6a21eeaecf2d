/*
 * Decides whether a stream may go to JUCE's MP3 reader and hands it over only if two checks pass.
 * The first lets FFmpeg probe the start of the audio; the second walks from frame header to frame
 * header and, where that chain breaks, scans the remaining bytes. Both skip a leading ID3v2 tag
 * and put the stream back where it was, so they can run one after the other and the reader still
 * starts at the original position.
 */
#include "engine/audio/detail/CheckedMP3AudioFormat.h"

#include "engine/audio/detail/FFmpegAudioReader.h"

extern "C"
{
#include <libavformat/avformat.h>
}

#include <algorithm>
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
        // The read moves the stream and nothing here moves it back, so callers save the position
        // first and seek afterwards.
        unsigned char header[10] {};
        if (stream.read (header, 10) != 10 || std::memcmp (header, "ID3", 3) != 0)
            return 0;
        for (int i = 6; i < 10; ++i)
            if ((header[i] & 0x80) != 0)
                return 0;
        // The size is four groups of seven bits, which is why a set top bit above means no valid
        // tag. Size bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, so the result is 267, or 277 with a
        // footer.
        const auto size = ((juce::int64) header[6] << 21) | ((juce::int64) header[7] << 14)
                          | ((juce::int64) header[8] << 7) | (juce::int64) header[9];
        const bool hasFooter = (header[5] & 0x10) != 0;
        return 10 + size + (hasFooter ? 10 : 0);
    }

    struct FrameHeader
    {
        juce::uint32 bits;

        bool isSynced() const { return (bits >> 21) == 0x7ff; }
        int version() const { return (int) ((bits >> 19) & 3); } // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
        int layerBits() const { return (int) ((bits >> 17) & 3); } // 1 is layer III
        int bitrateIndex() const { return (int) ((bits >> 12) & 15); }
        int sampleRateIndex() const { return (int) ((bits >> 10) & 3); }

        /** What JUCE's reader may take for a layer III header (free-format rates included). */
        bool couldBeLayer3() const
        {
            // Refusing bit-rate index 15 and sample-rate index 3 also keeps the table lookups in
            // layer3Length() within bounds.
            return isSynced() && version() != 1 && layerBits() == 1 && bitrateIndex() != 15 && sampleRateIndex() != 3;
        }

        bool hasIntensityStereo() const
        {
            // Mode 1 is joint stereo. The extension's low bit means intensity stereo and its high
            // bit mid/side, so a frame with mid/side alone is not reported.
            const auto mode = (bits >> 6) & 3, modeExtension = (bits >> 4) & 3;
            return mode == 1 && (modeExtension & 1) != 0;
        }

        /** The frame's length in bytes, or 0 when it cannot be told from the header. */
        int layer3Length() const
        {
            static constexpr int mpeg1Rates[] = { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 };
            static constexpr int lowRates[] = { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 };
            static constexpr int sampleRates[] = { 44100, 48000, 32000 };
            if (! couldBeLayer3() || bitrateIndex() == 0)
                return 0;
            const bool mpeg1 = version() == 3;
            const int kbps = mpeg1 ? mpeg1Rates[bitrateIndex()] : lowRates[bitrateIndex()];
            const int sampleRate = sampleRates[sampleRateIndex()] >> (mpeg1 ? 0 : version() == 2 ? 1 : 2);
            // MPEG-1 at 128 kbps and 44100 Hz gives 144 * 128 * 1000 / 44100 = 417, or 418 with
            // the padding bit set. The lower versions carry half as many samples per frame, hence
            // 72.
            return (mpeg1 ? 144 : 72) * kbps * 1000 / sampleRate + (int) ((bits >> 9) & 1);
        }
    };

    FrameHeader headerAt (const unsigned char* bytes)
    {
        return { ((juce::uint32) bytes[0] << 24) | ((juce::uint32) bytes[1] << 16) | ((juce::uint32) bytes[2] << 8) | bytes[3] };
    }

    /** Whether any byte from the stream's position on starts what could be taken for a layer
        III header with intensity stereo. Reads to the end of the stream. */
    bool anyIntensityStereoHeaderFromHere (juce::InputStream& stream)
    {
        // The three extra bytes leave room for those carried over from the previous block.
        std::vector<unsigned char> buffer (64 * 1024 + 3);
        size_t kept = 0;
        for (;;)
        {
            const int read = stream.read (buffer.data() + kept, (int) (buffer.size() - kept));
            if (read <= 0)
                return false;
            const auto filled = kept + (size_t) read;
            for (size_t i = 0; i + 4 <= filled; ++i)
                if (const auto header = headerAt (buffer.data() + i); header.couldBeLayer3() && header.hasIntensityStereo())
                    return true;
            // A header starting in the last three bytes has not been tested yet, so they move to
            // the front and are completed by the next read. The ranges can overlap after a short
            // read, hence memmove.
            kept = std::min<size_t> (3, filled);
            std::memmove (buffer.data(), buffer.data() + filled - kept, kept);
        }
    }
} // namespace

bool mayMeetIntensityStereo (juce::InputStream& stream)
{
    const auto start = stream.getPosition();
    juce::int64 position = start + id3TagLength (stream);
    bool found = false;
    for (;;)
    {
        unsigned char bytes[4] {};
        stream.setPosition (position);
        if (stream.read (bytes, 4) != 4)
            break;
        const auto header = headerAt (bytes);
        const auto length = header.layer3Length();
        // The shortest length the tables can give is 24 bytes (8 kbps at 24000 Hz), so this
        // catches the 0 that stands for an unknown length, with which the walk would never
        // advance.
        if (length < 4)
        {
            // Past the frames that follow one another (a tag, damage, another layer or a
            // free-format rate) JUCE's reader searches for the next header wherever it lies.
            stream.setPosition (position);
            found = anyIntensityStereoHeaderFromHere (stream);
            break;
        }
        if (header.hasIntensityStereo())
        {
            found = true;
            break;
        }
        position += length;
    }
    stream.setPosition (start);
    return found;
}

bool looksLikeMp3 (juce::InputStream& stream)
{
    const auto start = stream.getPosition();
    const auto tag = id3TagLength (stream);
    stream.setPosition (start + tag);

    // FFmpeg's probe may read past the data it is given and requires zeroed padding there.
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
    // FFmpeg returns its best match among its formats, so a stream that resembles another format
    // more closely is refused even if it also scores as MP3.
    return format != nullptr && std::strcmp (format->name, "mp3") == 0 && score >= AVPROBE_SCORE_EXTENSION / 2;
}

juce::AudioFormatReader* CheckedMP3AudioFormat::createReaderFor (juce::InputStream* stream,
                                                                 bool deleteStreamIfOpeningFails)
{
    // The order matters: null is ruled out before the stream is dereferenced, and the probe's
    // bounded read spares most other files the walk through the whole stream.
    if (stream != nullptr && looksLikeMp3 (*stream) && ! mayMeetIntensityStereo (*stream))
        return juce::MP3AudioFormat::createReaderFor (stream, deleteStreamIfOpeningFails);

    // Without the flag the caller keeps the stream, which CoreAudioCompressedFormat relies on to
    // try its other readers on it.
    if (deleteStreamIfOpeningFails)
        delete stream;
    return nullptr;
}
} // namespace kelvo::audio::detail
