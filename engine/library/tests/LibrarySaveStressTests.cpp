// Background saves of the library while its lists and songs change on other threads: the
// writer thread reads only the snapshots it was handed, and the last save holds the lists as
// they ended.
#include "engine/library/AudioFileLibrary.h"
#include "engine/library/MusicLibraryFile.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace kelvo::musical
{
namespace
{
    using Song = std::shared_ptr<AnnotatedAudioFile>;

    // Gives the "id" of each record in file order. A value that is not an array yields an empty
    // list, and a record without an id yields an empty string.
    juce::StringArray identifiersIn (const juce::var& list)
    {
        juce::StringArray identifiers;
        if (const auto* records = list.getArray())
            for (const auto& record : *records)
                identifiers.add (record["id"].toString());
        return identifiers;
    }

    // The same identifiers taken from the live list, in list order. It reads every entry without a
    // null check, and the caller holds the library's lock while it runs.
    juce::StringArray identifiersOf (const IndexedSongList& list)
    {
        juce::StringArray identifiers;
        for (const auto& song : list)
            identifiers.add (AnnotatedAudioFile::identifierFromURL (song->getURL()));
        return identifiers;
    }

    TEST (LibrarySaveStress, BackgroundSavesRaceEditsOfTheListsAndTheSongs)
    {
        kelvo::testing::ScopedSongTestFolders folders;
        std::vector<Song> songs;
        for (int i = 0; i < 48; ++i)
            songs.push_back (std::make_shared<AnnotatedAudioFile> (juce::URL (folders.elsewhere ("song " + juce::String (i) + ".mp3"))));

        AudioFileLibrary library;
        // Only the first half is listed at the start; songs 24 to 47 join during the rounds below.
        library.userFiles = std::vector<Song> (songs.begin(), songs.begin() + 24);

        std::atomic<bool> running { true };

        // Writes results into the songs as the analysis workers do.
        std::thread analysis ([&] {
            // Visits the songs in turn without taking the library's lock, so a song can change
            // while a save is being prepared. The results vary with i: at 13, song 13 gets two
            // phrases and a tempo of 113.
            for (int i = 0; running; ++i)
            {
                auto& song = *songs[static_cast<size_t> (i) % songs.size()];
                song.setAnnotationStage (AnnotationStage::phraseDetection);
                song.setPhrases (PhraseSequence (static_cast<size_t> (1 + i % 12), Phrase { "verse", 0, 1000 + i, PhraseType::verse, EnergyClass::high, 1.5f }));
                song.setBeatMap (BeatMap (units::Tempo { 100.0 + i % 40 }, units::Seconds { 0.0 }, units::Seconds { 200.0 }));
                song.setLoudness (LoudnessSummary { -9.0f, -6.0f, -1.0f * static_cast<float> (i % 5) });
                song.setAnnotationStage (std::nullopt);
            }
        });

        // Looks songs up as the stem stage and the C interface do.
        std::thread lookups ([&] {
            // Steps of 7 reach all 48 songs, as 7 and 48 have no common factor. The answers are
            // ignored because the lists change meanwhile; the calls only have to be sound.
            for (int i = 0; running; ++i)
            {
                const auto& song = songs[static_cast<size_t> (i * 7) % songs.size()];
                bool foundInRemoved = false;
                library.findAudioFileByUrl (song->getURL(), foundInRemoved);
                library.findAudioFileByIdentifier (AnnotatedAudioFile::identifierFromURL (song->getURL()), foundInRemoved);
                library.findShared (song.get());
            }
        });

        for (int round = 0; round < 300; ++round)
        {
            {
                const juce::ScopedLock hold (library.lock);
                // Steps of 5 also reach every song. As 48 is divisible by 3, a song always meets
                // the same round % 3, so only songs with a number divisible by 3 are ever removed.
                // The list therefore never runs empty, which the rotation's begin() + 1 depends
                // on.
                const auto& song = songs[static_cast<size_t> (round * 5) % songs.size()];
                if (library.findShared (song.get()) == nullptr)
                    library.userFiles.push_back (song);
                else if (round % 3 == 0)
                    library.removeUserFiles ({ song.get() });
                else
                    library.userFiles.reorder ([] (std::vector<Song>& list) { std::rotate (list.begin(), list.begin() + 1, list.end()); });
            }

            // Rounds 0, 40, 80 and so on up to 280 save directly and the others in the background,
            // so direct saves meet background ones that may still be pending. The lock has been
            // released by then.
            if (round % 40 == 0)
                library.saveToDisk();
            else
                library.saveInBackground();
        }

        // Has to come before the joins, since both threads loop until they see it.
        running = false;
        analysis.join();
        lookups.join();

        // A background save followed by a direct one: whichever runs last, the file holds the
        // newer snapshot.
        library.saveInBackground();
        {
            // Dropping one song makes the two snapshots differ: if the older one were written
            // last, the file would list one identifier too many.
            const juce::ScopedLock hold (library.lock);
            library.userFiles.pop_back();
        }
        library.saveToDisk();
        // The background save may still be under way after the direct one returns, so the file is
        // read only once both are done.
        library.waitForBackgroundSave();

        const auto contents = readMusicLibraryFile (userMusicLibraryJSONFile());
        ASSERT_EQ (contents.status, MusicLibraryFileContents::Status::read);
        const juce::ScopedLock hold (library.lock);
        // Compares order as well as content, so the rotations and moves made in the rounds must
        // show in the file.
        EXPECT_EQ (identifiersIn (contents.root["imported"]), identifiersOf (library.userFiles));
        EXPECT_EQ (identifiersIn (contents.root["removed"]), identifiersOf (library.removedFiles));
    }
} // namespace
} // namespace kelvo::musical
