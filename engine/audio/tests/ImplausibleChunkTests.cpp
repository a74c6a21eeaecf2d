/*
 * Builds small WAV, RF64 and AIFF files in memory and checks which of them are refused for what
 * their chunks state. Two tables feed the tests: lying files, each with the start of the refusal
 * expected, and files that must still open. The first test runs both tables through the chunk
 * check on a memory stream. The fixture tests then write the files to disk and open them through
 * details, pool and thumbnail, the lying ones under a time and a memory limit. The builders write
 * every header by hand, so a change to one field often needs the sizes around it changed too.
 */
#include "engine/audio/AudioFileDetails.h"
#include "engine/audio/BookmarkStore.h"
#include "engine/audio/FileCachePool.h"
#include "engine/audio/FormatManager.h"
#include "engine/audio/ReaderPlausibility.h"
#include "engine/audio/WaveformThumbnail.h"
#include "engine/audio/tests/RefusedFileFixture.h"
#include "engine/core/Log.h"
#include "engine/testing/AllocationCeiling.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/TempFolder.h"
#include "engine/testing/Watchdog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kelvo::audio
{
namespace
{
    namespace fixtures = testing::audiofixtures;
    using namespace std::chrono_literals;

    // 64 MiB, or 67,108,864 bytes: far more than these files of a few kilobytes need, far less
    // than the gigabytes some of them claim.
    constexpr std::size_t memoryLimit = 64 << 20;
    constexpr juce::uint32 fourGigabytes = 0xffffffffu;

    // Writes the low `bytes` bytes of value, highest first, as AIFF stores its numbers: 1000 in 4
    // bytes becomes 00 00 03 e8. The WAV builders use the stream's own little-endian writeInt and
    // writeShort instead.
    void writeBigEndian (juce::MemoryOutputStream& out, juce::uint64 value, int bytes)
    {
        for (int i = bytes; --i >= 0;)
            out.writeByte ((char) ((value >> (8 * i)) & 0xff));
    }

    /** A chunk's header as it stands in the file, its stated length apart from the bytes given. */
    struct Chunk
    {
        // Must hold at least four characters, since the builders copy exactly four: hence the
        // space in "cue ".
        const char* name;
        // Goes into the file unchecked against the body, which is how a case lies about its
        // length.
        juce::uint32 statedLength;
        juce::MemoryBlock body;
    };

    // Gives a chunk the length it really has. Braced initialisers run left to right, so the size
    // is read before the body is moved away.
    Chunk honest (const char* name, juce::MemoryBlock body)
    {
        return { name, (juce::uint32) body.getSize(), std::move (body) };
    }

    // Lets a chunk body be written inline with stream calls. The result is a copy, so it outlives
    // the local stream.
    juce::MemoryBlock bytesOf (std::function<void (juce::MemoryOutputStream&)> write)
    {
        juce::MemoryOutputStream out;
        write (out);
        return out.getMemoryBlock();
    }

    /** A 16-bit stereo WAV of 1000 frames of a ramp; `extra` follows the data chunk.
        `riffSizeLess` shortens the RIFF size, putting the last chunks outside it. */
    juce::MemoryBlock wavWith (const std::vector<Chunk>& extra, juce::uint32 riffSizeLess = 0)
    {
        // Holds all that follows the RIFF size field, "WAVE" included, so that its size is the
        // very number the field needs.
        juce::MemoryOutputStream body;
        body.write ("WAVEfmt ", 8);
        body.writeInt (16);
        body.writeShort (1);
        // Two channels of 16 bits make the 4-byte frame from which the byte rate and the block
        // size below follow.
        body.writeShort (2);
        body.writeInt (44100);
        body.writeInt (44100 * 4);
        body.writeShort (4);
        body.writeShort (16);
        body.write ("data", 4);
        // 1000 frames of 4 bytes, matching the 2000 samples the loop writes.
        body.writeInt (4000);
        // The last sample is 1999 * 16 = 31984, which still fits 16 bits, so the ramp never wraps
        // and peaks near full scale.
        for (int i = 0; i < 2000; ++i)
            body.writeShort ((short) (i * 16));
        for (const auto& chunk : extra)
        {
            // The next chunk starts after the body really given, not after the stated length. A
            // reader that trusts a false length therefore lands somewhere else.
            body.write (chunk.name, 4);
            body.writeInt ((int) chunk.statedLength);
            body.write (chunk.body.getData(), chunk.body.getSize());
            // RIFF chunks start at even offsets, so an odd body, such as the 7 bytes of "inst",
            // gets a pad byte that its length doesn't count.
            if ((chunk.body.getSize() & 1) != 0)
                body.writeByte (0);
        }
        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        // With a 48-byte extra chunk (8 of header, 40 of body) and riffSizeLess 48, the body is
        // 4084 bytes and the size written is 4036, which ends right after the sound data.
        out.writeInt ((int) (body.getDataSize() - riffSizeLess));
        out << body.getMemoryBlock();
        return out.getMemoryBlock();
    }

    /** A WAVE_FORMAT_EXTENSIBLE WAV of `frames` frames of a ramp in `channels` 16-bit channels
        without speaker positions. */
    juce::MemoryBlock extensibleWavOf (int channels, int frames)
    {
        // Two bytes a sample: 1790 channels and one frame give 3580 bytes, so the sound data is
        // honest and the channel count alone is out of range.
        const int dataBytes = 2 * channels * frames;
        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        // "WAVE", the fmt header and its 40 bytes, the data header, then the samples.
        out.writeInt (4 + 8 + 40 + 8 + dataBytes);
        out.write ("WAVEfmt ", 8);
        out.writeInt (40);
        out.writeShort ((short) 0xfffe);
        out.writeShort ((short) channels);
        out.writeInt (44100);
        out.writeInt (44100 * 2 * channels);
        out.writeShort ((short) (2 * channels));
        out.writeShort (16);
        // The size of the extension that follows: valid bits (2), speaker mask (4) and sub-format
        // GUID (16).
        out.writeShort (22);
        out.writeShort (16);
        out.writeInt (0); // no speaker positions
        out.writeInt (1); // the PCM sub-format's GUID
        out.writeShort (0);
        out.writeShort (0x10);
        // The length is passed because the bytes include zeros, at which a C string would end.
        out.write ("\x80\x00\x00\xaa\x00\x38\x9b\x71", 8);
        out.write ("data", 4);
        out.writeInt (dataBytes);
        for (int i = 0; i < channels * frames; ++i)
            out.writeShort ((short) (i * 16));
        return out.getMemoryBlock();
    }

    /** An RF64 WAV of the same audio with a ds64 chunk, then `extra`. */
    juce::MemoryBlock rf64With (const Chunk& extra)
    {
        // Reuses the plain WAV and replaces only its first 12 bytes, so both kinds of file carry
        // the same fmt, data and extra chunks.
        const auto riff = wavWith ({ extra });
        juce::MemoryOutputStream out;
        out.write ("RF64", 4);
        // All ones in the 32-bit size field tells an RF64 reader to take the size from ds64.
        out.writeInt (-1);
        out.write ("WAVEds64", 8);
        out.writeInt (28);
        // The ds64 chunk adds 36 bytes (8 of header, 28 of body). The 8 taken off are the file's
        // first two fields, which a RIFF size leaves out.
        out.writeInt64 ((juce::int64) riff.getSize() + 36 - 8);
        out.writeInt64 (4000);
        out.writeInt64 (1000);
        out.writeInt (0);
        // Skips "RIFF", the size and "WAVE", which were written above in their RF64 form.
        out.write (static_cast<const char*> (riff.getData()) + 12, riff.getSize() - 12);
        return out.getMemoryBlock();
    }

    /** A 16-bit stereo AIFF of 1000 frames of a ramp; `extra` follows the sound data. */
    juce::MemoryBlock aiffWith (const std::vector<Chunk>& extra)
    {
        juce::MemoryOutputStream body;
        body.write ("AIFFCOMM", 8);
        // 18 bytes: channels (2), frames (4), bits (2) and the 10-byte rate, which is split over
        // the last two writes.
        writeBigEndian (body, 18, 4);
        writeBigEndian (body, 2, 2);
        writeBigEndian (body, 1000, 4);
        writeBigEndian (body, 16, 2);
        writeBigEndian (body, 0x400EAC44, 4); // 44100 as an 80-bit float
        writeBigEndian (body, 0, 6);
        body.write ("SSND", 4);
        // The chunk's length counts the 8 bytes of offset and block size as well as the 4000 of
        // sound.
        writeBigEndian (body, 8 + 4000, 4);
        writeBigEndian (body, 0, 8);
        for (int i = 0; i < 2000; ++i)
            writeBigEndian (body, (juce::uint64) (i * 16), 2);
        for (const auto& chunk : extra)
        {
            body.write (chunk.name, 4);
            writeBigEndian (body, chunk.statedLength, 4);
            body.write (chunk.body.getData(), chunk.body.getSize());
            // AIFF pads odd chunks to even offsets too, and again the stated length leaves the pad
            // byte out.
            if ((chunk.body.getSize() & 1) != 0)
                body.writeByte (0);
        }
        juce::MemoryOutputStream out;
        out.write ("FORM", 4);
        writeBigEndian (out, body.getDataSize(), 4);
        out << body.getMemoryBlock();
        return out.getMemoryBlock();
    }

    /** An AIFF marker or comment count followed by `bytes` bytes of entries. */
    juce::MemoryBlock countedEntries (int count, int bytes)
    {
        // countedEntries (65535, 8) gives 10 bytes, two of count and eight of entries. A COMT
        // chunk stating 10 bytes is thus truthful about its length and lies only in its count.
        return bytesOf ([&] (auto& out) {
            writeBigEndian (out, (juce::uint64) count, 2);
            for (int i = 0; i < bytes; ++i)
                out.writeByte (1);
        });
    }

    // The true flag clears the new memory, so the files come out the same on every run.
    juce::MemoryBlock zeros (int bytes)
    {
        juce::MemoryBlock block;
        block.setSize ((size_t) bytes, true);
        return block;
    }

    struct ChunkCase
    {
        // Serves as the file name on disk as well as the label in failures, so the extension must
        // fit the contents.
        const char* name;
        juce::MemoryBlock bytes;
        const char* problem; // the start of the refusal, or empty for a file that opens
    };

    /** Files whose metadata chunks JUCE's readers would size an allocation or a loop from. */
    std::vector<ChunkCase> lyingChunks()
    {
        // 20 bytes in all. The label's length of 8 covers its id (4) and "cue" with the
        // terminating zero that the 4-byte write takes along. The case below states 1 << 20 bytes
        // for them.
        const auto adtl = bytesOf ([] (auto& out) { out.write ("adtllabl", 8); out.writeInt (8); out.writeInt (1); out.write ("cue", 4); });
        return {
            { "bext-claims-1.6-GB.wav", wavWith ({ { "bext", 0x61746164, zeros (40) } }), "implausible \"bext\" chunk of 1635017060 bytes" },
            { "smpl-claims-4-GB.wav", wavWith ({ { "smpl", fourGigabytes, zeros (36) } }), "implausible \"smpl\" chunk" },
            { "inst-claims-4-GB.wav", wavWith ({ { "inst", fourGigabytes, zeros (7) } }), "implausible \"inst\" chunk" },
            { "cue-claims-4-GB.wav", wavWith ({ { "cue ", fourGigabytes, zeros (28) } }), "implausible \"cue \" chunk" },
            { "list-adtl-runs-past-the-end.wav", wavWith ({ { "LIST", 1 << 20, adtl } }), "implausible \"LIST\" chunk" },
            { "rf64-bext-claims-4-GB.wav", rf64With ({ "bext", fourGigabytes, zeros (40) }), "implausible \"bext\" chunk" },
            { "extensible-1790-channels.wav", extensibleWavOf (1790, 1), "implausible channel count 1790" },
            { "mark-65535-markers-in-8-bytes.aiff", aiffWith ({ { "MARK", fourGigabytes, countedEntries (65535, 8) } }),
              "implausible \"MARK\" chunk of 65535 entries" },
            { "comt-65535-comments-in-8-bytes.aiff", aiffWith ({ { "COMT", 10, countedEntries (65535, 8) } }),
              "implausible \"COMT\" chunk of 65535 entries" },
            { "inst-claims-4-GB.aiff", aiffWith ({ { "INST", fourGigabytes, zeros (20) } }), "implausible \"INST\" chunk" },
        };
    }

    /** The same shapes told honestly, and lies JUCE never reads: they open as before. */
    std::vector<ChunkCase> honestChunks()
    {
        // The same 20 bytes as in the lying list, here wrapped by honest() so that the LIST length
        // is true.
        const auto adtl = bytesOf ([] (auto& out) { out.write ("adtllabl", 8); out.writeInt (8); out.writeInt (1); out.write ("cue", 4); });
        // One marker: count, id 1, position 500, then a name with its length byte in front. That
        // is 2 + 2 + 4 + 1 + 3 = 12 bytes.
        const auto marker = bytesOf ([] (auto& out) { writeBigEndian (out, 1, 2); writeBigEndian (out, 1, 2); writeBigEndian (out, 500, 4); out.writeByte (3); out.write ("cue", 3); });
        // One comment: count, time stamp, marker id, text length and the text. That is 2 + 4 + 2 +
        // 2 + 4 = 14 bytes.
        const auto comment = bytesOf ([] (auto& out) { writeBigEndian (out, 1, 2); writeBigEndian (out, 0, 4); writeBigEndian (out, 0, 2); writeBigEndian (out, 4, 2); out.write ("note", 4); });
        return {
            { "bext-602-bytes.wav", wavWith ({ honest ("bext", zeros (602)) }), "" },
            { "smpl-cue-list.wav", wavWith ({ honest ("smpl", zeros (36)), honest ("cue ", zeros (28)), honest ("LIST", adtl) }), "" },
            { "bext-lie-past-the-riff-end.wav", wavWith ({ { "bext", fourGigabytes, zeros (40) } }, 48), "" },
            { "rf64-bext-602-bytes.wav", rf64With (honest ("bext", zeros (602))), "" },
            { "extensible-stereo.wav", extensibleWavOf (2, 1000), "" },
            { "mark-comt-inst.aiff", aiffWith ({ honest ("MARK", marker), honest ("COMT", comment), honest ("INST", zeros (20)) }), "" },
        };
    }
} // namespace

class ImplausibleChunkTest : public RefusedFileFixture
{
protected:
    juce::File write (const ChunkCase& c) { return writeFile (c.name, c.bytes); }
};

TEST (ReaderPlausibility, ChunkCheckNamesTheLyingChunkAndPutsTheStreamBack)
{
    // Both tables share the loop. For the honest files the prefix is empty and startsWith() holds
    // for any text, so the isEmpty() comparison is what tests them.
    for (const auto& cases : { lyingChunks(), honestChunks() })
    {
        for (const auto& c : cases)
        {
            // The false flag makes the stream read c.bytes in place, without a copy.
            juce::MemoryInputStream stream (c.bytes, false);
            stream.setPosition (0);
            EXPECT_TRUE (ReaderPlausibility::problemWithChunks (stream).startsWith (c.problem)) << c.name << ": " << ReaderPlausibility::problemWithChunks (stream);
            EXPECT_EQ (ReaderPlausibility::problemWithChunks (stream).isEmpty(), juce::String (c.problem).isEmpty()) << c.name;
            // The position matters because a format's reader must afterwards find the stream where
            // the caller had it.
            EXPECT_EQ (stream.getPosition(), 0) << c.name;
        }
    }

    // Not a WAV or an AIFF, or too short to be one: not this check's to judge.
    using namespace std::string_literals;
    // The s suffix keeps the full length of texts with zeros inside; a plain C string would end at
    // the first one.
    for (const auto& text : { ""s, "RIFF"s, "fLaC and more bytes"s, "FORM\x80\0\0\0AIFFMARK\xff\xff\xff\xff\xff\xff"s })
    {
        juce::MemoryInputStream stream (text.data(), text.size(), false);
        EXPECT_TRUE (ReaderPlausibility::problemWithChunks (stream).isEmpty()) << text;
    }
}

// Each file is refused wherever it is opened, at once and without the memory its chunks claim,
// with the usual error line, and stays as it was.
TEST_F (ImplausibleChunkTest, LyingMetadataChunksAreRefusedByEveryEntryPoint)
{
    for (const auto& c : lyingChunks())
    {
        SCOPED_TRACE (c.name);
        const auto file = write (c);
        // Drops what earlier files logged, so that the comparison below sees this file's lines
        // alone.
        errors.clear();
        // Set up after the file is written, so that neither limit covers building it. Both last
        // until the end of this pass through the loop.
        const testing::Watchdog watchdog (c.name, 2s);
        const testing::AllocationCeiling ceiling (memoryLimit);

        EXPECT_FALSE (readDetails (File (juce::URL (file)), formats).has_value());
        // Compares the whole text, so a second error line would fail it too. It stands before the
        // other entry points so that nothing they log gets in.
        EXPECT_EQ (errors.joinIntoString ("\n"), ":: Engine: ERROR: Cannot create reader for " + file.getFullPathName());
        EXPECT_EQ (pool.addFile (File (juce::URL (file))), nullptr);
        // Asks every format, not just the one that fits the extension, since any of them could map
        // the file. The unique_ptr frees a reader that should not have been made.
        for (auto* format : formats)
            EXPECT_EQ (std::unique_ptr<juce::AudioFormatReader> (format->createMemoryMappedReader (file)), nullptr) << format->getFormatName();
        {
            WaveformThumbnail thumbnail (formats, pool.getThumbnailCache(), true);
            EXPECT_FALSE (thumbnail.setSource (new juce::FileInputSource (file)));
        }

        EXPECT_FALSE (ceiling.wasHit()) << ceiling.largestRefused();
        // A second measure beside wasHit(): many small allocations may add up without a single
        // huge one.
        EXPECT_LT (ceiling.residentGrowth(), memoryLimit);
        juce::MemoryBlock after;
        file.loadFileAsData (after);
        // Byte for byte the same, so no entry point repaired, cut or rewrote the file it refused.
        EXPECT_EQ (after, c.bytes);
    }
}

TEST_F (ImplausibleChunkTest, HonestMetadataChunksOpenAsBefore)
{
    for (const auto& c : honestChunks())
    {
        SCOPED_TRACE (c.name);
        const auto file = write (c);
        const auto details = readDetails (File (juce::URL (file)), formats);
        ASSERT_TRUE (details.has_value());
        // Both WAV builders and the AIFF builder put 1000 stereo frames in these cases, so one
        // pair of numbers serves them all.
        EXPECT_EQ (details->lengthInSamples, 1000);
        EXPECT_EQ (details->numChannels, 2u);

        const auto cache = pool.addFile (File (juce::URL (file)));
        ASSERT_NE (cache, nullptr);
        auto view = cache->createView (true, { 0, 1000 });
        juce::AudioBuffer<float> buffer (2, 1000);
        view->readRangeFromSource ({ 0, 1000 }, buffer, 0);
        // The ramp peaks at 31984 / 32768, about 0.98, so this tells the real sound from silence.
        EXPECT_GT (buffer.getMagnitude (0, 1000), 0.4f);
    }
    // Nothing clears the errors between files, so this one check covers the whole table.
    EXPECT_TRUE (errors.isEmpty()) << errors.joinIntoString ("\n");
}
} // namespace kelvo::audio
