/*
 * Puts 40 songs through the library's analysis pool while the test's own thread sorts, saves,
 * looks songs up, aborts jobs, queues them again and pumps messages for a second and a half. A
 * scoped runner sends each stage to writeResults, which writes into the song and, for the stems
 * stage, makes library.userFiles grow. That list is shared by both sides, and the direct changes
 * made to it here are made under library.lock. At the end the pool is stopped and messages are
 * pumped until it has drained; besides that, only the lookup by URL is checked.
 */
#include "LibraryTestSupport.h"

#include "engine/library/AnnotationAnalysis.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/library/Playlist.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

#include <random>

namespace kelvo::musical
{
namespace
{
    using librarytests::songAt;

    /** Stands in for the analysis: writes each stage's result into the song, and for the stems
        stage makes four stem songs and adds them to the library as the stem stage does. */
    bool writeResults (AnalysisStage stage, AnnotationAnalysis& analysis, AnnotationAnalysisPool* pool, const juce::ThreadPoolJob* job)
    {
        auto& song = *analysis.file;
        juce::Thread::sleep (1);
        // A job told to stop leaves the song untouched, yet returns the same true as a finished
        // stage.
        if (job->shouldExit())
            return true;

        switch (stage)
        {
            case AnalysisStage::loudness: song.setLoudness (LoudnessSummary { -9.0f, -7.0f, -1.0f }); break;
            case AnalysisStage::key:
            {
                static const char* const keys[] = { "1A", "5B", "8A", "12B" };
                // The name's length picks the key, so a song gets the same key on every run: "song
                // 7.wav" has 10 characters, 10 % 4 is 2, which gives "8A".
                song.setAnalysedKey (Key (keys[song.getLocalFile().getFileName().length() % 4]));
                break;
            }
            case AnalysisStage::postprocessing:
                // The remainder keeps the tempo between 80 and 139; the 10 characters of "song
                // 7.wav" give 90.
                song.setBeatMap (BeatMap (units::Tempo { 80.0 + (song.getLocalFile().getFileName().length() % 60) }, units::Seconds { 0.1 }, units::Seconds { 180.0 }));
                break;
            case AnalysisStage::phrases: song.setPhrases (PhraseSequence { Phrase { "intro", 0, 1000, PhraseType::intro, EnergyClass::low, 1.0f } }); break;
            case AnalysisStage::stems:
            {
                std::vector<std::shared_ptr<AnnotatedAudioFile>> stems;
                const auto folder = song.getLocalFile().getParentDirectory().getChildFile ("stems").getChildFile (song.getLocalFile().getFileName());
                for (const auto type : allStemTypes())
                {
                    auto stem = songAt (folder.getChildFile (song.getLocalFile().getFileName() + "_" + stemTypeName (type) + ".wav"));
                    stem->setStemType (type);
                    // The stem takes the beat map the song holds at this moment, so a later change
                    // to the song's map needs its own update of the stems.
                    stem->setBeatMap (song.beatMap());
                    stems.push_back (std::move (stem));
                }
                song.setStems (stems);
                song.setStemsDirName (folder.getFileName());

                auto& library = pool->getLibrary();
                // Taken only for the append, after the stems are complete, so other threads that
                // take the lock never see a half-filled stem in the list.
                const juce::ScopedLock hold (library.lock);
                library.userFiles.insert (library.userFiles.end(), stems.begin(), stems.end());
                break;
            }
            default: break;
        }
        return true;
    }

    TEST (LibraryConcurrencyStress, WorkersWriteResultsWhileTheMessageThreadUsesTheLibrary)
    {
        testing::ScopedSongTestFolders folders;
        // Declared before the library and so destroyed after it: a stage that still runs while the
        // library is torn down finds the runner in place.
        AnnotationAnalysis::ScopedStageRunner runner ([] (AnalysisStage stage, AnnotationAnalysis& analysis, juce::AudioFormatManager&,
                                                          const juce::ThreadPoolJob* job, AnnotationAnalysisPool* pool) {
            return writeResults (stage, analysis, pool, job);
        });

        AudioFileLibrary library;
        std::vector<std::shared_ptr<AnnotatedAudioFile>> songs;
        for (int i = 0; i < 40; ++i)
        {
            auto song = songAt (folders.elsewhere ("song " + juce::String (i) + ".wav"));
            song->setLastDuration (units::Seconds { 120.0 + i });
            song->setArtistAndTitle ("Artist " + juce::String (i % 7), "Title " + juce::String (i % 11));
            songs.push_back (song);
        }
        {
            const juce::ScopedLock hold (library.lock);
            library.userFiles = songs;
        }

        mix::Playlist playlist ("Stress");
        // Takes songs 0, 3, 6 and so on up to 39, which makes 14 entries shared between the
        // playlist and the library.
        for (size_t i = 0; i < songs.size(); i += 3)
            playlist.add (songs[i], false);
        playlist.saveToFile (true);

        auto& pool = library.getAnalysisPool();
        for (const auto& song : songs)
            pool.addMusical (song);

        // The constant seed repeats the sequence of random numbers, but the number of rounds and
        // the interleaving with the workers still vary with timing.
        std::mt19937 random (7);
        const auto end = juce::Time::getMillisecondCounter() + 1500;
        int round = 0;
        while (juce::Time::getMillisecondCounter() < end)
        {
            const auto& song = songs[random() % songs.size()];
            // Rounds 0 to 7 of every nine take the numbered cases and the ninth pumps messages, so
            // messages are handled between bursts of library calls.
            switch (round++ % 9)
            {
                case 0: library.sort (static_cast<int> (random() % 5), random() % 2 == 0); break;
                case 1:
                {
                    bool foundInRemoved = false;
                    // All 40 songs were listed before the loop and no case removes one, so a null
                    // here means that the lookup missed a listed song.
                    EXPECT_NE (library.findAudioFileByUrl (song->getURL(), foundInRemoved), nullptr);
                    library.findStemsOf (*song);
                    break;
                }
                case 2: library.saveToDisk(); break;
                case 3: pool.planToAbort (song); break;
                case 4:
                    // Only a song that counts as analysed is sent to stem separation; any other is
                    // queued for the musical plan again, even if an earlier request was aborted by
                    // case 3.
                    if (song->hasBeenAnalysed())
                        pool.add (song, plans::stemSeparation());
                    else
                        pool.addMusical (song);
                    break;
                case 5: playlist.sort (static_cast<int> (random() % 5), true); break;
                case 6: pool.numberOfQueuedSongs(); break;
                case 7: song->toLightJSON(); break;
                default: testing::pumpMessages (2); break;
            }
        }

        pool.stopAllJobs();
        // Waits by pumping instead of blocking, so messages posted to this thread are still
        // handled. The outcome is not used here; the two checks below report a pool that did not
        // drain.
        testing::pumpUntil ([&] { return pool.runningStemSeparations.load() == 0 && pool.getThreadPool()->getNumJobs() == 0; });
        EXPECT_EQ (pool.runningStemSeparations.load(), 0);
        EXPECT_EQ (pool.getThreadPool()->getNumJobs(), 0);
    }
} // namespace
} // namespace kelvo::musical
