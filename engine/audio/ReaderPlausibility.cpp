/*
 * Judges audio files by their headers, so that a false one is caught before memory or loops are
 * sized from it. There are two stages: problemWithChunks() walks the raw chunks of a WAV or AIFF
 * stream, and admit() takes an opened reader, refuses it if problemWith() objects, and otherwise
 * cuts its length to what lengthLimit() allows for the size of its source. Problems travel as
 * text, where an empty string means that none was found. readCameUpShort() comes later and judges
 * what a read delivered. Nothing is kept between calls.
 */
#include "engine/audio/ReaderPlausibility.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

namespace kelvo::audio
{
namespace
{
    // Matches the names JUCE gives its own WAV and AIFF formats. A reader with another name gets
    // the looser ceiling per compressed byte in lengthLimit().
    bool isUncompressed (const juce::AudioFormatReader& reader)
    {
        const auto& name = reader.getFormatName();
        return name == "WAV file" || name == "AIFF file";
    }

    juce::int64 sourceSize (const juce::AudioFormatReader& reader)
    {
        // A mapped reader takes its samples from the mapped file and not from `input`, so the file
        // is asked for its size. Without a stream either, -1 stands for unknown and lengthLimit()
        // leaves the length as it is.
        if (const auto* mapped = dynamic_cast<const juce::MemoryMappedAudioFormatReader*> (&reader))
            return mapped->getFile().getSize();
        return reader.input != nullptr ? reader.input->getTotalLength() : -1;
    }

    using ChunkName = std::array<char, 4>;

    /** Reads chunk headers at absolute positions of a stream of known length. */
    class ChunkWalk
    {
    public:
        explicit ChunkWalk (juce::InputStream& in) : input (in), start (in.getPosition()), total (in.getTotalLength()) {}
        // Runs on every way out of the walk, early returns included, so the caller can hand the
        // same stream on to a reader.
        ~ChunkWalk() { input.setPosition (start); }

        juce::int64 begin() const { return start; }
        juce::int64 end() const { return total; }

        // The range is tested against the stream's length before the seek, so a position computed
        // from a false chunk size gives false. With a total of 100, four bytes at 96 pass and four
        // at 97 do not.
        bool read (juce::int64 position, void* destination, int numBytes)
        {
            return position >= 0 && position + numBytes <= total && input.setPosition (position)
                   && input.read (destination, numBytes) == numBytes;
        }

        std::optional<ChunkName> name (juce::int64 position)
        {
            ChunkName bytes {};
            return read (position, bytes.data(), 4) ? std::optional<ChunkName> (bytes) : std::nullopt;
        }

        std::optional<juce::uint32> uint32 (juce::int64 position, bool bigEndian)
        {
            unsigned char bytes[4] {};
            if (! read (position, bytes, 4))
                return std::nullopt;
            return bigEndian ? juce::ByteOrder::bigEndianInt (bytes) : juce::ByteOrder::littleEndianInt (bytes);
        }

        std::optional<juce::uint64> uint64LittleEndian (juce::int64 position)
        {
            unsigned char bytes[8] {};
            if (! read (position, bytes, 8))
                return std::nullopt;
            return juce::ByteOrder::littleEndianInt64 (bytes);
        }

        std::optional<juce::uint16> uint16BigEndian (juce::int64 position)
        {
            unsigned char bytes[2] {};
            if (! read (position, bytes, 2))
                return std::nullopt;
            return juce::ByteOrder::bigEndianShort (bytes);
        }

    private:
        juce::InputStream& input;
        const juce::int64 start;
        const juce::int64 total;
    };

    bool is (const ChunkName& name, const char* text) { return std::memcmp (name.data(), text, 4) == 0; }

    juce::String textOf (const ChunkName& name) { return juce::String (name.data(), 4); }

    juce::String claimsTooMuch (const ChunkName& name, juce::uint64 claimed, juce::int64 held)
    {
        return "implausible \"" + textOf (name) + "\" chunk of " + juce::String ((juce::int64) claimed)
               + " bytes with " + juce::String (std::max<juce::int64> (held, 0)) + " left in the file";
    }

    juce::String problemWithWavChunks (ChunkWalk& walk, bool isRF64, juce::uint32 riffSize)
    {
        const auto riffBody = walk.begin() + 8;
        // Sizes count from byte 8 of the stream, and the first chunk follows the form type at byte
        // 12. A riffSize of 1036 therefore puts the end at 8 + 1036 = 1044.
        auto position = riffBody + 4;
        juce::int64 end = riffBody + riffSize;
        juce::int64 rf64DataLength = 0;

        if (isRF64)
        {
            // The sizes of an RF64 file are in its "ds64" chunk; without one JUCE reads no chunk.
            const auto first = walk.name (position);
            // With the chunk at byte 12, its length is at 16, the 64-bit RIFF size at 20 and the
            // 64-bit data length at 28.
            const auto length = walk.uint32 (position + 4, false);
            const auto riffSize64 = walk.uint64LittleEndian (position + 8);
            const auto dataLength = walk.uint64LittleEndian (position + 16);
            if (! first || ! is (*first, "ds64") || ! length || *length < 28 || ! riffSize64 || ! dataLength)
                return {};
            // Bounding the size by the stream's length before the cast keeps it from turning
            // negative or overflowing the sum.
            end = riffBody + (juce::int64) std::min<juce::uint64> (*riffSize64, (juce::uint64) walk.end());
            rf64DataLength = (juce::int64) *dataLength;
            position += 8 + *length + (*length & 1);
        }

        // Both bounds are needed: the header may claim an end beyond the stream, or one before it
        // with other bytes following.
        while (position < end && position < walk.end())
        {
            const auto name = walk.name (position);
            const auto length = walk.uint32 (position + 4, false);
            if (! name || ! length)
                return {};

            const auto body = position + 8;
            const auto held = walk.end() - body;
            // Chunks start on even offsets, so an odd length has a pad byte that it does not
            // count: a length of 7 moves the walk on by 8 + 7 + 1 = 16 bytes. The sum is 64-bit,
            // so a length near 4 GB does not wrap.
            juce::int64 chunkEnd = body + *length + (*length & 1);

            if (is (*name, "fmt "))
            {
                // JUCE names the channels of a WAVE_FORMAT_EXTENSIBLE file it cannot place by
                // counting on from its first discrete channel type, past the last one there is
                // (undefined behaviour) beyond 127 channels.
                unsigned char channels[2] {};
                // The channel count sits behind the two-byte format tag. If it cannot be read, no
                // problem is reported here and the walk goes on.
                if (walk.read (body + 2, channels, 2) && juce::ByteOrder::littleEndianShort (channels) > ReaderPlausibility::maxChannels)
                    return "implausible channel count " + juce::String (juce::ByteOrder::littleEndianShort (channels));
            }
            else if (is (*name, "data"))
            {
                // The 32-bit size in an RF64 data chunk is normally a placeholder, so the length
                // from "ds64" replaces it. Taking the smaller of that and the stream's length
                // keeps the sum from overflowing.
                if (isRF64 && rf64DataLength > 0)
                    chunkEnd = body + std::min (rf64DataLength, walk.end()) + (rf64DataLength & 1);
            }
            else if (is (*name, "bext") || is (*name, "smpl") || is (*name, "inst") || is (*name, "INST") || is (*name, "cue "))
            {
                if ((juce::int64) *length > held)
                    return claimsTooMuch (*name, *length, held);
            }
            else if (is (*name, "LIST"))
            {
                const auto listType = walk.name (body);
                // A list of another type that runs past the end is no problem: it moves position
                // beyond the stream and so ends the walk.
                if ((juce::int64) *length > held && listType && is (*listType, "adtl"))
                    return claimsTooMuch (*name, *length, held);
            }
            else if (*length == 0 && ! is (*name, "axml") && ! is (*name, "iXML")
                     && ! is (*name, "acid") && ! is (*name, "Trkn"))
            {
                return {}; // JUCE stops at an empty chunk it does not know
            }

            // chunkEnd is never before body, so each pass moves on by at least the 8 header bytes
            // and the loop ends even on empty chunks.
            position = chunkEnd;
        }
        return {};
    }

    juce::String problemWithAiffChunks (ChunkWalk& walk, juce::int32 formSize)
    {
        // formSize is signed: a stated size of 2^31 or more arrives negative, the end falls before
        // the first chunk, and no chunk is judged.
        const auto end = walk.begin() + 8 + formSize;
        auto position = walk.begin() + 12;
        // An unknown chunk ends the walk only once all three have been seen, in whatever order. A
        // stream without "FVER" is walked on past its unknown chunks.
        bool gotVersion = false, gotData = false, gotType = false;

        while (position < end)
        {
            const auto name = walk.name (position);
            const auto length = walk.uint32 (position + 4, true);
            if (! name || ! length)
                return {};

            const auto body = position + 8;
            const auto held = walk.end() - body;
            const juce::int64 chunkEnd = body + *length;

            if (is (*name, "MARK") || is (*name, "COMT"))
            {
                // Each marker or comment takes at least 8 bytes after the count.
                if (const auto count = walk.uint16BigEndian (body); count && 2 + 8 * (juce::int64) *count > held)
                    return "implausible \"" + textOf (*name) + "\" chunk of " + juce::String (*count)
                           + " entries with " + juce::String (std::max<juce::int64> (held, 0)) + " bytes left in the file";
            }
            else if (is (*name, "INST"))
            {
                if ((juce::int64) *length > held)
                    return claimsTooMuch (*name, *length, held);
            }
            else if (is (*name, "FVER"))
            {
                gotVersion = true;
                if (const auto version = walk.uint32 (body, true); ! version || (*version != 0 && *version != 0xa2805140))
                    return {}; // JUCE reads no further
            }
            else if (is (*name, "COMM"))
            {
                gotType = true;
            }
            else if (is (*name, "SSND"))
            {
                gotData = true;
            }
            else if (! is (*name, "basc") && ! is (*name, "cate") && (gotVersion && gotData && gotType))
            {
                return {}; // JUCE stops at the first unknown chunk after the ones it needs
            }

            // Tested before padding is added, so a last chunk of odd length without its pad byte
            // still counts as whole.
            if (chunkEnd > walk.end())
                return {};
            // Here the position is rounded up to an even one: a chunk ending at 25 is followed by
            // one at 26.
            position = chunkEnd + (chunkEnd & 1);
        }
        return {};
    }
} // namespace

juce::String ReaderPlausibility::problemWithChunks (juce::InputStream& input)
{
    // Without a known length there is nothing to hold the chunk sizes against, so the stream
    // passes unjudged.
    if (input.getTotalLength() < 0)
        return {};

    ChunkWalk walk (input);
    const auto form = walk.name (walk.begin());
    const auto formType = walk.name (walk.begin() + 8);
    if (! form || ! formType)
        return {};

    // The size lies between the two names just read, within the stream's length, which is why the
    // optional is used untested.
    if ((is (*form, "RIFF") || is (*form, "RF64")) && is (*formType, "WAVE"))
        return problemWithWavChunks (walk, is (*form, "RF64"), *walk.uint32 (walk.begin() + 4, false));

    if (is (*form, "FORM") && (is (*formType, "AIFF") || is (*formType, "AIFC")))
        return problemWithAiffChunks (walk, (juce::int32) *walk.uint32 (walk.begin() + 4, true));

    return {};
}

juce::String ReaderPlausibility::problemWith (const juce::AudioFormatReader& reader)
{
    if (reader.numChannels == 0 || reader.numChannels > maxChannels)
        return "implausible channel count " + juce::String (reader.numChannels);

    const auto bits = reader.bitsPerSample;
    // 64-bit samples pass only as floating point. The widest frame is thus 64 channels * 8 bytes =
    // 512 bytes.
    if (! ((bits >= 8 && bits <= 32) || (reader.usesFloatingPointData && bits == 64)))
        return "implausible bits per sample " + juce::String (bits);

    const auto rate = reader.sampleRate;
    // The finite test is needed for NaN, which compares false with both limits and would pass
    // them.
    if (! std::isfinite (rate) || rate < minSampleRate || rate > maxSampleRate)
        return "implausible sample rate " + juce::String (rate);

    // At 48000 Hz the limit is 86400 * 48000 = 4147200000 frames. The rate has to be checked
    // before it is used here.
    if (reader.lengthInSamples < 0 || (double) reader.lengthInSamples > longestSeconds * rate)
        return "implausible length " + juce::String (reader.lengthInSamples);

    return {};
}

juce::int64 ReaderPlausibility::lengthLimit (const juce::AudioFormatReader& reader, juce::int64 sourceBytes)
{
    if (sourceBytes < 0)
        return reader.lengthInSamples;

    if (isUncompressed (reader))
    {
        // Bits are rounded up to whole bytes: 12 bits take 2. For 24-bit stereo a frame is 3 * 2 =
        // 6 bytes, so 6000 bytes hold at most 1000 frames. The source's bytes include its headers,
        // which leaves the limit slightly high.
        const auto bytesPerFrame = (juce::int64) ((reader.bitsPerSample + 7) / 8) * (juce::int64) reader.numChannels;
        return bytesPerFrame > 0 ? sourceBytes / bytesPerFrame : 0;
    }
    return sourceBytes * maxFramesPerCompressedByte;
}

std::unique_ptr<juce::AudioFormatReader> ReaderPlausibility::admit (std::unique_ptr<juce::AudioFormatReader> reader)
{
    // A null reader gives null, so the result of a failed open can be passed straight in. A
    // refused reader is destroyed on return.
    if (reader == nullptr || problemWith (*reader).isNotEmpty())
        return nullptr;

    // The minimum can only shorten the reader. problemWith() has run by now, so the frame size
    // used for the limit is within bounds.
    reader->lengthInSamples = std::min (reader->lengthInSamples, lengthLimit (*reader, sourceSize (*reader)));
    return reader;
}

bool ReaderPlausibility::readCameUpShort (const juce::AudioFormatReader& reader, bool readSucceeded,
                                          const float* const* channels, int numChannels, int numSamples)
{
    if (! readSucceeded)
        return true;
    // Silence from a stream with bytes left is taken as real audio. A reader without a stream,
    // such as a mapped one, is judged by readSucceeded alone.
    if (reader.input == nullptr || ! reader.input->isExhausted())
        return false;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        // Minimum and maximum are both zero only if every sample is, so one other sample in one
        // channel shows that the read delivered audio. Each of the numChannels pointers must hold
        // numSamples values.
        const auto range = juce::FloatVectorOperations::findMinAndMax (channels[channel], numSamples);
        if (range.getStart() != 0.0f || range.getEnd() != 0.0f)
            return false;
    }
    return true;
}
} // namespace kelvo::audio
