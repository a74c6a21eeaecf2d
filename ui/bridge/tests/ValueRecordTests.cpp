/*
 * Checks the step from the engine's plain C records and peak data to the values the UI works with.
 * The record tests fix the memory layout, then feed raw bytes or structs through the bridge's
 * conversions and see that the results stand on their own. The waveform tests go through a peak
 * reader, which has the engine fill one buffer that it owns and hands out a view of it. A view
 * therefore shows the latest read only, and its contents have to be used or copied before the
 * reader reads again.
 */
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/PeakFrameBuffer.h"
#include "ui/bridge/SongRecord.h"
#include "ui/bridge/TimeRange.h"
#include "ui/bridge/WaveformPeakReader.h"
#include "ui/testing/FakeEngine.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
using bridge::PeakFrameBuffer;
using uitest::FakeEngine;

// The fake engine is one instance shared by the tests of the process, so scripted records and
// logged calls are cleared before and after each test.
class ValueRecords : public ::testing::Test
{
protected:
    void SetUp() override { FakeEngine::instance().reset(); }
    void TearDown() override { FakeEngine::instance().reset(); }
};

// The native allocator with the calls counted, so that a test sees each growth.
int allocations = 0;
int releases = 0;
// The two functions belong together: memory from malloc has to go back through free. The counters
// live outside the lambdas and keep running from buffer to buffer, so a test sets them to zero
// before it counts.
PeakFrameBuffer::Allocator countingAllocator()
{
    return { [] (std::size_t bytes) {
                ++allocations;
                return std::malloc (bytes);
            },
             [] (void* memory) {
                 ++releases;
                 std::free (memory);
             } };
}
} // namespace

// The numbers assume 8-byte pointers and doubles. A range is two 8-byte fields, so its size is 16
// and its second field starts at 8. The handle wrapper has to be exactly as large as the raw
// handle it holds, with nothing added.
TEST_F (ValueRecords, TheRecordLayoutsAreTheOnesTheEngineReturns)
{
    struct Layout
    {
        const char* record;
        std::size_t size, secondOffset, secondSize;
    };
    const Layout layouts[] = {
        { "range", sizeof (::TimeRange), offsetof (::TimeRange, end), sizeof (::TimeRange::end) },
        { "span", sizeof (TimeSpan), offsetof (TimeSpan, length), sizeof (TimeSpan::length) },
        { "beat index range", sizeof (BeatIndexRange), offsetof (BeatIndexRange, last), sizeof (BeatIndexRange::last) },
        { "song record", sizeof (SongInfo), offsetof (SongInfo, title), sizeof (SongInfo::title) },
        { "phrase summary", sizeof (SongMusicalAnatomy), offsetof (SongMusicalAnatomy, song), sizeof (SongMusicalAnatomy::song) },
        { "handle", sizeof (bridge::Handle<MixClipHandle>), 0, sizeof (MixClipHandle) },
    };
    // Each row gives size, offset and size of the second field for the layout at the same index.
    // The loop runs over the layouts, so a new layout needs its row here too, or the loop would
    // read past the end of this table.
    const std::size_t expected[][3] = { { 16, 8, 8 }, { 16, 8, 8 }, { 16, 8, 8 }, { 40, 8, 8 }, { 16, 8, 8 }, { 8, 0, 8 } };
    for (std::size_t i = 0; i < std::size (layouts); ++i)
    {
        SCOPED_TRACE (layouts[i].record);
        EXPECT_EQ (layouts[i].size, expected[i][0]);
        EXPECT_EQ (layouts[i].secondOffset, expected[i][1]);
        EXPECT_EQ (layouts[i].secondSize, expected[i][2]);
    }
    // The song record in full: title at 8, artist at 16, duration at 24 and song handle at 32,
    // which ends at 40.
    EXPECT_EQ (offsetof (SongInfo, artist), 16u);
    EXPECT_EQ (offsetof (SongInfo, durationSecs), 24u);
    EXPECT_EQ (offsetof (SongInfo, song), 32u);
}

TEST_F (ValueRecords, APhraseCountIgnoresThePaddingAfterIt)
{
    // 3 in the 16-bit count, then padding bytes the engine left as 0xFF.
    unsigned char bytes[sizeof (SongMusicalAnatomy)];
    // With 0xFF after the count, a read that is too wide cannot pass by luck: on a little-endian
    // machine 32 bits would give -65533 in place of 3.
    std::memset (bytes, 0xFF, sizeof bytes);
    const std::int16_t count = 3;
    std::memcpy (bytes, &count, sizeof count);
    const auto song = reinterpret_cast<SongHandle> (std::uintptr_t { 0x5000 });
    // Raw bytes are used because filling in a struct would not settle what its padding holds.
    std::memcpy (bytes + offsetof (SongMusicalAnatomy, song), &song, sizeof song);
    FakeEngine::instance().setRecordBytes ("songMusicalAnatomy_fromSongHandle", bytes, sizeof bytes);

    const auto summary = bridge::phraseSummaryOf (bridge::Handle<SongHandle> (song));
    EXPECT_EQ (summary.phraseCount, 3);
    EXPECT_EQ (summary.song.get(), song);
}

TEST_F (ValueRecords, RangesAreCopiedAsTheyStandAndSpansBecomeEnds)
{
    // The conversion does not sort the ends, so code that needs the lower one first has to order
    // them itself.
    const auto reversed = bridge::TimeRange::fromRangeRecord ({ 9.0, 2.0 });
    EXPECT_EQ (reversed.start, 9.0);
    EXPECT_EQ (reversed.end, 2.0);

    // The second number of a span is a length: 4 + 8 gives an end of 12. Taking off 4 then moves
    // both ends, to 0 and 8.
    const auto span = bridge::TimeRange::fromSpanRecord ({ 4.0, 8.0 });
    EXPECT_EQ (span, (bridge::TimeRange { 4.0, 12.0 }));
    EXPECT_EQ (span.minus (4.0), (bridge::TimeRange { 0.0, 8.0 }));
}

TEST_F (ValueRecords, ASongRecordKeepsItsTextsAfterTheEngineFreesThem)
{
    // The engine's texts live as long as its song; the record must not point into them.
    char* title = strdup ("Night Drive");
    char* artist = strdup ("Ösel");
    const SongInfo info { 0, title, artist, 181.0, reinterpret_cast<SongHandle> (std::uintptr_t { 0x10 }) };
    const auto record = bridge::SongRecord::fromInfo (info);
    // The texts are overwritten before they are freed, because freed memory often still holds its
    // old contents and a record pointing into it could pass unnoticed.
    std::memset (title, 'x', std::strlen (title));
    std::memset (artist, 'x', std::strlen (artist));
    std::free (title);
    std::free (artist);

    // The artist's first letter is not ASCII, so this also checks that the engine's text is
    // decoded as UTF-8.
    EXPECT_EQ (record.displayName(), QString::fromUtf8 ("Ösel - Night Drive"));
    EXPECT_EQ (record.lengthInSeconds, 181.0);
    EXPECT_TRUE (record.namesSong);

    // A zeroed record has null texts and a null song handle. It has to give empty texts and name
    // no song, without reading through the null pointers.
    const auto none = bridge::SongRecord::fromInfo (SongInfo {});
    EXPECT_FALSE (none.namesSong);
    EXPECT_TRUE (none.title.isEmpty());
    EXPECT_EQ (none.lengthInSeconds, 0.0);
}

TEST_F (ValueRecords, TheBufferGrowsOnlyWhenAReadNeedsMore)
{
    allocations = releases = 0;
    {
        // The reader lives in an inner block so that the release made by its destruction can be
        // counted afterwards.
        bridge::WaveformPeakReader reader (countingAllocator());
        const auto clip = bridge::Handle<MixClipHandle> (reinterpret_cast<MixClipHandle> (std::uintptr_t { 0x20 }));

        // A read of no frames ends early: it neither allocates nor asks the engine.
        EXPECT_TRUE (reader.clipPlainFrames (clip, 0.0, 0.25, 0).empty());
        EXPECT_EQ (allocations, 0);
        EXPECT_EQ (FakeEngine::instance().callCount ("mixClip_fillAudioThumbnailPeakFrameBeats"), 0);

        struct Read
        {
            std::int32_t frames;
            std::int64_t capacity;
            int allocationsAfter;
        };
        // A plain frame takes two floats, so 200 frames need 400. The next 100 need 200 and fit,
        // 300 need 600 and force the second allocation, and the same read again reuses it. The
        // capacity never shrinks.
        for (const auto& read : { Read { 200, 400, 1 }, Read { 100, 400, 1 }, Read { 300, 600, 2 }, Read { 300, 600, 2 } })
        {
            SCOPED_TRACE (read.frames);
            const auto frames = reader.clipPlainFrames (clip, 0.0, 0.25, read.frames);
            EXPECT_EQ (frames.size(), static_cast<std::size_t> (read.frames) * 2);
            EXPECT_EQ (frames.data(), reader.buffer().data()) << "a view, not a copy";
            EXPECT_EQ (reader.buffer().capacity(), read.capacity);
            EXPECT_EQ (allocations, read.allocationsAfter);
        }
        EXPECT_EQ (releases, 1) << "the 400-float buffer is freed before the 600-float one is made";
    }
    EXPECT_EQ (releases, 2) << "the owner's end frees the buffer";
}

TEST_F (ValueRecords, EachReaderCallsItsFillWithGainAndUnshiftedBeats)
{
    struct Kind
    {
        const char* fill;
        std::size_t width;
        // The three readers share this signature, so one loop can call them through a member
        // pointer. The width is the number of floats in one frame.
        std::span<const float> (bridge::WaveformPeakReader::*read) (bridge::Handle<MixClipHandle>, double, double, std::int32_t);
    };
    const Kind kinds[] = {
        { "mixClip_fillAudioThumbnailPeakFrameBeats", 2, &bridge::WaveformPeakReader::clipPlainFrames },
        { "mixClip_fillMultibandAudioThumbnailPeakFrameBeats", 3, &bridge::WaveformPeakReader::clipMultibandFrames },
        { "mixClip_fillStemAudioThumbnailPeakFrameBeats", 8, &bridge::WaveformPeakReader::clipStemFrames },
    };
    const auto clip = bridge::Handle<MixClipHandle> (reinterpret_cast<MixClipHandle> (std::uintptr_t { 0x30 }));
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (kind.fill);
        // Cleared for each kind, so that the call log checked below holds this read alone.
        FakeEngine::instance().reset();
        // Two frames of distinct values (0.5, 1.5, 2.5 and so on), so a value that is swapped or
        // shifted shows up.
        std::vector<float> scripted (kind.width * 2);
        for (std::size_t i = 0; i < scripted.size(); ++i)
            scripted[i] = 0.5f + float (i);
        FakeEngine::instance().setRecordBytes (kind.fill, scripted.data(), scripted.size() * sizeof (float));

        bridge::WaveformPeakReader reader;
        const auto frames = (reader.*kind.read) (clip, 8.0, 0.5, 2);
        ASSERT_EQ (frames.size(), kind.width * 2);
        EXPECT_EQ (std::vector<float> (frames.begin(), frames.end()), scripted);
        ASSERT_EQ (FakeEngine::instance().calls().size(), 1u);
        // The start, step and count arrive as they were given. The two trailing 1s are not among
        // the caller's arguments; the reader adds them.
        EXPECT_EQ (FakeEngine::instance().calls()[0], std::string (kind.fill) + "(0x30, 8, 0.5, 2, 1, 1)");
    }
}

TEST_F (ValueRecords, AThumbnailNotYetBuiltReadsAsZeros)
{
    bridge::WaveformPeakReader reader;
    const auto thumbnail = bridge::Handle<SongThumbnailHandle> (reinterpret_cast<SongThumbnailHandle> (std::uintptr_t { 0x40 }));
    const float loud[] = { 1, 1, 1, 1, 1, 1 };
    FakeEngine::instance().setRecordBytes ("songAudioThumbnail_fillMultibandPeakFrame", loud, sizeof loud);
    // This read leaves 1s in the reader's buffer, which is what makes the zeros expected below a
    // real check. Six floats are two frames of three bands.
    ASSERT_EQ (reader.songFrames (thumbnail, 0.0, 0.1, 2)[0], 1.0f);

    // The same buffer again, for a thumbnail that has nothing yet: nothing of the last read shows.
    FakeEngine::instance().reset();
    const auto frames = reader.songFrames (thumbnail, 0.0, 0.1, 2);
    EXPECT_EQ (std::vector<float> (frames.begin(), frames.end()), std::vector<float> (6, 0.0f));
    EXPECT_EQ (FakeEngine::instance().calls()[0], "songAudioThumbnail_fillMultibandPeakFrame(0x40, 0, 0.1, 2)");

    FakeEngine::instance().setReal ("songAudioThumbnail_peakAmplitude", 0.25);
    // Called without a reader, since the peak amplitude is a single number and needs no buffer.
    EXPECT_EQ (bridge::WaveformPeakReader::songPeakAmplitude (thumbnail, 1.0, 2.0), 0.25);
}
