/*
 * Checks two kinds of picture that the engine delivers late: audio thumbnails built in batches,
 * and cover artwork read from a FLAC file's tags. Both tests make their own songs, wait in a loop
 * with a time limit until the result is there, and take the songs out of the shared library at the
 * end. The thumbnail test steps the frames by hand and so can watch the order of the batches and
 * the end of the polling.
 */
#include "engine/capi/EngineLifecycle.h"
#include "engine/library/AnnotatedAudioFile.h"
#include "engine/testing/AudioFileFixtures.h"
#include "tests/real/EngineFixture.h"
#include "ui/bridge/ArtworkLoader.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/ThumbnailBatch.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/UiTestApp.h"

#include <QImage>

#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace
{
using namespace std::chrono_literals;

// Compares raw handles to find the song's record, which cueing needs. A miss is reported with
// ADD_FAILURE, since gtest's ASSERT macros return without a value and cannot be used in a function
// that returns one; the caller then gets an empty record.
SongInfo recordOfSong (bridge::Handle<SongHandle> song)
{
    const auto count = MIXWELL_ENGINE (musicLibrary_numberOfSongs)();
    for (std::int64_t i = 0; i < count; ++i)
        if (const auto record = MIXWELL_ENGINE (musicLibrary_songInfo) (i); record.song == song.get())
            return record;
    ADD_FAILURE() << "the library does not hold the song";
    return SongInfo {};
}

// Thirty clips of thirty short files, each with a thumbnail of its own to build: the canvas's
// batch starts twelve, the engine's thumbnail thread fills them, the next twelve start only
// once those are complete, and when all are loaded nothing polls any more.
TEST (ThumbnailReal, ThirtyClipsLoadBatchByBatchThenPollingStops)
{
    const auto mix = realtests::newFourLaneMix ("Thumbnails");
    ASSERT_FALSE (mix.isNull());
    constexpr int clipCount = 30;
    std::vector<bridge::Handle<MixClipHandle>> clips;
    for (int i = 0; i < clipCount; ++i)
    {
        const auto song = realtests::addAnalysedSong (8);
        // Clips follow one another in time and go round the four lanes, so none overlap: clip 5
        // covers beats 40 to 48 on lane 1.
        const auto clip = MIXWELL_ENGINE (mix_cueSong) (mix, recordOfSong (song), TimeSpan { 8.0 * i, 8.0 }, i % 4);
        ASSERT_FALSE (clip.isNull()) << i;
        clips.push_back (clip);
    }
    // The batch walks the mix's order, which is the order of the clips as the mix lists them.
    std::vector<bridge::Handle<MixClipHandle>> mixOrder;
    for (std::int64_t i = 0; i < bridge::clipCountOf (mix); ++i)
        mixOrder.push_back (bridge::clipOf (mix, i));
    ASSERT_EQ (mixOrder.size(), clips.size());

    uitest::ManualFrameClock frames;
    int rebuilds = 0;
    // The clock may already have tickers, so the checks count from this baseline: one more while
    // the batch polls, and the same number again when it is done.
    const int tickersBefore = frames.runningTickers();
    bridge::ThumbnailBatch batch (mix, [&] { ++rebuilds; }, frames.clock());
    batch.fill();
    EXPECT_EQ (frames.runningTickers(), tickersBefore + 1);
    ASSERT_EQ (batch.clips().size(), 12u);
    // The parentheses matter: with braces, std::vector would deduce a vector of two iterators
    // instead of the twelve handles between them.
    EXPECT_EQ (batch.clips(), std::vector (mixOrder.begin(), mixOrder.begin() + 12));

    // A clip that is not in the mix's order gives the vector's size, here 30, and loadedBefore
    // then asks for every clip to be loaded.
    const auto positionOf = [&] (bridge::Handle<MixClipHandle> clip) {
        return std::find (mixOrder.begin(), mixOrder.end(), clip) - mixOrder.begin();
    };
    // The end is exclusive. For a second batch that starts at index 12 it checks clips 0 to 11;
    // for 0 it checks nothing and holds.
    const auto loadedBefore = [&] (std::ptrdiff_t end) {
        for (std::ptrdiff_t i = 0; i < end; ++i)
            if (! MIXWELL_ENGINE (mixClip_isAudioThumbnailFullyLoaded) (mixOrder[static_cast<std::size_t> (i)]))
                return false;
        return true;
    };
    int outOfTurn = 0;
    // Starts at one because fill() has already begun the first batch. Thirty clips then make 12 +
    // 12 + 6, three batches in all.
    int batchesSeen = 1;
    auto firstOfBatch = batch.clips().front();
    const bool done = uitest::UiTestApp::waitUntil (
        [&] {
            // Frames at about the screen's pace: a batch gives up on a clip after a number of
            // frames, not of loop turns.
            std::this_thread::sleep_for (16ms);
            frames.frame();
            // A changed first clip marks a new batch. The empty check has to come first, as
            // front() on an empty vector is undefined.
            if (! batch.clips().empty() && batch.clips().front() != firstOfBatch)
            {
                firstOfBatch = batch.clips().front();
                ++batchesSeen;
                // A new batch starts only when every clip before it has its thumbnail.
                if (! loadedBefore (positionOf (firstOfBatch)))
                    ++outOfTurn;
            }
            return ! batch.isPolling();
        },
        60s);
    ASSERT_TRUE (done) << "the thumbnails never completed";
    EXPECT_EQ (outOfTurn, 0);
    EXPECT_EQ (batchesSeen, 3);
    // The end of polling is not proof enough, because a batch can also stop waiting for a clip it
    // has given up on; so each clip is asked for itself.
    for (const auto clip : mixOrder)
        EXPECT_TRUE (MIXWELL_ENGINE (mixClip_isAudioThumbnailFullyLoaded) (clip)) << "clip " << positionOf (clip);

    EXPECT_EQ (frames.runningTickers(), tickersBefore) << "the batch's ticker stopped";
    const int rebuildsWhenDone = rebuilds;
    frames.frames (10);
    EXPECT_EQ (rebuilds, rebuildsWhenDone) << "an idle canvas costs no frames";

    realtests::removeAddedSongs();
}

// A 1 × 1 PNG: the bytes a cover picture holds.
const unsigned char onePixelPng[] = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                                      0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
                                      0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0A, 0x49, 0x44, 0x41, 0x54, 0x78,
                                      0x9C, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01, 0x0D, 0x0A, 0x2D, 0xB4, 0x00,
                                      0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82 };

// A FLAC song with a front cover in its tags, added to the engine's library like an import.
bridge::Handle<SongHandle> addFlacWithCover()
{
    // The cover file goes in a folder beside the engine's data folder, not inside it. That folder
    // has to exist before the writer can create the file.
    const auto file = realtests::EngineFixture::instance().dataFolder().getSiblingFile ("covers").getChildFile ("Cover.flac");
    file.getParentDirectory().createDirectory();
    const double sampleRate = 44100.0;
    EXPECT_TRUE (kelvo::testing::audiofixtures::writeWithJuce (file, kelvo::testing::audiofixtures::sine (440.0, sampleRate),
                                                               sampleRate, 1, 44100, 16));
    {
        // The block ends the TagLib file's life before the song below reads the tags from the same
        // path. The audio has to be written first, as TagLib adds the picture to an existing FLAC.
        TagLib::FLAC::File flac (file.getFullPathName().toRawUTF8());
        EXPECT_TRUE (flac.isValid());
        flac.removePictures();
        // Not a leak: addPicture hands the picture to the FLAC file, which deletes it. Do not
        // delete it here or keep it on the stack.
        auto* picture = new TagLib::FLAC::Picture();
        picture->setType (TagLib::FLAC::Picture::FrontCover);
        picture->setMimeType ("image/png");
        picture->setData (TagLib::ByteVector (reinterpret_cast<const char*> (onePixelPng), sizeof (onePixelPng)));
        flac.addPicture (picture);
        EXPECT_TRUE (flac.save());
    }

    auto song = std::make_shared<kelvo::musical::AnnotatedAudioFile> (juce::URL (file));
    song->parseTags();
    auto& library = kelvo::capi::currentEngine()->musicLibrary;
    {
        // The lock covers only the change to the list. It is released before notifyChange, so
        // whatever the notice sets off does not run under it.
        const juce::ScopedLock hold (library.lock);
        library.userFiles.push_back (song);
    }
    library.notifyChange();
    return bridge::Handle<SongHandle> (MIXWELL_ENGINE (musicLibrary_findSongInfoByPath) (file.getFullPathName().toRawUTF8()).song);
}

TEST (ArtworkReal, AFlacCoverComesBackAsItsBytesAgainAfterItsRelease)
{
    ASSERT_NE (realtests::EngineFixture::instance().startedBridge(), nullptr);
    const auto song = addFlacWithCover();
    ASSERT_FALSE (song.isNull());

    bridge::ArtworkLoader loader;
    // The length is given because the PNG holds zero bytes; taken as a C string it would end at
    // the first of them.
    const QByteArray expected (reinterpret_cast<const char*> (onePixelPng), sizeof (onePixelPng));
    for (int round = 0; round < 2; ++round)
    {
        // Two layers: the outer optional tells whether the callback has run, the inner one whether
        // a picture came with it. Being declared inside the loop, the first round's bytes are gone
        // before the second round asks for the same cover.
        std::optional<bridge::ArtworkLoader::Result> answer;
        loader.loadSongArtwork (song, [&] (bridge::ArtworkLoader::Result result) { answer = std::move (result); });
        ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return answer.has_value(); }, 10s)) << "round " << round;
        ASSERT_TRUE (answer->has_value()) << "round " << round;
        EXPECT_EQ (**answer, expected) << "round " << round;
        EXPECT_EQ (QImage::fromData (**answer).size(), QSize (1, 1));
    }

    const SongHandle added[] = { song.get() };
    MIXWELL_ENGINE (musicLibrary_removeUserImportedSongs) (added, 1);
}
} // namespace
