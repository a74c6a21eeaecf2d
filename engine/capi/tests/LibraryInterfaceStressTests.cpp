/*
 * Runs the library's C interface from several threads at once and checks that the totals still add
 * up. A refresh worker and an artwork worker loop until told to stop, analysis workers append stem
 * songs through a replaced stage runner, and the test's thread plays the UI: it edits the library
 * and pumps messages. The artwork worker posts its unloads to that thread, so the pumping is what
 * lets it go on. At the end the workers are joined first, then the last unloads are drained, and
 * then the counts are compared.
 */
#include "FakeRuntime.h"

#include "engine/audio/BookmarkStore.h"
#include "engine/capi/SongInfoRecord.h"
#include "engine/capi/kelvo_music_library.h"
#include "engine/capi/kelvo_playlist.h"
#include "engine/library/AnnotationAnalysis.h"
#include "engine/library/AnnotationAnalysisPool.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using namespace kelvo;
namespace kt = kelvo::testing;
using capi::handleOf;
using capi::songInfoRecordOf;
using musical::AnnotatedAudioFile;
using SongPointer = std::shared_ptr<AnnotatedAudioFile>;

// A failed write marks the test as failed but still returns the file, so calls can be nested.
juce::File writeWav (const juce::File& file, double seconds)
{
    EXPECT_TRUE (kt::audiofixtures::writeSine (file, seconds));
    return file;
}

/** The library's readers and editors of the C interface at once: the UI's refresh worker walks
    every song in chunks of 50, its artwork worker loads covers, the analysis workers' stems
    stage appends stems to the imported songs, and the UI thread sorts, reorders, removes,
    relocates, lists songs in a playlist and unloads the covers the worker loaded meanwhile. */
class LibraryInterfaceStress : public kt::FakeRuntimeEngineTest
{
protected:
    kt::ScopedSongTestFolders folders;
    audio::BookmarkStore bookmarks;
    audio::BookmarkStore::ScopedInstall installed { bookmarks };
    // Counts finished analyses, not stems: each adds four songs before the counter moves.
    std::atomic<int> stemsAppended { 0 };

    // The stems stage as it touches the library: new stem songs appended under `lock`.
    musical::AnnotationAnalysis::ScopedStageRunner runner { [this] (musical::AnalysisStage stage, musical::AnnotationAnalysis& analysis,
                                                                    juce::AudioFormatManager&, const juce::ThreadPoolJob*,
                                                                    musical::AnnotationAnalysisPool* pool) {
        // The other stages report success without doing any work, so the missing audio files do
        // not matter.
        if (stage != musical::AnalysisStage::stems || pool == nullptr)
            return true;

        auto& library = pool->getLibrary();
        for (const auto* type : { "bass", "drums", "vocals", "other" })
        {
            // The name comes from the analysed file: "missing/8.wav" gives "stems/8_bass.wav" and
            // three more.
            auto stem = std::make_shared<AnnotatedAudioFile> (
                juce::URL (folders.elsewhere ("stems/" + analysis.file->getLocalFile().getFileNameWithoutExtension() + "_" + type + ".wav")));
            // Held for one append at a time, so edits of the UI thread can fall between the stems
            // of a song.
            const juce::ScopedLock hold (library.lock);
            library.userFiles.push_back (std::move (stem));
        }
        ++stemsAppended;
        return true;
    } };

    musical::AudioFileLibrary& library() { return engine().musicLibrary; }
};

TEST_F (LibraryInterfaceStress, RefreshArtworkAndStemsRunWhileTheUiEditsTheLibrary)
{
    constexpr int numSongs = 2000;
    constexpr int numRelocatable = 8;
    const auto present = writeWav (folders.elsewhere ("present.wav"), 1.0);

    // Shares ownership of the songs for the whole test, so the raw handles taken from it stay
    // valid after the library has dropped a song.
    std::vector<SongPointer> songs;
    std::vector<std::pair<juce::File, juce::File>> places; // of the relocatable songs
    for (int i = 0; i < numSongs; ++i)
    {
        // A few songs exist on disk and can move between two files of their length.
        const bool relocatable = i < numRelocatable;
        const auto file = relocatable ? writeWav (folders.elsewhere ("a/" + juce::String (i) + ".wav"), 1.0)
                                      : folders.elsewhere ("missing/" + juce::String (i) + ".wav");
        if (relocatable)
            places.emplace_back (file, writeWav (folders.elsewhere ("b/" + juce::String (i) + ".wav"), 1.0));

        // Indexes 99, 199 and so on up to 1999 share one existing file, so 20 distinct songs carry
        // the same URL.
        auto song = std::make_shared<AnnotatedAudioFile> (juce::URL (i % 100 == 99 ? present : file));
        // Titles count down while indexes count up, so a sort by title has something to move.
        song->setArtistAndTitle ("Artist " + juce::String (i % 7), "Title " + juce::String (numSongs - i));
        song->setLastDuration (units::Seconds { 60.0 + i % 13 });
        song->setBeatMap (musical::BeatMap (units::Tempo { 90.0 + i % 40 }, units::Seconds { 0.0 }, units::Seconds { 1.0 }));
        songs.push_back (song);
    }
    {
        const juce::ScopedLock hold (library().lock);
        library().userFiles = songs;
    }
    // Songs 8 to 19: none of them is relocated below, so no analysed file changes its path
    // meanwhile.
    for (int i = numRelocatable; i < numRelocatable + 12; ++i)
        library().getAnalysisPool().add (songs[static_cast<size_t> (i)], musical::plans::stemSeparation());

    std::atomic<bool> uiDone { false };
    std::atomic<int> refreshPasses { 0 }, artworkLoads { 0 };

    std::thread refreshWorker ([&] {
        while (! uiDone.load())
        {
            // May be out of date by the next line, as songs come and go; a refresh has to cope
            // with a range that runs past the end.
            const auto count = musicLibrary_numberOfSongs();
            for (int64_t first = 0; first < count; first += 50)
                musicLibrary_refreshExistsOnDisk (first, 50);
            ++refreshPasses;
        }
    });

    // As in the UI: the worker loads a cover and the UI thread, having copied it, unloads it.
    std::atomic<int> unloadsPending { 0 };
    std::thread artworkWorker ([&] {
        for (size_t i = 0; ! uiDone.load(); i = (i + 1) % numRelocatable)
        {
            // Holds back at four unloads not yet run; otherwise the worker could fill the message
            // queue faster than the UI thread empties it.
            if (unloadsPending.load() >= 4)
            {
                std::this_thread::yield();
                continue;
            }
            const auto handle = handleOf (songs[i].get());
            songInfo_loadArtwork (handle);
            ++unloadsPending;
            // Captures the counter by reference, so each posted unload must have run before the
            // test's scope ends.
            juce::MessageManager::callAsync ([handle, &unloadsPending] {
                songInfo_unloadArtwork (handle);
                --unloadsPending;
            });
            ++artworkLoads;
        }
    });

    playlistLibrary_createNewPlaylist();
    auto* playlist = playlistLibrary_playlist (0);

    for (int round = 0; round < 40; ++round)
    {
        musicLibrary_sort (round % 5, static_cast<uint8_t> (round % 2));

        // Moves songs 0 to 39 and 50 to 89 over the rounds, which do not meet the removed ones,
        // 1999 down to 1960.
        const SongHandle moving[] = { handleOf (songs[static_cast<size_t> (round)].get()), handleOf (songs[static_cast<size_t> (round + 50)].get()) };
        musicLibrary_reorderSongs (moving, 2, musicLibrary_songInfo (round * 7), round % 3 == 0);

        const SongHandle removing[] = { handleOf (songs[static_cast<size_t> (numSongs - 1 - round)].get()) };
        musicLibrary_removeUserImportedSongs (removing, 1);

        const auto& [from, to] = places[static_cast<size_t> (round % numRelocatable)];
        // Rounds 0 to 7 move the eight songs to "b", rounds 8 to 15 back to "a", and so on; a song
        // therefore always moves to the file it is not at.
        const auto target = (round / numRelocatable) % 2 == 0 ? to : from;
        songInfo_relocateFile (handleOf (songs[static_cast<size_t> (round % numRelocatable)].get()), target.getFullPathName().toRawUTF8());

        playlist_addSongFromUserMusicLibrary (playlist, round, false);
        playlist_addSong (playlist, musicLibrary_songInfo (musicLibrary_numberOfSongs() - 1), false);


        kt::pumpPendingMessages (1000);
    }

    // Ensures that the workers have really overlapped with the edits before they are told to stop.
    EXPECT_TRUE (kt::pumpUntil ([&] { return refreshPasses.load() >= 2 && artworkLoads.load() > 0 && stemsAppended.load() == 12; }, 60000));
    uiDone = true;
    refreshWorker.join();
    artworkWorker.join();
    // After the joins no new unload can be posted, so the counter can only fall.
    EXPECT_TRUE (kt::pumpUntil ([&] { return unloadsPending.load() == 0; }));
    for (int i = 0; i < numRelocatable; ++i)
        EXPECT_EQ (songs[static_cast<size_t> (i)]->artworkUsers(), 0) << "song " << i;

    // 2000 songs less 40 removed plus 12 times 4 stems makes 2008. Sorting, reordering and
    // relocating must leave the number alone.
    EXPECT_EQ (musicLibrary_numberOfSongs(), numSongs - 40 + 4 * 12);
    EXPECT_EQ (library().removedFiles.size(), 40u);
    EXPECT_GT (playlist_nrOfSongs (playlist), 0);
}
} // namespace
