/*
 * Checks the C functions for the music library and its playlists against the real engine:
 * importing, editing, queueing for analysis, relocating, saving and refreshing. Most tests put
 * songs straight into the library under its lock and then look at the result through the C
 * interface, at the notifications counted by small listeners, or at the files written. Edits that
 * both lists offer run once per list through a parameterised fixture. Another fixture holds the
 * analysis workers at a chosen stage, which makes the queue's state predictable. Work that the
 * engine defers shows up once the test pumps messages.
 */
#include "FakeRuntime.h"

#include "engine/audio/BookmarkStore.h"
#include "engine/capi/EngineListeners.h"
#include "engine/capi/SongInfoRecord.h"
#include "engine/capi/kelvo_change_forwarders.h"
#include "engine/capi/kelvo_music_library.h"
#include "engine/capi/kelvo_playlist.h"
#include "engine/core/Log.h"
#include "engine/library/AnnotationAnalysis.h"
#include "engine/library/MusicLibraryFile.h"
#include "engine/mix/Mix.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>

namespace
{
using namespace kelvo;
namespace kt = kelvo::testing;
using capi::handleOf;
using capi::songInfoRecordOf;
using musical::AnnotatedAudioFile;
using SongPointer = std::shared_ptr<AnnotatedAudioFile>;

// A failed write is reported but does not stop the test; the file is returned either way.
juce::File writeWav (const juce::File& file, double seconds)
{
    EXPECT_TRUE (kt::audiofixtures::writeSine (file, seconds));
    return file;
}

/** Counts the library's change notifications while it lives. */
struct LibraryChanges final : musical::AudioFileLibrary::Listener
{
    // Registers itself by reference, so it must be destroyed before the library, that is before
    // the engine stops. As a local in a test body it is, because TearDown runs later.
    explicit LibraryChanges (musical::AudioFileLibrary& l) : library (l) { library.addListener (this); }
    ~LibraryChanges() override { library.removeListener (this); }
    void audioFileLibraryUpdated (musical::AudioFileLibrary&) override { ++count; }

    musical::AudioFileLibrary& library;
    int count = 0;
};

/** Counts one playlist's change notifications while it lives. */
struct PlaylistChanges final : mix::Playlist::Listener
{
    // Has to go before its playlist is removed or the engine stops.
    explicit PlaylistChanges (mix::Playlist& p) : playlist (p) { playlist.addListener (this); }
    ~PlaylistChanges() override { playlist.removeListener (this); }
    void playlistChanged (const mix::Playlist&) override { ++count; }

    mix::Playlist& playlist;
    int count = 0;
};

class LibraryPlaylistInterface : public kt::FakeRuntimeEngineTest
{
protected:
    // Before the engine starts: its library and playlists live in these folders.
    kt::ScopedSongTestFolders folders;
    audio::BookmarkStore bookmarks;
    // Installed for as long as the fixture lives; it refers to `bookmarks`, which is therefore
    // declared first.
    audio::BookmarkStore::ScopedInstall installed { bookmarks };

    musical::AudioFileLibrary& library() { return engine().musicLibrary; }

    /** A song put straight into the imported list, with a title and a record duration. */
    SongPointer addSong (const juce::String& title, double durationSecs = 100.0)
    {
        // Just a path: no file is written, so the song counts as one whose file is missing.
        auto song = std::make_shared<AnnotatedAudioFile> (juce::URL (folders.elsewhere (title + ".wav")));
        song->setArtistAndTitle ("Artist", title);
        song->setLastDuration (units::Seconds { durationSecs });
        // Locked after the song is complete, so another thread cannot see it half set up. The
        // direct append goes round the import and tells no listener.
        const juce::ScopedLock hold (library().lock);
        library().userFiles.push_back (song);
        return song;
    }

    // Reads the list through the interface, one index at a time, so order and count are those a UI
    // would see. The pointers serve for comparison and own nothing.
    std::vector<const AnnotatedAudioFile*> librarySongs()
    {
        std::vector<const AnnotatedAudioFile*> songs;
        for (int64_t i = 0; i < musicLibrary_numberOfSongs(); ++i)
            songs.push_back (capi::songOf (musicLibrary_songInfo (i).song));
        return songs;
    }

    static std::vector<const AnnotatedAudioFile*> playlistSongs (PlaylistHandle playlist)
    {
        std::vector<const AnnotatedAudioFile*> songs;
        for (int32_t i = 0; i < playlist_nrOfSongs (playlist); ++i)
            songs.push_back (capi::songOf (playlist_song (playlist, i).song));
        return songs;
    }

    PlaylistHandle newPlaylistWith (const std::vector<SongPointer>& songs)
    {
        playlistLibrary_createNewPlaylist();
        // A new playlist goes to the end of the list, so the last index is the one just made.
        auto* playlist = playlistLibrary_playlist (playlistLibrary_nrOfPlaylists() - 1);
        for (const auto& song : songs)
            playlist_addSong (playlist, songInfoRecordOf (song), false);
        return playlist;
    }

    // The handle is the playlist's own address, so it is valid for as long as the playlist exists.
    static mix::Playlist& playlistOf (PlaylistHandle handle) { return *reinterpret_cast<mix::Playlist*> (handle); }
};

//==============================================================================
TEST_F (LibraryPlaylistInterface, AnImportListsMissingFilesByPathAndKnownSongsAsAlreadyImported)
{
    // The imported song's analysis would log its own errors whenever a worker reaches it; only
    // the import is looked at here.
    musical::AnnotationAnalysis::ScopedStageRunner noAnalysis ([] (auto&&...) { return true; });
    // Only this one of the two absolute paths exists on disk.
    const auto present = writeWav (folders.elsewhere ("present.wav"), 3.0);
    const auto missing = folders.elsewhere ("missing.wav");

    std::vector<juce::String> errors;
    {
        // Limited to the import calls: the lookups further down pass a relative path as well, and
        // whatever they log must not count here.
        core::ScopedLogCapture capture ([&errors] (auto kind, const juce::String& line) {
            if (kind == core::ScopedLogCapture::Kind::error)
                errors.push_back (line);
        });
        musicLibrary_queueToImportUserAudioFile (present.getFullPathName().toRawUTF8());
        musicLibrary_queueToImportUserAudioFile (missing.getFullPathName().toRawUTF8());
        // A relative path is refused with an error when it is queued and ends up in none of the
        // lists; the null after it is dropped without a line.
        musicLibrary_queueToImportUserAudioFile ("relative/song.wav");
        musicLibrary_queueToImportUserAudioFile (nullptr);
        // The result lists are read straight afterwards without pumping, so the import must be
        // complete on return.
        musicLibrary_beginImportingQueuedFiles();
    }
    EXPECT_EQ (errors, std::vector<juce::String> { "Refused relative path: relative/song.wav" });

    ASSERT_EQ (musicLibrary_numberOfSongs(), 1);
    const auto song = musicLibrary_songInfo (0);
    EXPECT_EQ (capi::songOf (song.song)->getLocalFile(), present);
    ASSERT_EQ (musicLibrary_numberOfFilesThatCouldNotBeImported(), 1);
    EXPECT_STREQ (musicLibrary_fileThatCouldNotBeImported (0), missing.getFullPathName().toRawUTF8());
    EXPECT_EQ (musicLibrary_numberOfAlreadyImportedSongs(), 0);

    EXPECT_EQ (musicLibrary_findSongInfoByPath (present.getFullPathName().toRawUTF8()).song, song.song);
    // A bare file name, an empty path and null all find nothing, although a song named present.wav
    // is in the library.
    for (const char* path : { "present.wav", "", static_cast<const char*> (nullptr) })
        EXPECT_EQ (musicLibrary_findSongInfoByPath (path).song, nullptr) << (path != nullptr ? path : "NULL");

    // Importing the same path again must not add a second entry; the song already there is listed
    // as already imported, as the same object.
    musicLibrary_queueToImportUserAudioFile (present.getFullPathName().toRawUTF8());
    musicLibrary_beginImportingQueuedFiles();
    EXPECT_EQ (musicLibrary_numberOfSongs(), 1);
    ASSERT_EQ (musicLibrary_numberOfAlreadyImportedSongs(), 1);
    EXPECT_EQ (musicLibrary_alreadyImportedSong (0).song, song.song);

    // Indexes past the end give the zero values rather than reading past the lists.
    EXPECT_EQ (musicLibrary_songInfo (1).song, nullptr);
    // A negative index is treated like one past the end.
    EXPECT_EQ (musicLibrary_songInfo (-1).title, nullptr);
    EXPECT_EQ (musicLibrary_alreadyImportedSong (1).song, nullptr);
    EXPECT_EQ (musicLibrary_fileThatCouldNotBeImported (1), nullptr);

    musicLibrary_clearAlreadyImportedSongs();
    musicLibrary_clearFilesThatCouldNotBeImported();
    EXPECT_EQ (musicLibrary_numberOfAlreadyImportedSongs(), 0);
    EXPECT_EQ (musicLibrary_numberOfFilesThatCouldNotBeImported(), 0);
}

//==============================================================================
/** The same cases run against the library's imported songs and against a playlist. */
enum class Family { library, playlist };

class LibraryAndPlaylistEdits : public LibraryPlaylistInterface,
                                public ::testing::WithParamInterface<Family>
{
protected:
    // Owns the songs for the whole test, so handles and comparisons stay valid after a song has
    // left the library or the playlist.
    std::map<char, SongPointer> songs;
    // Stays null for the library family, whose branches do not touch it.
    PlaylistHandle playlist = nullptr;
    std::unique_ptr<LibraryChanges> libraryChanges;
    std::unique_ptr<PlaylistChanges> playlistChanges;

    /** A, C, B, D in the library and, for the playlist family, in a playlist; X is nowhere. */
    void SetUp() override
    {
        // The engine must be running first, since addSong goes through its library.
        LibraryPlaylistInterface::SetUp();
        for (const char name : { 'A', 'C', 'B', 'D' })
            songs[name] = addSong (juce::String::charToString (name));
        // A real object with a path of its own, but put in neither list; the cases use it as the
        // unknown target.
        songs['X'] = std::make_shared<AnnotatedAudioFile> (juce::URL (folders.elsewhere ("X.wav")));
        if (GetParam() == Family::playlist)
        {
            playlist = newPlaylistWith ({ songs['A'], songs['C'], songs['B'], songs['D'] });
            playlistChanges = std::make_unique<PlaylistChanges> (playlistOf (playlist));
        }
        // The counters are attached after the lists are filled, so every test starts from zero.
        libraryChanges = std::make_unique<LibraryChanges> (library());
    }

    void TearDown() override
    {
        // Both counters unregister from objects that the base class destroys when it stops the
        // engine, so they go first.
        libraryChanges.reset();
        playlistChanges.reset();
        LibraryPlaylistInterface::TearDown();
    }

    // Keeps the order of the letters, which a reorder has to respect. A letter that is not in the
    // map throws.
    std::vector<SongHandle> handles (const std::string& names)
    {
        std::vector<SongHandle> result;
        for (const char name : names)
            result.push_back (handleOf (songs.at (name).get()));
        return result;
    }

    // Spells the list as letters, for example "ACBD". A listed song that is not in the map adds no
    // letter.
    std::string order()
    {
        const auto list = GetParam() == Family::library ? librarySongs() : playlistSongs (playlist);
        std::string names;
        for (const auto* song : list)
            for (const auto& [name, shared] : songs)
                if (shared.get() == song)
                    names += name;
        return names;
    }

    int notifications() const { return GetParam() == Family::library ? libraryChanges->count : playlistChanges->count; }

    void reorder (const std::string& moving, char target, bool after)
    {
        // The vector must live until the call returns, as the interface gets a bare pointer and a
        // count. For an empty selection the count is 0 and the pointer may be null.
        const auto given = handles (moving);
        const auto record = songInfoRecordOf (songs.at (target));
        if (GetParam() == Family::library)
            musicLibrary_reorderSongs (given.data(), static_cast<int32_t> (given.size()), record, after);
        else
            playlist_reorderSongs (playlist, given.data(), static_cast<int32_t> (given.size()), record, after);
    }

    void sort (int32_t key, uint8_t direction)
    {
        if (GetParam() == Family::library)
            musicLibrary_sort (key, direction);
        else
            playlist_sort (playlist, key, direction);
    }
};

TEST_P (LibraryAndPlaylistEdits, ReorderMovesTheSelectionNextToTheTarget)
{
    struct Case
    {
        const char* what;
        std::string moving;
        char target;
        bool after;
        std::string expected;
        int notifications;
    };
    // Each case starts from A, C, B, D. Taking out A and B leaves C, D: after C gives "CABD",
    // before C gives "ABCD". An unlisted target sends the selection to the end, hence "CDAB". A
    // target inside the selection changes nothing and tells nobody, while an empty selection
    // changes nothing but still notifies once.
    const Case cases[] = {
        { "after the target", "AB", 'C', true, "CABD", 1 },
        { "before the target", "AB", 'C', false, "ABCD", 1 },
        { "in the given order", "BA", 'D', true, "CDBA", 1 },
        { "the target among the moving songs", "AC", 'C', true, "ACBD", 0 },
        { "a target that is not listed", "AB", 'X', false, "CDAB", 1 },
        { "nothing to move", "", 'C', true, "ACBD", 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Uses the rule for unlisted targets: all four songs are taken out and appended in the
        // given order, which restores the start whatever the last case left.
        reorder ("ACBD", 'X', false); // back to A, C, B, D
        ASSERT_EQ (order(), "ACBD");
        // Read after the reset, whose own notification would otherwise be counted.
        const auto before = notifications();

        reorder (c.moving, c.target, c.after);
        EXPECT_EQ (order(), c.expected);
        EXPECT_EQ (notifications() - before, c.notifications);
    }
}

TEST_P (LibraryAndPlaylistEdits, RemovingSongsKeepsTheOthersInOrder)
{
    const auto given = handles ("BD");
    if (GetParam() == Family::library)
    {
        musicLibrary_removeUserImportedSongs (given.data(), 2);
        // The removed songs are kept in a list of their own, in the order they were removed.
        EXPECT_EQ (library().removedFiles, (std::vector<SongPointer> { songs['B'], songs['D'] }));

        // By identifier: another object of A's file removes A; a song the library lacks nothing.
        const auto before = notifications();
        // X has an identifier that no library song shares, so nothing is removed and no listener
        // hears of it.
        musicLibrary_removeUserImportedSong (songInfoRecordOf (songs['X']));
        EXPECT_EQ (notifications(), before);
        // A second object with A's URL has the same identifier, and that is what the removal
        // matches. What lands among the removed songs is the library's own A, not this local
        // object.
        AnnotatedAudioFile sameFileAsA (songs['A']->getURL());
        musicLibrary_removeUserImportedSong (songInfoRecordOf (&sameFileAsA));
        EXPECT_EQ (order(), "C");
        EXPECT_EQ (library().removedFiles.back(), songs['A']);
    }
    else
    {
        playlist_removeSongs (playlist, given.data(), 2);
        EXPECT_EQ (order(), "AC");
        // Index 0 is A now that B and D are gone.
        playlist_removeSong (playlist, 0);
        EXPECT_EQ (order(), "C");
        // Two calls, two notifications: the first one removed two songs but told its listener
        // once.
        EXPECT_EQ (notifications(), 2);
    }
}

TEST_P (LibraryAndPlaylistEdits, SortsByKeyCodeAndAnUnknownCodeTellsNobody)
{
    songs['A']->setArtistAndTitle ("Artist", "apple");
    songs['C']->setArtistAndTitle ("Artist", "Zebra");
    // The literal is split because a hexadecimal escape takes in every hex digit that follows, and
    // the c of "clair" is one.
    songs['B']->setArtistAndTitle ("Artist", juce::String::fromUTF8 ("\xc3\x89" "clair"));
    songs['D']->setArtistAndTitle ("Artist", "Zebra");
    songs['A']->setLastDuration (units::Seconds { 200.0 });
    songs['C']->setLastDuration (units::Seconds { 300.0 });
    songs['B']->setLastDuration (units::Seconds { 100.0 });
    songs['D']->setLastDuration (units::Seconds { 250.0 });

    // Codes outside the known keys leave the order as it is and send no notification.
    for (const int32_t key : { 5, -1, 7 })
    {
        sort (key, 0);
        EXPECT_EQ (order(), "ACBD") << key;
    }
    EXPECT_EQ (notifications(), 0);

    // The bytes compare as signed: É starts with 0xC3, which is -61, before Z at 90 and a at 97.
    // So B comes first, then the two Zebras C and D in their old order, then A.
    sort (SONG_SORT_TITLE, 0); // É's leading byte is negative; capitals before small letters
    EXPECT_EQ (order(), "BCDA");
    // Longest first: C 300, D 250, A 200, B 100.
    sort (SONG_SORT_DURATION, 1);
    EXPECT_EQ (order(), "CDAB");
    // Starts from "CDAB" and turns the title order round, so apple comes first and É last. The
    // tied C and D keep their places relative to each other; reversing an ascending result would
    // have swapped them.
    sort (SONG_SORT_TITLE, 1); // stable: C stays before D
    EXPECT_EQ (order(), "ACDB");
    // One for each of the three sorts with a known key.
    EXPECT_EQ (notifications(), 3);
}

// The generator replaces the default number in the test names with the family, so a failure says
// which list it concerns.
INSTANTIATE_TEST_SUITE_P (BothFamilies, LibraryAndPlaylistEdits, ::testing::Values (Family::library, Family::playlist),
                          [] (const auto& info) { return info.param == Family::library ? "Library" : "Playlist"; });

//==============================================================================
/** Analysis jobs whose songs are named "blocker…" hold their worker at file loading until a
    release is granted (or the job is told to stop); the others record the order they start in. */
class HeldAnalysisJobs : public LibraryPlaylistInterface
{
protected:
    // Guards the two counters and `started`, which the analysis workers and the test's thread
    // share.
    std::mutex mutex;
    std::condition_variable changed;
    // Permits not yet used. Because they are counted, a release given before a blocker begins to
    // wait is not lost.
    int releases = 0;
    int holding = 0;
    std::vector<juce::String> started;

    // Declared after the members it uses, so it is put back before they are destroyed.
    musical::AnnotationAnalysis::ScopedStageRunner runner { [this] (musical::AnalysisStage stage, musical::AnnotationAnalysis& analysis,
                                                                    juce::AudioFormatManager&, const juce::ThreadPoolJob* job,
                                                                    musical::AnnotationAnalysisPool*) {
        // The other stages succeed at once, so a job is decided by what happens at file loading.
        if (stage != musical::AnalysisStage::fileLoading)
            return true;

        const auto name = analysis.file->getLocalFile().getFileNameWithoutExtension();
        std::unique_lock lock (mutex);
        if (! name.startsWith ("blocker"))
        {
            // Recorded under the lock when the job starts loading, so the list shows the order in
            // which workers picked the jobs.
            started.push_back (name);
            return true;
        }

        ++holding;
        changed.notify_all();
        // Polled: nobody signals this wait when the pool asks the job to stop.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (10);
        // wait_for gives the mutex up while it sleeps, which lets release() and the other blockers
        // in. A wait ends with a permit, a stop request or, after ten seconds, by itself, so a
        // failing test cannot hang for good.
        while (releases == 0 && ! job->shouldExit() && std::chrono::steady_clock::now() < giveUp)
            changed.wait_for (lock, std::chrono::milliseconds (5));
        // One permit frees one blocker. A blocker that ended through a stop or the time limit
        // finds none here unless one was granted meanwhile.
        if (releases > 0)
            --releases;
        --holding;
        // False reports a stage that was told to stop; a released blocker goes on as if its file
        // had loaded.
        return ! job->shouldExit();
    } };

    void TearDown() override
    {
        // More permits than there are blockers, so none of them is still waiting when the engine
        // stops.
        release (1000);
        LibraryPlaylistInterface::TearDown();
    }

    void release (int count)
    {
        const std::scoped_lock lock (mutex);
        releases += count;
        changed.notify_all();
    }

    int numberHolding()
    {
        const std::scoped_lock lock (mutex);
        return holding;
    }

    std::vector<juce::String> startedSoFar()
    {
        // Returns a copy made under the lock, as workers may append while the caller compares.
        const std::scoped_lock lock (mutex);
        return started;
    }

    /** Three blockers take the three workers; the named songs wait behind them. */
    std::vector<SongPointer> queueBehindBlockers (const std::vector<juce::String>& names)
    {
        // The blockers take indexes 0 to 2 of the result, so the first named song is at 3.
        std::vector<SongPointer> queued;
        for (const auto* name : { "blocker1", "blocker2", "blocker3" })
            queued.push_back (addSong (name));
        for (const auto& name : names)
            queued.push_back (addSong (name));
        // Jobs are added in list order, so the blockers reach the free workers before the named
        // songs.
        for (const auto& song : queued)
            library().getAnalysisPool().addMusical (song);
        // Once three blockers are holding, no named song can start until one of them ends, so the
        // queue stands still for the test.
        EXPECT_TRUE (kt::pumpUntil ([this] { return numberHolding() == 3; }));
        return queued;
    }

    // A pool that has not been created yet counts as ended too.
    bool allJobsEnded()
    {
        auto* pool = library().getAnalysisPool().getThreadPool();
        return pool == nullptr || pool->getNumJobs() == 0;
    }
};

TEST_F (HeldAnalysisJobs, AMovedJobIsTheNextToRun)
{
    const auto songs = queueBehindBlockers ({ "w1", "w2", "w3" });
    // The number covers running jobs as well: three blockers and three waiting songs.
    EXPECT_EQ (musicLibrary_numberOfSongsQueuedForAnalysis(), 6);

    // Index 5 is w3, the last in the queue.
    musicLibrary_moveFileToFrontOfAnalysisQueue (songInfoRecordOf (songs[5]));
    musicLibrary_moveFileToFrontOfAnalysisQueue (songInfoRecordOf (songs[0])); // running: stays
    release (1); // one worker comes free and takes the waiting jobs one by one
    // The other two blockers go on holding, so one worker takes all three jobs and their order is
    // fixed.
    ASSERT_TRUE (kt::pumpUntil ([this] { return startedSoFar().size() == 3; }));
    EXPECT_EQ (startedSoFar(), (std::vector<juce::String> { "w3", "w1", "w2" }));
}

TEST_F (HeldAnalysisJobs, AnAbortDropsAWaitingJobAtOnceAndStopsARunningOne)
{
    const auto songs = queueBehindBlockers ({ "w1", "w2" });
    LibraryChanges changes (library());

    // Index 3 is w1, which has not started: its job leaves the queue during the call, so the
    // number falls from 5 to 4 without pumping.
    musicLibrary_abortAnalysisOf (songInfoRecordOf (songs[3]));
    EXPECT_EQ (songs[3]->annotationStatus(), musical::AnnotationStatus::aborted);
    EXPECT_EQ (musicLibrary_numberOfSongsQueuedForAnalysis(), 4);
    EXPECT_EQ (changes.count, 1);

    // blocker1 is running. Its status changes at once, but its job ends when its wait notices the
    // stop request.
    musicLibrary_abortAnalysisOf (songInfoRecordOf (songs[0]));
    EXPECT_EQ (songs[0]->annotationStatus(), musical::AnnotationStatus::aborted);
    EXPECT_TRUE (kt::pumpUntil ([this] { return numberHolding() == 2; })) << "the running job stops without a release";
    // Its worker takes w2, the one left waiting.
    EXPECT_TRUE (kt::pumpUntil ([this] { return musicLibrary_numberOfSongsQueuedForAnalysis() == 2; }));
    // w1 is absent, which shows that the dropped job did not start after all.
    EXPECT_EQ (startedSoFar(), std::vector<juce::String> { "w2" });
}

TEST_F (HeldAnalysisJobs, CancellingAllRemovesTheUnanalysedSongsAndCountsNothingUntilTheNextJob)
{
    queueBehindBlockers ({ "w1", "w2" });
    const auto kept = addSong ("already analysed");
    // Beat map, loudness and phrases together make this song count as analysed, so the cancelling
    // must leave it in the library.
    kept->setBeatMap (musical::BeatMap (units::Tempo { 120.0 }, units::Seconds { 0.0 }, units::Seconds { 100.0 }));
    kept->setLoudness (musical::LoudnessSummary { -8.0f, -6.0f, -1.0f });
    kept->setPhrases (musical::PhraseSequence {});
    LibraryChanges changes (library());

    musicLibrary_cancelAndRemoveAllFilesQueuedForAnalysis();
    // Zero straight away, although the held jobs may still be on their way out on their workers.
    EXPECT_EQ (musicLibrary_numberOfSongsQueuedForAnalysis(), 0);
    EXPECT_EQ (librarySongs(), std::vector<const AnnotatedAudioFile*> { kept.get() });
    EXPECT_EQ (changes.count, 1);

    musicLibrary_cancelAndRemoveAllFilesQueuedForAnalysis();
    EXPECT_EQ (changes.count, 1) << "a second cancel does nothing";

    // Waits for those last jobs to end, to see that their endings do not move the number off zero.
    ASSERT_TRUE (kt::pumpUntil ([this] { return allJobsEnded(); }));
    EXPECT_EQ (musicLibrary_numberOfSongsQueuedForAnalysis(), 0);

    // A blocker again: it stays at file loading, so the number cannot drop back before it is read.
    library().getAnalysisPool().addMusical (addSong ("blocker4"));
    EXPECT_EQ (musicLibrary_numberOfSongsQueuedForAnalysis(), 1);
}

//==============================================================================
TEST_F (LibraryPlaylistInterface, ACompletedRelocationRewritesOnlyMissingFilesInEveryProject)
{
    // All four files have the same length, and the old ones have to exist while the songs and
    // mixes are set up.
    const auto oldMissing = writeWav (folders.elsewhere ("old/missing.wav"), 3.0);
    const auto oldPresent = writeWav (folders.elsewhere ("old/present.wav"), 3.0);
    const auto newMissing = writeWav (folders.elsewhere ("new/missing.wav"), 3.0);
    const auto newPresent = writeWav (folders.elsewhere ("new/present.wav"), 3.0);
    // The identifier follows from the file's URL, so a relocated song gets a new one and mixes
    // that store the old one have to be rewritten.
    const auto idOf = [] (const juce::File& file) { return AnnotatedAudioFile::identifierFromURL (juce::URL (file)); };

    std::vector<SongPointer> songs;
    for (const auto& file : { oldMissing, oldPresent })
    {
        auto song = std::make_shared<AnnotatedAudioFile> (juce::URL (file));
        song->setBeatMap (musical::BeatMap (units::Tempo { 120.0 }, units::Seconds { 0.0 }, units::Seconds { 3.0 }));
        const juce::ScopedLock hold (library().lock);
        library().userFiles.push_back (song);
        songs.push_back (std::move (song));
    }

    // Two projects whose mixes use both songs; the second one's mix is loaded.
    std::vector<mix::Project*> projects;
    for (const auto* name : { "Unloaded", "Loaded" })
    {
        auto& project = engine().projectLibrary.createNewProject (name);
        auto tree = project.readValueTreeFromMixFile();
        // The tree is read back from the project's own mix file, so the clips are added to a valid
        // one.
        ASSERT_TRUE (tree.isValid());
        for (const auto& file : { oldMissing, oldPresent })
        {
            juce::ValueTree source ("SourceFile");
            source.setProperty ("id", idOf (file), nullptr);
            juce::ValueTree audioClip ("AudioClip");
            audioClip.setProperty ("bounds", "0,4", nullptr);
            audioClip.appendChild (source, nullptr);
            juce::ValueTree clip ("MixClip");
            clip.setProperty ("rangeOnMix", "0,4", nullptr).setProperty ("lane", 1, nullptr);
            clip.appendChild (audioClip, nullptr);
            // The nesting is MixClips, MixClip, AudioClip, SourceFile, with the identifier on the
            // innermost; idsIn below walks the same path.
            tree.getOrCreateChildWithName ("MixClips", nullptr).appendChild (clip, nullptr);
        }
        ASSERT_TRUE (project.saveValueTreeToMixFile (tree, units::Seconds { 60.0 }));
        projects.push_back (&project);
    }
    // This project now has its mix in memory as well as in its file, and both must be rewritten.
    auto* loadedMix = projects[1]->loadMix (library());
    ASSERT_NE (loadedMix, nullptr);
    // Two clips show that both identifiers were found in the library.
    ASSERT_EQ (loadedMix->clipSequence.getClips().size(), 2u);

    // Both songs are relocated below, but just this one's old file is gone; the other old file
    // stays in place.
    ASSERT_TRUE (oldMissing.deleteFile());
    ASSERT_TRUE (songInfo_relocateFile (handleOf (songs[0].get()), newMissing.getFullPathName().toRawUTF8()));
    ASSERT_TRUE (songInfo_relocateFile (handleOf (songs[1].get()), newPresent.getFullPathName().toRawUTF8()));

    // An analysis job ends with the queue dry: the library purges, and the relocations stay.
    library().getAnalysisPool().addMusical (addSong ("passing"));
    ASSERT_TRUE (kt::pumpUntil ([this] {
        auto* pool = library().getAnalysisPool().getThreadPool();
        // A null pool must not pass here, unlike in allJobsEnded: the job has to have run for the
        // purge to follow.
        return pool != nullptr && pool->getNumJobs() == 0;
    }));
    // Lets the library handle what the end of the job posted before the relocations are counted.
    ASSERT_TRUE (kt::pumpPendingMessages());
    EXPECT_EQ (library().relocatedUrls.size(), 2u);

    musicLibrary_completeFileRelocation();

    const auto idsIn = [] (const juce::ValueTree& tree) {
        juce::StringArray ids;
        for (const auto& clip : tree.getChildWithName ("MixClips"))
            ids.add (clip.getChildWithName ("AudioClip").getChildWithName ("SourceFile")["id"].toString());
        return ids;
    };
    // The first clip follows its song to the new file. The second keeps its old identifier, since
    // the file behind it still exists.
    const juce::StringArray expected { idOf (newMissing), idOf (oldPresent) };
    EXPECT_EQ (idsIn (projects[0]->readValueTreeFromMixFile()), expected);
    EXPECT_EQ (idsIn (projects[1]->readValueTreeFromMixFile()), expected);
    EXPECT_EQ (idsIn (loadedMix->state), expected);
    // A completed relocation is used up, so a second completion would have nothing to rewrite.
    EXPECT_TRUE (library().relocatedUrls.empty());
}

TEST_F (LibraryPlaylistInterface, ASaveWritesTheLibraryFileAtOnceAndARemovalLater)
{
    const auto file = musical::userMusicLibraryJSONFile();
    addSong ("kept");
    const auto removed = addSong ("removed");
    // Gives the lengths of the imported and removed lists. A missing file parses to a void value
    // and yields (0, 0), which matches none of the expected pairs.
    const auto sizesInFile = [&file] {
        const auto root = juce::JSON::parse (file);
        return std::pair { root["imported"].size(), root["removed"].size() };
    };

    for (int attempt = 0; attempt < 20; ++attempt)
    {
        // Without the old file, a count of (2, 0) can come only from the save that follows.
        ASSERT_TRUE (! file.exists() || file.deleteFile());
        musicLibrary_saveToDisk();
        ASSERT_EQ (sizesInFile(), std::pair (2, 0)) << "attempt " << attempt;
    }

    musicLibrary_removeUserImportedSong (songInfoRecordOf (removed));
    // No messages have been pumped since the removal, so the file still shows the last explicit
    // save.
    EXPECT_EQ (sizesInFile(), std::pair (2, 0)) << "saved later, on the message thread";
    EXPECT_TRUE (kt::pumpUntil ([&] { return sizesInFile() == std::pair (1, 1); }));
}

//==============================================================================
TEST_F (LibraryPlaylistInterface, NewPlaylistsAreNumberedByCountAndARemovedOneTakesItsFile)
{
    for (int i = 0; i < 4; ++i)
        playlistLibrary_createNewPlaylist();
    ASSERT_EQ (playlistLibrary_nrOfPlaylists(), 4);
    EXPECT_STREQ (playlist_name (playlistLibrary_playlist (3)), "My Playlist #4");

    auto* first = playlistLibrary_playlist (0);
    // Asked for now, since the handle is of no use after the removal.
    const auto firstFile = playlistOf (first).getFile();
    EXPECT_TRUE (firstFile.existsAsFile());

    // The change registration on the playlist goes with it, not later from a freed subject.
    playlist_assignChangeCallback (first, [] {}, "view");
    playlistLibrary_removePlaylist (0);
    EXPECT_EQ (capi::listenerSlots().playlistListener, nullptr);
    EXPECT_FALSE (firstFile.exists());
    EXPECT_EQ (playlistLibrary_nrOfPlaylists(), 3);

    // The number is the count plus one. Three playlists are left, #2 to #4, so the new one is #4
    // again.
    playlistLibrary_createNewPlaylist();
    ASSERT_EQ (playlistLibrary_nrOfPlaylists(), 4);
    auto* again = playlistLibrary_playlist (3);
    EXPECT_STREQ (playlist_name (again), "My Playlist #4");
    EXPECT_STREQ (playlist_name (playlistLibrary_playlist (2)), "My Playlist #4");
    // Two playlists may share a name but not a file, otherwise one would overwrite the other.
    EXPECT_NE (playlistOf (again).getFile(), playlistOf (playlistLibrary_playlist (2)).getFile());
    EXPECT_EQ (playlistLibrary_playlist (4), nullptr);
}

TEST_F (LibraryPlaylistInterface, ARenameKeepsTheUtf8BytesAndReachesTheFile)
{
    auto* playlist = newPlaylistWith ({});
    const auto file = playlistOf (playlist).getFile();
    const char* cafe = "Caf\xc3\xa9";

    playlist_changeName (playlist, cafe);
    // A null name is ignored and leaves the name just set.
    playlist_changeName (playlist, nullptr);
    EXPECT_STREQ (playlist_name (playlist), cafe);
    // The file is written later, so the test pumps until the new name can be read back from it.
    EXPECT_TRUE (kt::pumpUntil ([&] { return juce::JSON::parse (file)["name"].toString() == juce::String::fromUTF8 (cafe); }));
    EXPECT_EQ (playlistOf (playlist).getFile(), file) << "the file keeps its name";
}

TEST_F (LibraryPlaylistInterface, AddingTakesOnlyLibrarySongsAndListsEachOnce)
{
    const auto song = addSong ("A");
    const auto other = addSong ("B");
    auto* playlist = newPlaylistWith ({});
    // Attached once the playlist exists, so its creation is not counted.
    PlaylistChanges changes (playlistOf (playlist));

    // The last argument says whether listeners are told.
    playlist_addSong (playlist, songInfoRecordOf (song), true);
    playlist_addSongFromUserMusicLibrary (playlist, 0, true); // the same song
    playlist_addSongFromUserMusicLibrary (playlist, 1, false);
    playlist_addSongFromUserMusicLibrary (playlist, 2, true); // past the end
    // Not a library song, so the playlist refuses it without a notification.
    AnnotatedAudioFile stranger (juce::URL (folders.elsewhere ("stranger.wav")));
    playlist_addSong (playlist, songInfoRecordOf (&stranger), true);

    EXPECT_EQ (playlistSongs (playlist), (std::vector<const AnnotatedAudioFile*> { song.get(), other.get() }));
    // The first add and the repeat of the same song make two. The add of B asked for silence, and
    // the last two calls added nothing.
    EXPECT_EQ (changes.count, 2) << "a song already listed still notifies";
    EXPECT_EQ (playlist_song (playlist, 2).song, nullptr);
}

TEST_F (LibraryPlaylistInterface, RefreshCountsTheSongsWhoseFileCameOrWentInItsRange)
{
    std::vector<juce::File> files;
    for (int i = 0; i < 5; ++i)
    {
        files.push_back (writeWav (folders.elsewhere ("song" + juce::String (i) + ".wav"), 1.0));
        auto song = std::make_shared<AnnotatedAudioFile> (juce::URL (files.back()));
        const juce::ScopedLock hold (library().lock);
        library().userFiles.push_back (song);
    }
    // Deleted after the songs were made, so each song still holds its file for present until a
    // refresh looks.
    ASSERT_TRUE (files[1].deleteFile());
    ASSERT_TRUE (files[3].deleteFile());

    struct Case
    {
        int64_t first, count, expected;
    };
    // Runs in order, as a refresh remembers what it found. Range (0, 2) reports file 1 as gone
    // once and then nothing new; (2, 50) is cut to the list's end and finds file 3; the last pass
    // has nothing left to report. An empty range, a negative start and a start past the end give
    // 0.
    for (const auto [first, count, expected] : { Case { 0, 0, 0 }, Case { -1, 5, 0 }, Case { 5, 10, 0 }, Case { 0, 2, 1 },
                                                 Case { 0, 2, 0 }, Case { 2, 50, 1 }, Case { 0, 50, 0 } })
        EXPECT_EQ (musicLibrary_refreshExistsOnDisk (first, count), expected) << first << ", " << count;

    // A file that comes back counts as a change just like one that went.
    writeWav (files[1], 1.0);
    // The largest possible count must be cut to the list's length. File 3 is still missing, but
    // that is known already, so the result is 1.
    EXPECT_EQ (musicLibrary_refreshExistsOnDisk (0, std::numeric_limits<int64_t>::max()), 1);
}
} // namespace
