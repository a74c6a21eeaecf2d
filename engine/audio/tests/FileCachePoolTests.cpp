/*
 * Runs the file cache pool against real audio files written into a temporary folder. Each test
 * goes through a fixture that installs its own bookmark store and builds a pool on a format
 * manager, so neither bookmarks nor caches carry over between tests. Control mostly runs from a
 * written file through addFile to a cache, then to a view whose samples are compared with the
 * generator that made the file. Refusals are checked twice: by the null result, and by the error
 * lines captured while the call runs.
 */
#include "engine/audio/BookmarkStore.h"
#include "engine/audio/FileCachePool.h"
#include "engine/audio/FormatManager.h"
#include "engine/audio/MemoryCachedAudioReader.h"
#include "engine/audio/WaveformThumbnail.h"
#include "engine/core/Log.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

namespace kelvo::audio
{
namespace
{
    namespace fixtures = testing::audiofixtures;

    File fileFor (const juce::File& file) { return File (juce::URL (file)); }

    /** Collects the error lines written while it lives. */
    struct ErrorLines
    {
        // Declared before the capture because the callback appends to it: members are destroyed in
        // reverse order, so the list outlives the capture. The callback holds this, so an instance
        // has to stay where it was built.
        juce::StringArray lines;
        core::ScopedLogCapture capture { [this] (core::ScopedLogCapture::Kind kind, const juce::String& message) {
            if (kind == core::ScopedLogCapture::Kind::error)
                lines.add (core::errorLine (message));
        } };
    };
} // namespace

class FileCachePoolTest : public ::testing::Test
{
protected:
    testing::TempFolder folder;
    // Member order matters from here on. The store's file lies inside the folder, the install
    // refers to the store, and the pool is built on the formats. Destruction runs backwards, so
    // the pool goes first and the folder last.
    BookmarkStore bookmarks { folder.file ("state/bookmarks.json") };
    BookmarkStore::ScopedInstall installBookmarks { bookmarks };
    FormatManager formats;
    FileCachePool pool { formats };

    // Writes a stereo 24-bit file at 44100 Hz. Tests that check samples build the same ramp again
    // and compare with it, so a change to the ramp here has to be made there too. The check is an
    // EXPECT because gtest's ASSERT macros return without a value and do not compile in a function
    // that returns one.
    juce::File writeWav (const juce::String& name, int frames = 1000)
    {
        const auto file = folder.file (name);
        EXPECT_TRUE (fixtures::writeWithJuce (file, fixtures::ramp (1 << 14), 44100.0, 2, frames, 24));
        return file;
    }
};

TEST_F (FileCachePoolTest, ReadsTheDetailsOfEveryFormat)
{
    struct Case
    {
        const char* name;
        double rate;
        int channels;
        int frames;
        // Reaches the writer only for the files made by writeWithJuce; the AAC and MP3 helpers
        // take no bit depth, so those rows' values are not used.
        int bits;
        const char* formatName;
        // In frames. Zero demands the exact length; the MP3 row accepts 41100 to 47100 for its
        // 44100 frames.
        double lengthTolerance;
    };
    const Case cases[] = {
        { "a.wav", 44100.0, 2, 12345, 16, "WAV file", 0 },
        { "b.aiff", 48000.0, 1, 20000, 24, "AIFF file", 0 },
        { "c.flac", 96000.0, 2, 30000, 24, "FLAC file", 0 },
        { "d.ogg", 44100.0, 2, 40000, 16, "Ogg-Vorbis file", 0 },
        { "e.m4a", 48000.0, 2, 48000, 32, "CoreAudio supported file", 0 },
        { "f.mp3", 44100.0, 1, 44100, 16, "MP3 file", 3000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.file (c.name);
        const auto signal = fixtures::sine (330.0, c.rate);
        bool written = false;
        if (file.hasFileExtension ("m4a"))
            written = fixtures::writeAacWithFFmpeg (file, signal, c.rate, c.channels, c.frames);
        else if (file.hasFileExtension ("mp3"))
        {
            if (! fixtures::lameIsAvailable())
                continue; // the MP3 line needs the lame program
            written = fixtures::writeMp3WithLame (file, signal, c.rate, c.channels, c.frames);
        }
        else
            written = fixtures::writeWithJuce (file, signal, c.rate, c.channels, c.frames, c.bits);
        ASSERT_TRUE (written);

        const auto details = readDetails (fileFor (file), formats);
        ASSERT_TRUE (details.has_value());
        ASSERT_NE (details->format, nullptr);
        EXPECT_EQ (details->format->getFormatName(), c.formatName);
        EXPECT_EQ (details->sampleRate, c.rate);
        EXPECT_EQ (details->numChannels, (uint32_t) c.channels);
        EXPECT_NEAR ((double) details->lengthInSamples, c.frames, c.lengthTolerance);
        // Compared with the length that was reported, not the one written, so the MP3 row's
        // tolerance does not loosen this check.
        EXPECT_DOUBLE_EQ (details->lengthInSeconds, (double) details->lengthInSamples / c.rate);

        const auto cache = pool.addFile (fileFor (file));
        ASSERT_NE (cache, nullptr);
        EXPECT_EQ (cache->getDetails().lengthInSamples, details->lengthInSamples);
        // No bookmark was stored for these files, so there is no scope to open. The bookmark test
        // further down covers the opposite case.
        EXPECT_FALSE (cache->isSecurityScopeStarted());
        EXPECT_EQ (cache->getReaderTimeoutMs(), -1);
    }
}

TEST_F (FileCachePoolTest, UnreadableContentsAreRefusedWithTheReaderError)
{
    // The extension has to be a known one. A name such as notes.txt is refused without an error
    // line, and the reader would not be what fails.
    const auto file = folder.file ("garbage.wav");
    ASSERT_TRUE (fixtures::writeBytes (file, fixtures::randomBytes (5000, 11)));

    ErrorLines errors;
    EXPECT_EQ (pool.addFile (fileFor (file)), nullptr);
    // Comparing the whole list also proves that exactly one line was logged.
    EXPECT_EQ (errors.lines, juce::StringArray (":: Engine: ERROR: Cannot create reader for " + file.getFullPathName()));
    EXPECT_TRUE (pool.getFiles().empty());
}

TEST_F (FileCachePoolTest, AReaderWithoutChannelsOrRateCountsAsNone)
{
    // Hand-made WAV headers that claim no channels or a rate of 0 Hz.
    auto wav = [] (uint16_t channels, uint32_t rate) {
        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        // The RIFF size counts what follows this field: 4 bytes for WAVE, 24 for the fmt chunk, 8
        // for the data chunk's header, then 400 of data, 436 together.
        out.writeInt (36 + 400);
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        out.writeShort (1);
        out.writeShort ((short) channels);
        out.writeInt ((int) rate);
        // Bytes per second at two bytes a sample. It comes out as 0 in both cases used here, since
        // one factor is always 0.
        out.writeInt ((int) (rate * 2u * channels));
        out.writeShort ((short) (2 * channels));
        out.writeShort (16);
        out.write ("data", 4);
        out.writeInt (400);
        // Writes exactly the 400 bytes the data chunk announces, so the size fields agree and only
        // the channel count or the rate is out of range.
        for (int i = 0; i < 400; ++i)
            out.writeByte ((char) i);
        return out.getMemoryBlock();
    };

    for (const auto& [name, bytes] : { std::pair { "nochannels.wav", wav (0, 44100) }, std::pair { "norate.wav", wav (1, 0) } })
    {
        const auto file = folder.file (name);
        ASSERT_TRUE (fixtures::writeBytes (file, bytes));
        // Made anew in each pass, so the list compared below holds the lines of this file alone.
        ErrorLines errors;
        EXPECT_FALSE (readDetails (fileFor (file), formats).has_value()) << name;
        EXPECT_EQ (errors.lines, juce::StringArray (":: Engine: ERROR: Cannot create reader for " + file.getFullPathName()));
    }
}

TEST_F (FileCachePoolTest, MissingFilesFoldersAndUnknownExtensionsAreRefusedSilently)
{
    // A directory with an audio extension, so the name alone cannot be the reason it is refused.
    const auto folderNamedLikeAudio = folder.file ("folder.wav");
    folderNamedLikeAudio.createDirectory();
    const auto text = folder.file ("notes.txt");
    text.replaceWithText ("not audio");

    ErrorLines errors;
    for (const auto& file : { folder.file ("missing.wav"), folderNamedLikeAudio, text })
        EXPECT_EQ (pool.addFile (fileFor (file)), nullptr) << file.getFileName();
    EXPECT_TRUE (errors.lines.isEmpty());
}

TEST_F (FileCachePoolTest, TheSameFileGivesTheSameCache)
{
    const auto file = writeWav ("same.wav");
    const auto first = pool.addFile (fileFor (file));
    // fileFor builds a new File each time, so the match cannot rest on the identity of the File
    // object.
    const auto second = pool.addFile (fileFor (file));
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first, second);
    EXPECT_EQ (pool.getFiles().size(), 1u);
}

TEST_F (FileCachePoolTest, KeepsTheNewestTwentyFourWhileOlderCachesStillWork)
{
    // Holds a share in each cache, which keeps the first one alive after the pool lets it go.
    std::vector<std::shared_ptr<FileCache>> added;
    for (int i = 0; i < 25; ++i)
        added.push_back (pool.addFile (fileFor (writeWav ("file" + juce::String (i) + ".wav", 2000))));

    // Files 0 to 24 make 25 adds for 24 places, so number 0 drops out and the list runs from
    // number 1, the oldest left, to number 24.
    ASSERT_EQ (pool.getFiles().size(), 24u);
    EXPECT_EQ (pool.getFiles().front(), added[1]);
    EXPECT_EQ (pool.getFiles().back(), added[24]);

    // The first cache is no longer listed but reads for the one who holds it.
    auto view = added[0]->createView (true, { 0, 2000 });
    juce::AudioBuffer<float> buffer (2, 100);
    // Source frames 1000 to 1099 land at buffer frames 0 to 99, so the last sample checked is
    // source frame 1099. The tolerance of 1.0e-6 leaves room for 24-bit rounding, whose step is
    // about 1.2e-7.
    view->readRangeFromSource ({ 1000, 1100 }, buffer, 0);
    const auto expected = fixtures::ramp (1 << 14);
    EXPECT_NEAR (buffer.getSample (0, 0), expected (0, 1000), 1.0e-6);
    EXPECT_NEAR (buffer.getSample (1, 99), expected (1, 1099), 1.0e-6);

    // Added again, it is a new cache: the pool no longer knew the old one.
    EXPECT_NE (pool.addFile (added[0]->getFile()), added[0]);
}

TEST_F (FileCachePoolTest, PurgeDropsUnheldCachesAndTheNextAddStartsTheCachingThread)
{
    const auto held = pool.addFile (fileFor (writeWav ("held.wav")));
    // The returned pointer is dropped at once, so this test keeps no share in the cache and the
    // purge may remove it.
    pool.addFile (fileFor (writeWav ("unheld.wav")));
    EXPECT_TRUE (pool.getCachingThread().isThreadRunning());

    pool.purgeUnused();
    ASSERT_EQ (pool.getFiles().size(), 1u);
    EXPECT_EQ (pool.getFiles().front(), held);

    // Stopped by hand so that the last check can only pass if the next add starts it again.
    pool.getCachingThread().stopThread (1000);
    // A weak pointer adds no owner. Taken before the last share here is given up, it shows
    // afterwards whether the purge really destroyed the cache.
    std::weak_ptr<FileCache> watch = held;
    const_cast<std::shared_ptr<FileCache>&> (held).reset();
    pool.purgeUnused();
    EXPECT_TRUE (pool.getFiles().empty());
    EXPECT_TRUE (watch.expired());

    ASSERT_NE (pool.addFile (fileFor (writeWav ("again.wav"))), nullptr);
    EXPECT_TRUE (pool.getCachingThread().isThreadRunning());
}

TEST_F (FileCachePoolTest, ABookmarkedFileOpensItsScopeAndAnUnresolvableOneIsRefused)
{
    const auto good = writeWav ("good.wav");
    // Has to come before the add: without a stored entry the cache would open no scope, as the
    // format test shows.
    ASSERT_TRUE (File::createAndStoreBookmark (good));
    const auto cache = pool.addFile (fileFor (good));
    ASSERT_NE (cache, nullptr);
    EXPECT_TRUE (cache->isSecurityScopeStarted());

    // The file exists, but its stored entry names one that does not.
    const auto stale = writeWav ("stale.wav");
    // In this store an entry's data is itself a path. The one given here was never created, and
    // the add must fail although the file asked for exists, so there is no falling back to the
    // plain path.
    bookmarks.store (stale.getFullPathName(), folder.file ("gone.wav").getFullPathName());
    EXPECT_EQ (pool.addFile (fileFor (stale)), nullptr);
}

TEST_F (FileCachePoolTest, BookmarksAreKeptInTheStoreFile)
{
    const auto file = writeWav ("kept.wav");
    ASSERT_TRUE (File::createAndStoreBookmark (file));

    // A second store built on the same file knows only what reached the disk, so the first store's
    // memory cannot make this pass.
    const BookmarkStore reread (bookmarks.getStorageFile());
    EXPECT_EQ (reread.dataFor (file.getFullPathName()), std::optional<juce::String> (file.getFullPathName()));
    EXPECT_EQ (bookmarks.getStorageFile().getParentDirectory().findChildFiles (juce::File::findFiles, false).size(), 1)
        << "no temporary file is left behind";
}

TEST_F (FileCachePoolTest, AFailedBookmarkKeepsTheEarlierEntry)
{
    const auto missing = folder.file ("moved-away.wav");
    bookmarks.store (missing.getFullPathName(), "earlier data");

    ErrorLines errors;
    EXPECT_FALSE (File::createAndStoreBookmark (missing));
    EXPECT_EQ (errors.lines, juce::StringArray (":: Engine: ERROR: Could not create security scoped bookmark for file: "
                                                + missing.getFullPathName()));
    EXPECT_EQ (bookmarks.dataFor (missing.getFullPathName()), std::optional<juce::String> ("earlier data"));
}

TEST_F (FileCachePoolTest, AnUnreadableStoreFileIsMovedAsideNotOverwritten)
{
    // In a folder of its own, apart from the store the fixture has installed.
    const auto storeFile = folder.file ("other/bookmarks.json");
    storeFile.create();
    storeFile.replaceWithText ("{ this is not json");

    // Starts before the store is built, because the constructor is what reads the file and logs
    // the error.
    ErrorLines errors;
    BookmarkStore damaged (storeFile);
    EXPECT_EQ (errors.lines.size(), 1);
    const auto aside = storeFile.getSiblingFile ("bookmarks.json.unreadable");
    EXPECT_EQ (aside.loadFileAsString(), "{ this is not json");

    // Saving after the damage must leave the moved copy as it was, hence the second look at its
    // text.
    damaged.store ("/x.wav", "/x.wav");
    EXPECT_EQ (aside.loadFileAsString(), "{ this is not json");
}

TEST_F (FileCachePoolTest, ThumbnailIsReplacedOnlyToGainBands)
{
    const auto cache = pool.addFile (fileFor (writeWav ("thumb.wav", 5000)));
    ASSERT_NE (cache, nullptr);

    struct Step
    {
        bool multiband;
        bool replaces;
    };
    // The first request builds a plain thumbnail and the second keeps it. The third replaces it to
    // gain bands and the fourth keeps that. The last asks for a plain one and still gets the
    // multiband one, as bands are not given up.
    const Step steps[] = { { false, true }, { false, false }, { true, true }, { true, false }, { false, false } };

    const WaveformThumbnail* previous = nullptr;
    for (const auto& step : steps)
    {
        cache->startLoadingThumbnail (512, formats, pool.getThumbnailCache(), step.multiband);
        const auto* current = cache->getThumbnail();
        ASSERT_NE (current, nullptr);
        EXPECT_EQ (current != previous, step.replaces) << "multiband " << step.multiband;
        EXPECT_EQ (current->isMultiband(), step.multiband || (previous != nullptr && previous->isMultiband()));
        previous = current;
    }
}

TEST_F (FileCachePoolTest, ViewsReadSilenceOutsideTheFileAndWithoutAReader)
{
    const auto cache = pool.addFile (fileFor (writeWav ("view.wav", 1000)));
    ASSERT_NE (cache, nullptr);
    auto view = cache->createView (true, { 0, 1000 });
    ASSERT_NE (view->getSharedReader(), nullptr);
    EXPECT_NE (view->getSharedReader()->mapped, nullptr);
    EXPECT_EQ (cache->getNumViews(), 1);

    // Ten frames before the start, the file, ten frames past its end; three buffer channels.
    juce::AudioBuffer<float> buffer (3, 1030);
    // Filled with a value that is neither silence nor in the file's signal range, so untouched
    // samples differ from those the read set to zero.
    for (int c = 0; c < 3; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 9.0f, 1030);
    // Source frame s lands at buffer frame s + 20. Frame -10 goes to 10, frame 0 to 20, frame 999
    // to 1019, and the silence past the end fills 1020 to 1029.
    view->readRangeFromSource ({ -10, 1010 }, buffer, 10);

    const auto expected = fixtures::ramp (1 << 14);
    EXPECT_EQ (buffer.getSample (0, 9), 9.0f) << "before the offset nothing is written";
    EXPECT_EQ (buffer.getSample (0, 10), 0.0f);
    EXPECT_EQ (buffer.getSample (0, 19), 0.0f);
    EXPECT_NEAR (buffer.getSample (0, 20), expected (0, 0), 1.0e-6);
    EXPECT_NEAR (buffer.getSample (1, 1019), expected (1, 999), 1.0e-6);
    EXPECT_EQ (buffer.getSample (0, 1020), 0.0f);
    EXPECT_EQ (buffer.getSample (0, 1029), 0.0f);
    EXPECT_EQ (buffer.getSample (2, 500), 0.0f) << "a channel the file lacks is silent";

    view.reset();
    EXPECT_EQ (cache->getNumViews(), 0);
}

TEST_F (FileCachePoolTest, CompressedFilesGetAMemoryCachedReaderHoldingTheWholeFile)
{
    const auto file = folder.file ("whole.flac");
    ASSERT_TRUE (fixtures::writeWithJuce (file, fixtures::noise (5), 44100.0, 2, 70000, 24));
    const auto cache = pool.addFile (fileFor (file));
    ASSERT_NE (cache, nullptr);

    // Kept alive while the second view is made, so both are open when their readers are compared.
    // This view must leave the wanted range empty; the later one sets it to the whole file.
    auto partial = cache->createView (false, { 100, 200 });
    auto* shared = partial->getSharedReader();
    ASSERT_NE (shared, nullptr);
    ASSERT_NE (shared->cached, nullptr);
    EXPECT_TRUE (shared->cached->getWantedRange().isEmpty());

    auto whole = cache->createView (true, { 0, 70000 });
    EXPECT_EQ (whole->getSharedReader(), shared) << "one reader for all views";
    EXPECT_EQ (shared->cached->getWantedRange(), (juce::Range<int64_t> { 0, 70000 }));
    EXPECT_EQ (shared->cached->getReadTimeoutMs(), -1);
}
} // namespace kelvo::audio
