/*
 * Checks that headers claiming impossible formats or lengths are refused, that lengths beyond what
 * a file's bytes can hold are cut down, and that good files open unchanged. Plain tests drive the
 * plausibility rules with a reader whose header fields are set by hand. The fixture tests write
 * real files, open them with JUCE's own reader or through the engine's entry points, and often
 * compare the two. Where a file lies, a watchdog and an allocation ceiling cover the opening, and
 * the file's size and the noise encoded in it give the bounds to expect.
 */
#include "engine/audio/AudioFileDetails.h"
#include "engine/audio/BookmarkStore.h"
#include "engine/audio/FileCachePool.h"
#include "engine/audio/FormatManager.h"
#include "engine/audio/MemoryCachedAudioReader.h"
#include "engine/audio/ReaderPlausibility.h"
#include "engine/audio/WaveformThumbnail.h"
#include "engine/audio/tests/RefusedFileFixture.h"
#include "engine/core/Log.h"
#include "engine/testing/AllocationCeiling.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/TempFolder.h"
#include "engine/testing/Watchdog.h"

#include <gtest/gtest.h>

#include <limits>

namespace kelvo::audio
{
namespace
{
    namespace fixtures = testing::audiofixtures;
    using namespace std::chrono_literals;

    // 64 MiB, a small part of what the claimed lengths would take if anything were sized from
    // them.
    constexpr std::size_t memoryLimit = 64 << 20;

    // Highest byte first, as AIFF wants it: 59394 is 0xe802, so in 2 bytes it becomes e8 02.
    void writeBigEndian (juce::MemoryOutputStream& out, juce::uint64 value, int bytes)
    {
        for (int i = bytes; --i >= 0;)
            out.writeByte ((char) ((value >> (8 * i)) & 0xff));
    }

    /** A real FLAC stream of mono noise (9 KB) whose STREAMINFO then claims `totalFrames`. */
    juce::MemoryBlock flacClaiming (juce::uint64 totalFrames)
    {
        juce::MemoryBlock bytes;
        {
            // Allocated with new because the writer takes it over and deletes it. The inner scope
            // destroys the writer, which finishes the stream, before the bytes are patched below.
            auto* out = new juce::MemoryOutputStream (bytes, false);
            std::unique_ptr<juce::AudioFormatWriter> writer (juce::FlacAudioFormat().createWriterFor (out, 44100.0, 1, 16, {}, 0));
            // The 7000 mono frames that the file really holds, about 0.16 seconds; the tests
            // further down rely on this number.
            const auto signal = fixtures::render (fixtures::noise (5), 1, 7000);
            writer->writeFromAudioSampleBuffer (signal, 0, signal.getNumSamples());
        }
        // STREAMINFO follows "fLaC" and its block header; the frame count is the low 36 bits
        // of the 64 bits at its offset 10.
        auto* info = static_cast<juce::uint8*> (bytes.getData()) + 8 + 10;
        // Gathers the eight bytes, highest first, into one number so that the 36-bit count can be
        // replaced in one step, although it starts in the middle of a byte.
        juce::uint64 packed = 0;
        for (int i = 0; i < 8; ++i)
            packed = (packed << 8) | info[i];
        // Keeps the upper 28 bits, which hold rate, channels and bit depth, and replaces the rest.
        // The claim is masked as well, so at most 2^36 - 1 frames can be stated and a larger
        // number can't spill into the bit depth.
        packed = (packed & ~((juce::uint64 { 1 } << 36) - 1)) | (totalFrames & ((juce::uint64 { 1 } << 36) - 1));
        // Puts the bytes back from the last to the first, taking the lowest byte of packed each
        // time.
        for (int i = 8; --i >= 0; packed >>= 8)
            info[i] = (juce::uint8) (packed & 0xff);
        return bytes;
    }

    /** An RF64 WAV of 2 KB whose ds64 chunk claims 2^50 bytes of 16-bit stereo data. */
    juce::MemoryBlock rf64Claiming2To50Bytes()
    {
        juce::MemoryOutputStream out;
        constexpr juce::int64 claimed = juce::int64 { 1 } << 50;
        out.write ("RF64", 4);
        out.writeInt (-1);
        out.write ("WAVEds64", 8);
        out.writeInt (28);
        // Of the three numbers that follow, the first is the RIFF size, the second the data size
        // and the third the frame count: 2^50 / 4 = 2^48 frames.
        out.writeInt64 (claimed + 36);
        out.writeInt64 (claimed);
        out.writeInt64 (claimed / 4);
        out.writeInt (0);
        out.write ("fmt ", 4);
        out.writeInt (16);
        out.writeShort (1);
        out.writeShort (2);
        out.writeInt (44100);
        out.writeInt (44100 * 4);
        out.writeShort (4);
        out.writeShort (16);
        out.write ("data", 4);
        // All ones here sends the reader to the 64-bit data size in ds64.
        out.writeInt (-1);
        // A fixed seed, so the file is the same on every run.
        juce::Random random (7);
        // The headers above take 80 bytes, which leaves 1968 bytes of noise as the sound data.
        while (out.getDataSize() < 2048)
            out.writeByte ((char) random.nextInt (256));
        return out.getMemoryBlock();
    }

    /** An AIFF of 138 bytes whose COMM chunk gives 59,394 bits per sample. */
    juce::MemoryBlock aiffWith59394BitsPerSample()
    {
        juce::MemoryOutputStream out;
        out.write ("FORM", 4);
        // The file's 138 bytes less the 8 of this header: 4 + 26 for "AIFF" and COMM, 100 for
        // SSND.
        writeBigEndian (out, 130, 4);
        out.write ("AIFFCOMM", 8);
        writeBigEndian (out, 18, 4);
        writeBigEndian (out, 1, 2);     // channels
        writeBigEndian (out, 10, 4);    // frames
        writeBigEndian (out, 59394, 2); // bits per sample
        writeBigEndian (out, 0x400EAC44, 4); // 44100 as an 80-bit float
        writeBigEndian (out, 0, 6);
        out.write ("SSND", 4);
        // 8 bytes of offset and block size plus the 84 of sound. Ten frames of 59394 bits would
        // need over 74,000.
        writeBigEndian (out, 92, 4);
        writeBigEndian (out, 0, 8); // offset and block size
        for (int i = 0; i < 84; ++i)
            out.writeByte ((char) i);
        return out.getMemoryBlock();
    }

    // A named file image. The name becomes the file name on disk, so its extension picks the
    // format that tries it first.
    struct Reproducer
    {
        const char* name;
        juce::MemoryBlock bytes;
    };

    // Each file breaks one rule: 2^36 - 1 frames at 44100 Hz last about 18 days, 2^48 frames last
    // far longer, and no sample has 59394 bits.
    std::vector<Reproducer> reproducers()
    {
        return { { "repro-streaminfo-claims-2pow36-frames.flac", flacClaiming ((juce::uint64 { 1 } << 36) - 1) },
                 { "repro-rf64-ds64-claims-2pow50-bytes.wav", rf64Claiming2To50Bytes() },
                 { "repro-comm-59394-bits-per-sample.aiff", aiffWith59394BitsPerSample() } };
    }

    /** A reader whose header fields a test sets as it likes; it reads silence. */
    class HeaderOnlyReader final : public juce::AudioFormatReader
    {
    public:
        // Passes no stream, so there is no size to hold the header against. The format name still
        // counts, as lengthLimit() tells raw from compressed formats by it.
        explicit HeaderOnlyReader (const juce::String& format = "Test file") : juce::AudioFormatReader (nullptr, format)
        {
            // Defaults that are plausible together, so a test that changes one field tests that
            // field alone.
            sampleRate = 44100.0;
            numChannels = 2;
            bitsPerSample = 16;
            lengthInSamples = 44100;
        }

        // Clears the channels that were asked for and skips null ones, as a reader must. The cast
        // to float does no harm, since zero has the same bits in both types.
        bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer, juce::int64,
                          int numSamples) override
        {
            for (int channel = 0; channel < numDestChannels; ++channel)
                if (destChannels[channel] != nullptr)
                    juce::FloatVectorOperations::clear (reinterpret_cast<float*> (destChannels[channel]) + startOffsetInDestBuffer, numSamples);
            return true;
        }
    };
} // namespace

class ImplausibleHeaderTest : public RefusedFileFixture
{
protected:
    // Passes the stored name and bytes on, so the tests can compare the file with the same bytes
    // later.
    juce::File write (const Reproducer& reproducer) { return writeFile (reproducer.name, reproducer.bytes); }

    /** JUCE's own reader of the file, as its format gives it, with nothing checked. */
    std::unique_ptr<juce::AudioFormatReader> uncheckedReader (const juce::File& file)
    {
        // The raw pointer that comes back belongs to the caller, hence the unique_ptr.
        return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (file));
    }
};

TEST (ReaderPlausibility, RefusesHeadersNoFileCanHave)
{
    // One header and whether it should pass. The rows sit on both sides of the limits: 64 and 65
    // channels, a full day and one frame more.
    struct Case
    {
        const char* what;
        unsigned int channels;
        unsigned int bits;
        bool floating;
        double rate;
        juce::int64 length;
        bool plausible;
    };
    // NaN compares false with everything, so a range check written as two "outside" comparisons
    // would let it through; the table has its own row for it.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Two rows are easy to misread: 64 bits pass for floating point but not for integers, and a
    // length of 0 is plausible. The LL suffix is needed because a day at 48 kHz is 4,147,200,000
    // frames, too many for an int.
    const Case cases[] = {
        { "stereo 16-bit", 2, 16, false, 44100.0, 44100, true },
        { "mono 8-bit at 8 kHz", 1, 8, false, 8000.0, 1, true },
        { "64 channels 32-bit at 768 kHz", 64, 32, false, 768000.0, 0, true },
        { "64-bit float", 2, 64, true, 96000.0, 1000, true },
        { "a full day", 2, 16, false, 48000.0, 24 * 3600 * 48000LL, true },
        { "no channels", 0, 16, false, 44100.0, 100, false },
        { "65 channels", 65, 16, false, 44100.0, 100, false },
        { "7 bits", 2, 7, false, 44100.0, 100, false },
        { "33 bits", 2, 33, false, 44100.0, 100, false },
        { "64-bit integers", 2, 64, false, 44100.0, 100, false },
        { "59394 bits", 1, 59394, false, 44100.0, 10, false },
        { "rate 0", 2, 16, false, 0.0, 100, false },
        { "rate NaN", 2, 16, false, nan, 100, false },
        { "rate infinite", 2, 16, false, inf, 100, false },
        { "rate 500 Hz", 2, 16, false, 500.0, 100, false },
        { "rate 1 MHz", 2, 16, false, 1.0e6, 100, false },
        { "a day and a frame", 2, 16, false, 48000.0, 24 * 3600 * 48000LL + 1, false },
        { "negative length", 2, 16, false, 44100.0, -1, false },
    };
    for (const auto& c : cases)
    {
        // A new reader for each row, with all five fields the table has overwritten.
        HeaderOnlyReader reader;
        reader.numChannels = c.channels;
        reader.bitsPerSample = c.bits;
        reader.usesFloatingPointData = c.floating;
        reader.sampleRate = c.rate;
        reader.lengthInSamples = c.length;
        EXPECT_EQ (ReaderPlausibility::problemWith (reader).isEmpty(), c.plausible) << c.what;
    }
}

TEST (ReaderPlausibility, LengthLimitFollowsTheBytesTheSourceHolds)
{
    HeaderOnlyReader wav ("WAV file"), aiff ("AIFF file"), flac ("FLAC file");
    // 24-bit mono makes 3 bytes a frame, so the odd size below also shows that an incomplete last
    // frame is not counted.
    aiff.bitsPerSample = 24;
    aiff.numChannels = 1;
    EXPECT_EQ (ReaderPlausibility::lengthLimit (wav, 4000), 1000);   // 4 bytes a frame
    EXPECT_EQ (ReaderPlausibility::lengthLimit (aiff, 3001), 1000);  // 3 bytes a frame
    // In a compressed format the bit depth doesn't give the bytes a frame takes, so a fixed ratio
    // bounds the length instead.
    EXPECT_EQ (ReaderPlausibility::lengthLimit (flac, 1000), 1000 * ReaderPlausibility::maxFramesPerCompressedByte);
    // A negative size stands for an unknown one. The limit is then the length the header states,
    // which leaves the reader as it is.
    EXPECT_EQ (ReaderPlausibility::lengthLimit (wav, -1), wav.lengthInSamples);

    // admit() clamps, never lengthens, and drops what problemWith() refuses.
    auto refused = std::make_unique<HeaderOnlyReader>();
    refused->numChannels = 0;
    // admit() takes the reader over, so a refused one is destroyed there and the caller gets null.
    EXPECT_EQ (ReaderPlausibility::admit (std::move (refused)), nullptr);
    EXPECT_EQ (ReaderPlausibility::admit (nullptr), nullptr);
    auto kept = ReaderPlausibility::admit (std::make_unique<HeaderOnlyReader>());
    ASSERT_NE (kept, nullptr);
    // This reader has no stream to measure, so its stated length must come back unchanged.
    EXPECT_EQ (kept->lengthInSamples, 44100);
}

TEST (AllocationCeiling, RefusesWhatWouldCrossTheLimitAndCountsFrees)
{
    testing::AllocationCeiling ceiling (memoryLimit);
    // Four times 32 MiB is 128 MiB in total, twice the limit. The ceiling stays untouched only if
    // each free is subtracted again.
    for (int i = 0; i < 4; ++i)
        std::vector<char> (memoryLimit / 2); // freed each time, so never above the limit
    EXPECT_FALSE (ceiling.wasHit());
    EXPECT_THROW (std::vector<char> (memoryLimit + 1), std::bad_alloc);
    EXPECT_TRUE (ceiling.wasHit());
    // At least, not exactly: the vector's allocator may ask for somewhat more than its elements
    // need.
    EXPECT_GE (ceiling.largestRefused(), memoryLimit + 1);
}

// Each file is refused wherever it is opened, at once, and without taking the memory its
// header asks for; JUCE's reader alone still believes it, which is what makes it a reproducer.
TEST_F (ImplausibleHeaderTest, LyingHeadersAreRefusedByEveryEntryPoint)
{
    for (const auto& reproducer : reproducers())
    {
        SCOPED_TRACE (reproducer.name);
        const auto file = write (reproducer);
        // Made before the ceiling exists, so what JUCE's reader allocates for itself is not
        // counted against the limit.
        const auto unchecked = uncheckedReader (file);
        ASSERT_NE (unchecked, nullptr);
        EXPECT_TRUE (ReaderPlausibility::problemWith (*unchecked).isNotEmpty());

        // Forgets whatever opening the unchecked reader logged, because the error text is compared
        // in full below.
        errors.clear();
        const testing::Watchdog watchdog (reproducer.name, 2s);
        const testing::AllocationCeiling ceiling (memoryLimit);

        EXPECT_FALSE (readDetails (File (juce::URL (file)), formats).has_value());
        EXPECT_EQ (errors.joinIntoString ("\n"), ":: Engine: ERROR: Cannot create reader for " + file.getFullPathName());
        EXPECT_EQ (pool.addFile (File (juce::URL (file))), nullptr);
        // Needs a reader of its own, since admit() consumes it, and runs under the ceiling, unlike
        // the first one.
        EXPECT_EQ (ReaderPlausibility::admit (uncheckedReader (file)), nullptr);
        {
            // The inner scope ends the thumbnail, and any work it has under way, before the memory
            // is measured.
            WaveformThumbnail thumbnail (formats, pool.getThumbnailCache(), true);
            EXPECT_FALSE (thumbnail.setSource (new juce::FileInputSource (file)));
            // release() hands the reader over to the thumbnail. Zero channels afterwards show that
            // it was dropped, not shown as an empty waveform.
            thumbnail.setReader (uncheckedReader (file).release(), 1);
            EXPECT_EQ (thumbnail.getNumChannels(), 0);
        }

        EXPECT_FALSE (ceiling.wasHit()) << ceiling.largestRefused();
        EXPECT_LT (ceiling.residentGrowth(), memoryLimit);
        juce::MemoryBlock after;
        file.loadFileAsData (after);
        EXPECT_EQ (after, reproducer.bytes);
    }
}

// A length within the absolute cap but far beyond what the bytes hold: the reader is clamped,
// and the thumbnail and the whole-file cache stop where the stream runs out.
TEST_F (ImplausibleHeaderTest, ALengthTheBytesCannotHoldEndsWhereTheStreamDoes)
{
    // 2^31 frames at 44100 Hz last about 13.5 hours. That is within the one-day limit, so the file
    // is not refused and its length has to be clamped instead.
    const Reproducer thirteenHours { "streaminfo-claims-13-hours.flac", flacClaiming (juce::uint64 { 1 } << 31) };
    const auto file = write (thirteenHours);
    const auto bytes = file.getSize();
    const testing::Watchdog watchdog ("13-hour FLAC", 2s);
    const testing::AllocationCeiling ceiling (memoryLimit);

    const auto details = readDetails (File (juce::URL (file)), formats);
    ASSERT_TRUE (details.has_value());
    // A bound rather than an exact length, because the noise compresses at a ratio the test
    // doesn't know.
    EXPECT_LE (details->lengthInSamples, bytes * ReaderPlausibility::maxFramesPerCompressedByte);

    WaveformThumbnail thumbnail (formats, pool.getThumbnailCache(), true);
    ASSERT_TRUE (thumbnail.setSource (new juce::FileInputSource (file)));
    // Waits less than the watchdog's 2 seconds, so a thumbnail that never finishes shows up as a
    // failed expectation first.
    EXPECT_TRUE (testing::pumpUntil ([&] { return thumbnail.isFullyLoaded(); }, 1500));
    // The thumbnail counts as finished up to the clamped length, although only the first 7000
    // frames hold sound.
    EXPECT_EQ (thumbnail.getNumSamplesFinished(), details->lengthInSamples);
    float low = 0, high = 0;
    // The real sound lasts 0.16 seconds, so the first 0.1 lies wholly within it.
    thumbnail.getApproximateMinMax (0.0, 0.1, 0, low, high);
    EXPECT_LT (low, -0.1f);
    // From one second on the stream has long run out, and the thumbnail must show silence there.
    thumbnail.getApproximateMinMax (1.0, thumbnail.getTotalLength(), 0, low, high);
    EXPECT_EQ (high, 0.0f);

    // The unchecked reader claims 2^31 frames; the cache still ends near the real 7000.
    juce::TimeSliceThread cachingThread ("caching");
    // Declared before the cached reader, so it is destroyed after it and the reader never holds a
    // dead thread.
    cachingThread.startThread();
    MemoryCachedAudioReader cached (uncheckedReader (file), cachingThread);
    // Wants the whole claimed length, the case in which a cache that trusted the header would go
    // on filling blocks.
    cached.setWantedRange ({ 0, cached.lengthInSamples });
    std::vector<float> samples (4096);
    float* channels[] = { samples.data() };
    // Frame 1,048,576 is far beyond the real 7000 and within the claimed 2^31. The last argument,
    // -1, sets no time limit, so only the end of the stream can end the wait.
    cached.readCached (channels, 1, 0, 1 << 20, 4096, -1); // past the stream: silence, no endless wait
    EXPECT_LE (cached.getNumBlocksHeld(), 2);
    EXPECT_TRUE (std::all_of (samples.begin(), samples.end(), [] (float s) { return s == 0.0f; }));
    // These 4096 frames lie within the real sound. The samples were all zero just before, so any
    // other value must come from this read.
    cached.readCached (channels, 1, 0, 0, 4096, -1);
    EXPECT_TRUE (std::any_of (samples.begin(), samples.end(), [] (float s) { return s != 0.0f; }));
    // Stops the caching before the reader it works on goes out of scope and before the memory is
    // measured.
    cachingThread.stopThread (1000);

    EXPECT_FALSE (ceiling.wasHit()) << ceiling.largestRefused();
    EXPECT_LT (ceiling.residentGrowth(), memoryLimit);
}

// Good files of every format open with the header JUCE reads, and load whole.
TEST_F (ImplausibleHeaderTest, GoodFilesOpenAsTheirFormatReadsThem)
{
    const auto signal = fixtures::noise (2);
    // About 3.4 seconds: enough to need many blocks, short enough to encode quickly.
    constexpr int frames = 150000;
    for (const juce::String extension : { "wav", "aiff", "flac", "ogg", "mp3", "m4a" })
    {
        SCOPED_TRACE (extension);
        const auto file = folder.file ("good." + extension);
        // Stays false when an encoder is missing, and that format is then skipped, so the test
        // still runs where ffmpeg or lame is not installed.
        bool written = false;
        if (extension == "m4a")
            written = fixtures::writeAacWithFFmpeg (file, signal, 44100.0, 2, frames);
        else if (extension == "mp3")
            written = fixtures::lameIsAvailable() && fixtures::writeMp3WithLame (file, signal, 44100.0, 2, frames);
        else
            written = fixtures::writeWithJuce (file, signal, 44100.0, 2, frames, 16);
        if (! written)
            continue;

        const auto unchecked = uncheckedReader (file);
        ASSERT_NE (unchecked, nullptr);
        const auto details = readDetails (File (juce::URL (file)), formats);
        ASSERT_TRUE (details.has_value());
        // Compared with JUCE's reader and not with `frames`, since lossy encoders may pad the
        // length.
        EXPECT_EQ (details->lengthInSamples, unchecked->lengthInSamples);
        EXPECT_EQ (details->sampleRate, unchecked->sampleRate);
        EXPECT_EQ (details->numChannels, unchecked->numChannels);
        EXPECT_EQ (details->bitsPerSample, unchecked->bitsPerSample);

        WaveformThumbnail thumbnail (formats, pool.getThumbnailCache(), true);
        ASSERT_TRUE (thumbnail.setSource (new juce::FileInputSource (file)));
        ASSERT_TRUE (testing::pumpUntil ([&] { return thumbnail.isFullyLoaded(); }, 10000));
        EXPECT_EQ (thumbnail.getNumSamplesFinished(), unchecked->lengthInSamples);
        float low = 0, high = 0;
        // Looks at channel 1, so a thumbnail that filled only the first channel would fail.
        thumbnail.getApproximateMinMax (0.0, thumbnail.getTotalLength(), 1, low, high);
        EXPECT_LT (low, -0.2f);
        EXPECT_GT (high, 0.2f);
    }
}

// A WAV cut short while it was copied keeps playing what it holds, and no more.
TEST_F (ImplausibleHeaderTest, AWavCutShortOpensWithTheLengthItHolds)
{
    const auto whole = folder.file ("whole.wav");
    // Ten seconds of 16-bit stereo, about 1.76 MB. The header goes on stating 441000 frames after
    // the cut.
    ASSERT_TRUE (fixtures::writeWithJuce (whole, fixtures::noise (3), 44100.0, 2, 441000, 16));
    juce::MemoryBlock bytes;
    whole.loadFileAsData (bytes);
    // Leaves a tenth, about 176,400 bytes with the header, or roughly 44100 frames of 4 bytes.
    bytes.setSize (bytes.getSize() / 10);
    const auto file = write ({ "cut.wav", bytes });

    const auto details = readDetails (File (juce::URL (file)), formats);
    ASSERT_TRUE (details.has_value());
    // The header's own bytes are counted in here, which makes this a true upper bound. The lower
    // bound on the next check leaves 200 frames, or 800 bytes, for the header.
    EXPECT_LE (details->lengthInSamples, (juce::int64) bytes.getSize() / 4);
    EXPECT_GT (details->lengthInSamples, 44000 - 100);

    const auto cache = pool.addFile (File (juce::URL (file)));
    ASSERT_NE (cache, nullptr);
    auto view = cache->createView (true, { 0, details->lengthInSamples });
    juce::AudioBuffer<float> buffer (2, 4096);
    // Reads the last 4096 frames of the reported length. Sound there shows that the length does
    // not reach past the data.
    view->readRangeFromSource ({ details->lengthInSamples - 4096, details->lengthInSamples }, buffer, 0);
    EXPECT_GT (buffer.getMagnitude (0, 4096), 0.0f);
}
} // namespace kelvo::audio
