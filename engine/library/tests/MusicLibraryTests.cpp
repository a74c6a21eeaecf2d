/*
 * Exercises the library as a whole: start-up from a saved file, moved and missing songs, purging,
 * lookups, sorting and the save at teardown. Most start-up tests write a library file first, then
 * construct an AudioFileLibrary, call `loadFromDisk` and look at its lists, at the log and at the
 * file on disk. The fixture supplies temporary folders, an installed bookmark store that reports
 * its data as stale, and a log collector. Loading can queue analysis on worker threads, so tests
 * that this could disturb replace the analysis stages with a stub for as long as the library
 * lives.
 */
#include "LibraryTestSupport.h"

#include "engine/audio/BookmarkStore.h"
#include "engine/library/AnnotationAnalysis.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/library/MusicLibraryFile.h"
#include "engine/library/Playlist.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

#include <thread>

namespace kelvo::musical
{
namespace
{
    using librarytests::analysedSongAt;
    using librarytests::LogLines;
    using librarytests::songAt;

    /** A bookmark store whose bookmarks have all gone stale, as the system's do when a file
        moved: each resolves to the path its data names. */
    class StaleBookmarks final : public audio::BookmarkStore
    {
    public:
        // The bookmark data is simply a path here, so a test picks the place a song moved to by
        // storing that path.
        std::optional<juce::File> resolve (const juce::String& data) const override
        {
            if (! resolves)
                return std::nullopt;
            return juce::File (data);
        }

        bool isStale (const juce::String&) const override { return true; }
        bool startAccessing (const juce::File&) const override { return canAccess; }
        // The prefix lets a test tell renewed data from the data it stored itself.
        std::optional<juce::String> makeData (const juce::File& file) const override { return "new:" + file.getFullPathName(); }

        bool resolves = true, canAccess = true;
    };

    // Makes the smallest record the tests load, holding just the id. The var takes ownership of
    // the reference-counted object, so nothing has to be deleted.
    juce::var recordFor (const juce::File& file)
    {
        auto* object = new juce::DynamicObject();
        juce::var record (object);
        object->setProperty ("id", AnnotatedAudioFile::identifierFromURL (juce::URL (file)));
        return record;
    }

    // Returns void because ASSERT_TRUE needs it. A failed assertion leaves this function but not
    // the test that called it.
    void writeLibraryFile (const juce::Array<juce::var>& imported, const juce::Array<juce::var>& removed = {})
    {
        auto* object = new juce::DynamicObject();
        juce::var root (object);
        object->setProperty ("formatVersion", 1);
        object->setProperty ("imported", imported);
        object->setProperty ("removed", removed);
        ASSERT_TRUE (writeMusicLibraryFile (userMusicLibraryJSONFile(), root));
    }

    // A file that is missing or does not parse gives a void var, on which the lookups in the tests
    // find nothing.
    juce::var readLibraryFile() { return juce::JSON::parse (userMusicLibraryJSONFile()); }

    // The order of the members matters: `installed` refers to `bookmarks`, so it comes after it
    // and is taken down before it.
    class MusicLibrary : public ::testing::Test
    {
    protected:
        testing::ScopedSongTestFolders folders;
        StaleBookmarks bookmarks;
        audio::BookmarkStore::ScopedInstall installed { bookmarks };
        LogLines lines;
    };

    // No file is written at the path and no bookmark is stored for it, so the song can be neither
    // found nor relocated. The first start reports it and marks it as seen; the second start reads
    // that mark and stays quiet, though the song is still in the library.
    TEST_F (MusicLibrary, AMissingSongIsReportedOnceAndSavedAsSeen)
    {
        const auto gone = folders.elsewhere ("gone.wav");
        writeLibraryFile ({ recordFor (gone) });

        {
            AudioFileLibrary library;
            EXPECT_TRUE (library.loadFromDisk().empty());
            ASSERT_EQ (library.userFiles.size(), 1u);
            EXPECT_EQ (library.filesThatCouldNotBeImported, std::vector<juce::File> { gone });
            EXPECT_TRUE (library.userFiles.front()->missingAlertSeen());
        }

        // Written at once, not only by a later save.
        EXPECT_TRUE (static_cast<bool> (readLibraryFile()["imported"][0]["missingAlertSeen"]));

        // The first library is gone by now, so what this one knows comes from the file.
        AudioFileLibrary nextStart;
        nextStart.loadFromDisk();
        EXPECT_EQ (nextStart.userFiles.size(), 1u);
        EXPECT_TRUE (nextStart.filesThatCouldNotBeImported.empty());
    }

    // The stored bookmark leads from `/music/moved away.wav` to `/private/var/x`. The song and the
    // key of its new bookmark use `/var/x`, while the new data is made from the path as it was
    // resolved, which gives `new:/private/var/x`. The bookmark under the old path is dropped.
    TEST_F (MusicLibrary, AStaleBookmarkRelocatesTheSongDroppingThePrivatePrefix)
    {
        const juce::File old ("/music/moved away.wav");
        bookmarks.store (old.getFullPathName(), "/private/var/x");
        writeLibraryFile ({ recordFor (old) });

        // The relocated file does not exist: its queued analysis would report that, whenever
        // a worker reaches it. Only the relocation is looked at here.
        AnnotationAnalysis::ScopedStageRunner noAnalysis ([] (auto&&...) { return true; });
        // Created after the stage runner, so it is destroyed first and its workers find the stub
        // installed until the end.
        AudioFileLibrary library;
        library.loadFromDisk();

        ASSERT_EQ (library.userFiles.size(), 1u);
        EXPECT_EQ (library.userFiles.front()->getLocalFile(), juce::File ("/var/x"));
        // A relocated song is not reported as missing, even though nothing exists at the new path
        // either.
        EXPECT_TRUE (library.filesThatCouldNotBeImported.empty());
        EXPECT_EQ (library.relocatedUrlFor (juce::URL (old).toString (true)), juce::URL (juce::File ("/var/x")).toString (true));
        EXPECT_FALSE (bookmarks.dataFor (old.getFullPathName()).has_value());
        EXPECT_EQ (bookmarks.dataFor ("/var/x"), juce::String ("new:/private/var/x"));

        // Saved with the new location, by the library's writer thread: a large library's
        // write-back does not hold up the start.
        library.waitForBackgroundSave();
        // Reading the trace makes sense only after the wait above; before it, the writer thread
        // may not have logged yet.
        const auto writers = lines.threadsOfTracesContaining ("Saved music library at: ");
        ASSERT_FALSE (writers.empty());
        EXPECT_NE (writers.back(), std::this_thread::get_id());
        EXPECT_EQ (readLibraryFile()["imported"][0]["id"].toString(), "CUSTOM_MUSIC_DIR|" + juce::URL (juce::File ("/var/x")).toString (true));
        EXPECT_TRUE (lines.errors().empty());
    }

    TEST_F (MusicLibrary, ABookmarkThatFailsLeavesTheSongMissing)
    {
        // A song that loads queues its analysis, whose errors would come whenever a worker
        // reaches it; only the bookmarks' errors are looked at here.
        AnnotationAnalysis::ScopedStageRunner noAnalysis ([] (auto&&...) { return true; });
        // `resolves` and `canAccess` set up the bookmark store; `error` and `reported` are the one
        // error line and the one path expected from it.
        struct Case
        {
            bool resolves, canAccess;
            juce::String error;
            juce::File reported;
        };
        // A bookmark that does not resolve leaves the song at its old path. One that resolves but
        // cannot be accessed reports the new path, `/private/tmp/x` without its prefix, yet
        // records no relocation.
        const Case cases[] = { { false, true, ":: Engine: ERROR: Could not resolve url from bookmark", juce::File ("/music/a.wav") },
                               { true, false, ":: Engine: ERROR: Could not access security-scoped resource", juce::File ("/tmp/x") } };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.error);
            bookmarks.resolves = c.resolves;
            bookmarks.canAccess = c.canAccess;
            bookmarks.store ("/music/a.wav", "/private/tmp/x");
            writeLibraryFile ({ recordFor (juce::File ("/music/a.wav")) });
            // The collector lives through both cases, so the second one has to count from the
            // errors of the first.
            const auto errorsBefore = lines.errors().size();

            AudioFileLibrary library;
            library.loadFromDisk();

            ASSERT_EQ (library.userFiles.size(), 1u);
            EXPECT_EQ (library.filesThatCouldNotBeImported, std::vector<juce::File> { c.reported });
            EXPECT_TRUE (library.relocatedUrls.empty());
            const auto errors = lines.errors();
            ASSERT_EQ (errors.size(), errorsBefore + 1);
            EXPECT_EQ (errors.back(), c.error);
        }
    }

    // Walks a cut-off library file through two starts and a save. Loading copies it to a sibling
    // file and leaves the original as it was; the save then replaces the original, and the copy
    // still holds the old text.
    TEST_F (MusicLibrary, AnUnreadableLibraryFileIsKeptBeforeItIsReplaced)
    {
        const auto libraryFile = userMusicLibraryJSONFile();
        libraryFile.getParentDirectory().createDirectory();
        ASSERT_TRUE (libraryFile.replaceWithText ("{ \"imported\": [ { \"id\": "));
        const auto copy = libraryFile.getSiblingFile ("music_library.json.unreadable");

        {
            AudioFileLibrary library;
            EXPECT_TRUE (library.loadFromDisk().empty());
            EXPECT_TRUE (library.userFiles.empty()); // no factory songs either: the file exists

            ASSERT_TRUE (copy.existsAsFile());
            EXPECT_TRUE (copy.hasIdenticalContentTo (libraryFile));
            EXPECT_EQ (lines.errors(), std::vector<juce::String> { ":: Engine: ERROR: Could not read music_library.json, kept a copy at: " + copy.getFullPathName() });

            // A start that finds it still unreadable makes no second copy.
            AudioFileLibrary again;
            again.loadFromDisk();
            EXPECT_EQ (copy.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*.unreadable"), 1);

            // The first library saves its empty lists here, which turns the file into valid JSON
            // again.
            library.saveToDisk();
        }

        EXPECT_TRUE (readLibraryFile()["imported"].isArray());
        EXPECT_EQ (copy.loadFileAsString(), "{ \"imported\": [ { \"id\": ");
    }

    // Loads four records that start-up has to treat differently: one not analysed, an analysed
    // parent, its analysed stem and one marked as failed. They are written as present, parent,
    // stem, failed and end up as failed, present, parent, stem.
    TEST_F (MusicLibrary, StartUpReadsTagsGivesStemsAndQueuesTheUnanalysed)
    {
        const auto present = folders.elsewhere ("present.wav");
        ASSERT_TRUE (librarytests::writeTaggedWav (present, 5.0, "Someone", "Present"));
        const auto parent = analysedSongAt (folders.elsewhere ("parent.wav"));
        // The same name as the folder under `stems` that holds the stem file below, which ties the
        // two songs together.
        parent->setStemsDirName (juce::String ("parent.wav"));
        const auto stemFile = folders.dataRoot().getChildFile ("stems/parent.wav/parent.wav_drums.wav");
        ASSERT_TRUE (librarytests::writeTaggedWav (stemFile, 5.0));
        const auto stem = analysedSongAt (stemFile);
        stem->setStemType (StemType::drums);
        const auto failed = songAt (folders.elsewhere ("failed.wav"));
        failed->setAnalysisFailed (true);

        // The record for `present` has no title, so the title checked later can come only from the
        // tag in the audio file.
        writeLibraryFile ({ recordFor (present), parent->toHeavyJSON(), stem->toHeavyJSON(), failed->toHeavyJSON() });

        // Keeps the queued analysis from finishing while the test looks.
        juce::WaitableEvent release { true };
        // The event needs a manual reset: once signalled it stays so, and later stages pass
        // without waiting. The limit of 5000 ms lets the workers finish even if a failed assertion
        // leaves the test before the signal.
        AnnotationAnalysis::ScopedStageRunner runner ([&release] (auto&&...) {
            release.wait (5000);
            return true;
        });

        AudioFileLibrary library;
        library.loadFromDisk();

        ASSERT_EQ (library.userFiles.size(), 4u);
        EXPECT_EQ (library.userFiles[0]->getLocalFile(), failed->getLocalFile()); // failed songs first
        const auto& readPresent = *library.userFiles[1];
        EXPECT_EQ (readPresent.title(), "Present");
        EXPECT_NE (readPresent.annotationStatus(), AnnotationStatus::notQueued); // queued or running by now
        ASSERT_EQ (library.userFiles[2]->stems().size(), 1u);
        EXPECT_EQ (library.userFiles[2]->stems().front(), library.userFiles[3]);
        EXPECT_EQ (library.userFiles[0]->annotationStatus(), AnnotationStatus::notQueued);
        // Just the present song is counted: parent and stem have their results already, and a
        // failed song is not queued again.
        EXPECT_EQ (library.getAnalysisPool().numberOfQueuedSongs(), 1);
        // Without this the stage being held would block its worker until the limit runs out.
        release.signal();
    }

    // Puts five songs in the removed list. The imported copy and the real stem lose their files;
    // `my_bass.wav` and `mine.wav` keep theirs, because they lie outside the folders of the
    // library, and just their records go. The listed song stays whole as long as the playlist
    // holds it.
    TEST_F (MusicLibrary, PurgeDeletesOnlyWhatTheLibraryMadeAndKeepsWhatIsStillUsed)
    {
        AudioFileLibrary library;
        const auto imported = folders.dataRoot().getChildFile ("imported_audio/copy.wav");
        const auto importedInPlaylist = folders.dataRoot().getChildFile ("imported_audio/listed.wav");
        const auto stemFile = folders.dataRoot().getChildFile ("stems/song.wav/song.wav_bass.wav");
        const auto usersStem = folders.elsewhere ("my_bass.wav"); // a record claiming a user's file is a stem
        const auto usersFile = folders.elsewhere ("mine.wav");
        for (const auto& file : { imported, importedInPlaylist, stemFile, usersStem, usersFile })
            ASSERT_TRUE (librarytests::writeTaggedWav (file, 3.0));

        // Gives the purge a bookmark and a relocation to clear; the bookmark goes although the
        // user's file stays.
        bookmarks.store (usersFile.getFullPathName(), usersFile.getFullPathName());
        library.relocatedUrls["old"] = "new";

        auto listed = songAt (importedInPlaylist);
        mix::Playlist playlist;
        playlist.add (listed, false);
        {
            auto stem = songAt (stemFile);
            stem->setStemType (StemType::bass);
            auto claimed = songAt (usersStem);
            claimed->setStemType (StemType::bass);
            const juce::ScopedLock hold (library.lock);
            // The songs are moved in because a pointer still held by the test would count as a use
            // and keep the song from being purged. `listed` is declared outside this block, so
            // without the move it would live on to the end of the test.
            library.removedFiles = { songAt (imported), std::move (listed), std::move (stem), std::move (claimed), songAt (usersFile) };
        }

        library.purgeRemovedAndUnusedFiles();

        EXPECT_FALSE (imported.exists());
        EXPECT_FALSE (stemFile.exists());
        EXPECT_TRUE (usersStem.existsAsFile());
        EXPECT_TRUE (usersFile.existsAsFile());
        EXPECT_FALSE (bookmarks.dataFor (usersFile.getFullPathName()).has_value());
        EXPECT_TRUE (library.relocatedUrls.empty());
        ASSERT_EQ (library.removedFiles.size(), 1u);
        EXPECT_EQ (library.removedFiles.front()->getLocalFile(), importedInPlaylist);

        // Once the playlist lets it go, the next purge takes it.
        playlist.remove (0);
        // Removing the song from the playlist dropped the last pointer outside the removed list,
        // so record and file can both go now.
        library.purgeRemovedAndUnusedFiles();
        EXPECT_TRUE (library.removedFiles.empty());
        EXPECT_FALSE (importedInPlaylist.exists());
        EXPECT_TRUE (lines.errors().empty());
    }

    // `both.wav` is in both lists as two separate song objects, so the pointer returned tells
    // which list was searched first.
    TEST_F (MusicLibrary, LookupsSearchTheLibraryBeforeTheRemovedSongs)
    {
        AudioFileLibrary library;
        const auto both = folders.elsewhere ("both.wav");
        const auto user = songAt (both);
        const auto removed = songAt (folders.elsewhere ("removed.wav"));
        library.userFiles = { user };
        library.removedFiles = { songAt (both), removed };

        struct Case
        {
            juce::File file;
            std::shared_ptr<AnnotatedAudioFile> expected;
            bool foundInRemoved;
        };
        // `both` has to turn the flag from true to false, which proves that the lookup writes it
        // for a song in the library.
        const Case cases[] = { { both, user, false }, { removed->getLocalFile(), removed, true }, { folders.elsewhere ("none.wav"), nullptr, true } };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.file.getFileName());
            bool foundInRemoved = true; // left as it was when nothing is found
            EXPECT_EQ (library.findAudioFileByUrl (juce::URL (c.file), foundInRemoved), c.expected);
            EXPECT_EQ (foundInRemoved, c.foundInRemoved);
        }
    }

    // A song goes only if it is both aborted and not analysed. `stems aborted.wav` is aborted but
    // has its results, and `plain.wav` has no results but was not aborted, so both stay.
    TEST_F (MusicLibrary, AbortedUnanalysedSongsLeaveTheLibraryAndItsPlaylists)
    {
        AudioFileLibrary library;
        const auto aborted = songAt (folders.elsewhere ("aborted.wav"));
        aborted->setAnnotationStatus (AnnotationStatus::aborted);
        const auto abortedStems = analysedSongAt (folders.elsewhere ("stems aborted.wav"));
        abortedStems->setAnnotationStatus (AnnotationStatus::aborted);
        const auto plain = songAt (folders.elsewhere ("plain.wav"));
        // The aborted song at index 0 changes places with the last one, giving plain, stems
        // aborted, aborted, and is then cut off the end. The order of the songs that remain is
        // therefore not kept.
        library.userFiles = { aborted, abortedStems, plain };

        mix::Playlist playlist;
        playlist.add (aborted, false);
        playlist.add (plain, false);

        library.cleanUnanalysedAbortedFiles();

        ASSERT_EQ (library.userFiles.size(), 2u);
        EXPECT_EQ (library.userFiles[0], plain); // exchanged with the song taken out
        EXPECT_EQ (library.userFiles[1], abortedStems);
        ASSERT_EQ (library.removedFiles.size(), 1u); // still held here, so not purged
        EXPECT_EQ (library.removedFiles.front(), aborted);
        EXPECT_EQ (playlist.getSongs(), std::vector<std::shared_ptr<AnnotatedAudioFile>> { plain });
    }

    // The sort has to be stable: ok1, failed1, ok2, failed2 becomes failed1, failed2, ok1, ok2,
    // which are the indices 1, 3, 0, 2 expected below.
    TEST_F (MusicLibrary, SortUnanalysedPutsFailedSongsFirstKeepingTheirOrder)
    {
        AudioFileLibrary library;
        std::vector<std::shared_ptr<AnnotatedAudioFile>> songs;
        for (const auto* name : { "ok1", "failed1", "ok2", "failed2" })
        {
            songs.push_back (songAt (folders.elsewhere (name)));
            songs.back()->setAnalysisFailed (juce::String (name).startsWith ("failed"));
        }
        library.userFiles = songs;

        library.sortUnanalysed();
        EXPECT_EQ (library.userFiles, (std::vector { songs[1], songs[3], songs[0], songs[2] }));
    }

    // Nothing here waits for the delayed save, so the file can be counted on after the block only
    // because destroying the library finishes it.
    TEST_F (MusicLibrary, TeardownWritesAPendingSave)
    {
        {
            AudioFileLibrary library;
            library.userFiles.push_back (songAt (folders.elsewhere ("kept.wav")));
            library.saveLater();
        }

        ASSERT_TRUE (userMusicLibraryJSONFile().existsAsFile());
        EXPECT_EQ (readLibraryFile()["imported"].size(), 1);
    }
} // namespace
} // namespace kelvo::musical
