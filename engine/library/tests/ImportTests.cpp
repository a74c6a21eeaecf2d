/*
 * Imports files into an AudioFileLibrary in two steps, queueing paths and then running the queue,
 * and checks which list a path ends up in: userFiles, alreadyImportedFiles or
 * filesThatCouldNotBeImported. A run returns the number of songs held before it, which is also the
 * index of the first song it adds. Its first flag asks for the listener call and its second for
 * bookmarks. Bookmarks go to an in-memory store that the fixture installs.
 */
#include "LibraryTestSupport.h"

#include "engine/audio/BookmarkStore.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/library/Playlist.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

namespace kelvo::musical
{
namespace
{
    using librarytests::writeTaggedWav;

    class Import : public ::testing::Test
    {
    protected:
        // The file name doubles as the title tag, which lets a test compare title() with it.
        juce::File wav (const juce::String& name, double seconds)
        {
            const auto file = folders.elsewhere (name);
            EXPECT_TRUE (writeTaggedWav (file, seconds, "Artist", name));
            return file;
        }

        testing::ScopedSongTestFolders folders;
        audio::BookmarkStore bookmarks; // in memory
        // Made from the store above, so it is declared after it and destroyed before it.
        audio::BookmarkStore::ScopedInstall installed { bookmarks };
        AudioFileLibrary library;
    };

    TEST_F (Import, PlayLengthDecidesBetweenRejectedSongAndSample)
    {
        struct Case
        {
            double seconds;
            bool imported;
            bool sample;
        };
        // The pairs bracket two limits: 900 s is accepted and 901 s refused, 29 s is a sample and
        // 30 s is not. The library is kept between cases, so sizeBefore runs 0, 1, 1, 2.
        const Case cases[] = { { 900.0, true, false }, { 901.0, false, false }, { 29.0, true, true }, { 30.0, true, false } };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.seconds);
            const auto file = wav (juce::String (c.seconds) + ".wav", c.seconds);
            const auto sizeBefore = static_cast<int> (library.userFiles.size());

            library.queueToImport (file);
            EXPECT_EQ (library.beginImportingQueuedFiles (true, true), sizeBefore);

            if (c.imported)
            {
                ASSERT_EQ (static_cast<int> (library.userFiles.size()), sizeBefore + 1);
                const auto& song = *library.userFiles.back();
                EXPECT_EQ (song.getLocalFile(), file);
                EXPECT_EQ (song.lengthSecs().count(), c.seconds);
                EXPECT_EQ (song.title(), file.getFileName());
                EXPECT_EQ (song.isSample(), c.sample);
                EXPECT_TRUE (bookmarks.dataFor (file.getFullPathName()).has_value());
            }
            else
            {
                EXPECT_EQ (static_cast<int> (library.userFiles.size()), sizeBefore);
                ASSERT_FALSE (library.filesThatCouldNotBeImported.empty());
                EXPECT_EQ (library.filesThatCouldNotBeImported.back(), file);
                // The bookmark made for it is taken back.
                EXPECT_FALSE (bookmarks.dataFor (file.getFullPathName()).has_value());
            }
        }
    }

    TEST_F (Import, MissingPathsAndFoldersAreRejected)
    {
        const auto folder = folders.elsewhere ("a folder");
        ASSERT_TRUE (folder.createDirectory());
        const auto missing = folders.elsewhere ("missing.wav");

        library.queueToImport (missing);
        library.queueToImport (folder);
        // A default File has an empty path. It still counts as rejected, which makes three
        // entries, and the first two are checked to be in queue order.
        library.queueToImport (juce::File());
        EXPECT_EQ (library.beginImportingQueuedFiles (false, true), 0);

        EXPECT_TRUE (library.userFiles.empty());
        ASSERT_EQ (library.filesThatCouldNotBeImported.size(), 3u);
        EXPECT_EQ (library.filesThatCouldNotBeImported[0], missing);
        EXPECT_EQ (library.filesThatCouldNotBeImported[1], folder);
        // Bookmarks were asked for in this run, so their absence shows that a rejected folder
        // keeps none.
        EXPECT_FALSE (bookmarks.dataFor (folder.getFullPathName()).has_value());
    }

    TEST_F (Import, APathQueuedTwiceIsImportedOnceAndReportedOnce)
    {
        const auto file = wav ("twice.wav", 60.0);
        library.queueToImport (file);
        library.queueToImport (file);
        EXPECT_EQ (library.beginImportingQueuedFiles (false, true), 0);

        ASSERT_EQ (library.userFiles.size(), 1u);
        ASSERT_EQ (library.alreadyImportedFiles.size(), 1u);
        // Both lists hold the same song object, not two objects for one path.
        EXPECT_EQ (library.alreadyImportedFiles.front(), library.userFiles.front());

        // The queue was emptied: a second import finds nothing to do.
        EXPECT_EQ (library.beginImportingQueuedFiles (false, true), 1);
        // A run over an empty queue neither clears nor extends the earlier report.
        EXPECT_EQ (library.alreadyImportedFiles.size(), 1u);
    }

    TEST_F (Import, ARemovedSongStillInUseReturnsAsTheSameObject)
    {
        const auto file = wav ("back.wav", 60.0);
        library.queueToImport (file);
        library.beginImportingQueuedFiles (false, true);
        // This copy keeps the object alive, so the pointer comparisons below prove identity: a
        // newly made song could not take over its address.
        const auto song = library.userFiles.front();

        mix::Playlist playlist;
        playlist.add (song, false);
        library.removeUserFiles ({ song.get() });
        ASSERT_TRUE (library.userFiles.empty());

        library.queueToImport (file);
        EXPECT_EQ (library.beginImportingQueuedFiles (false, true), 0);

        ASSERT_EQ (library.userFiles.size(), 1u);
        EXPECT_EQ (library.userFiles.front(), song);
        // The song has left removedFiles again. It is back in userFiles, yet it is reported as
        // already imported rather than as new.
        EXPECT_TRUE (library.removedFiles.empty());
        ASSERT_EQ (library.alreadyImportedFiles.size(), 1u);
        EXPECT_EQ (library.alreadyImportedFiles.front(), song);
    }

    TEST_F (Import, AnEmptyQueueStillSavesAndNotifiesWhenAsked)
    {
        struct Counter final : AudioFileLibrary::Listener
        {
            void audioFileLibraryUpdated (AudioFileLibrary&) override { ++calls; }
            int calls = 0;
        } counter;
        library.addListener (&counter);

        EXPECT_EQ (library.beginImportingQueuedFiles (false, false), 0);
        EXPECT_EQ (counter.calls, 0);
        // Nothing was queued, so the listener call comes from the first flag alone.
        EXPECT_EQ (library.beginImportingQueuedFiles (true, false), 0);
        EXPECT_EQ (counter.calls, 1);

        // The counter lives on this function's stack, while the library belongs to the fixture and
        // outlives it, so the counter has to be unregistered before the test returns.
        library.removeListener (&counter);
    }

    // Leaving out the second flag affects only the bookmark; the song is imported as usual.
    TEST_F (Import, WithoutBookmarksNoneIsMade)
    {
        const auto file = wav ("plain.wav", 45.0);
        library.queueToImport (file);
        library.beginImportingQueuedFiles (false, false);

        EXPECT_EQ (library.userFiles.size(), 1u);
        EXPECT_FALSE (bookmarks.dataFor (file.getFullPathName()).has_value());
    }
} // namespace
} // namespace kelvo::musical
