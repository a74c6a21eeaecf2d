/*
 * Runs stem separations repeatedly while two other threads use the same songs and library, to see
 * that the stems are adopted correctly under load. The test's own thread queues a job, then reads
 * songs, saves, searches, sorts and pumps messages until the job ends; a second thread keeps
 * checking files on disk. The exact counts of stems are checked only after both the jobs and that
 * thread have finished.
 */
#include "StemStageFixture.h"

#include "engine/testing/MessagePump.h"

#include <atomic>
#include <random>
#include <thread>

namespace kelvo::musical
{
namespace
{
    class StemStageStress : public librarytests::StemStageFixture
    {
    protected:
        // The condition waitForJobs waits for, as a plain query, because the loop below has work
        // to do between checks.
        bool jobsDone()
        {
            return pool().getThreadPool() != nullptr && pool().getThreadPool()->getNumJobs() == 0
                   && pool().runningStemSeparations.load() == 0;
        }
    };

    TEST_F (StemStageStress, AdoptionWhileTheMessageThreadReadsStemsAndTheLibraryAndSaves)
    {
        // Both files have the same name, so their stems also compete for the folder name.
        const std::vector<std::shared_ptr<AnnotatedAudioFile>> songs { listedSongAt ("a/Song.mp3"), listedSongAt ("b/Song.mp3") };

        // Segments end at random moments, so that adoption meets the readers at different points.
        std::atomic<uint32_t> delaySeed { 1 };
        backend.beforeRun = [&] (int) {
            // Each run takes a new seed and sleeps for 0 to 4 ms: seed 1 yields 48271 first, which
            // makes 1 ms. The seed is atomic as the hook is called from job threads.
            std::minstd_rand delays (delaySeed++);
            std::this_thread::sleep_for (std::chrono::milliseconds (delays() % 5));
        };

        // A UI worker looks at the disk state of the stems while the library changes.
        std::atomic<bool> done { false };
        std::thread diskWatcher ([&] {
            while (! done.load())
                for (const auto& song : songs)
                {
                    for (const auto& stem : song->stems())
                        stem->refreshExistsOnDisk();
                    library->findStemsOf (*song);
                    song->hasMissingStems();
                }
        });

        // A fixed seed repeats the same sequence of actions, though how many are reached depends
        // on timing.
        std::mt19937 random (11);
        constexpr int rounds = 6;
        for (int round = 0; round < rounds; ++round)
        {
            // Six rounds over two songs give each song three separations, so the later ones
            // replace stems that are being read.
            const auto& song = songs[static_cast<size_t> (round) % songs.size()];
            pool().add (song, plans::stemSeparation());

            const auto deadline = juce::Time::getMillisecondCounter() + 120000;
            // The body comes before the check, so the readers run at least once even for a job
            // that ends at once.
            do
            {
                for (const auto& each : songs)
                {
                    for (const auto& stem : each->stems())
                    {
                        stem->beatMap();
                        stem->stemType();
                        stem->toHeavyJSON();
                    }
                    each->stemsAvailable();
                    each->snapshot();
                    each->toLightJSON();
                }

                switch (random() % 4)
                {
                    case 0: library->saveToDisk(); break;
                    case 1:
                    {
                        // The lock is taken around toJSON, while saveToDisk and sort are called
                        // without holding it.
                        const juce::ScopedLock hold (library->lock);
                        library->toJSON();
                        break;
                    }
                    case 2:
                    {
                        bool foundInRemoved = false;
                        for (const auto& stem : song->stems())
                            library->findAudioFileByUrl (stem->getURL(), foundInRemoved);
                        break;
                    }
                    default: library->sort (static_cast<int> (random() % 5), random() % 2 == 0); break;
                }
                testing::pumpMessages (1);
            } while (! jobsDone() && juce::Time::getMillisecondCounter() < deadline);
            ASSERT_TRUE (jobsDone());
        }

        // The watcher must have stopped before the final checks, and before the locals it refers
        // to go away.
        done = true;
        diskWatcher.join();

        for (const auto& song : songs)
        {
            EXPECT_EQ (song->stems().size(), 4u);
            EXPECT_TRUE (song->stemsAvailable());
            EXPECT_EQ (library->findStemsOf (*song).size(), 4u);
        }
        // Six runs made 24 stems, but only the latest four of each song may remain among listed
        // and removed entries.
        EXPECT_EQ (stemEntries().size(), 8u);
    }
} // namespace
} // namespace kelvo::musical
