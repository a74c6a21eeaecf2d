/*
 * Puts the end of an analysis pool under stress while its jobs are finishing. Each round queues a
 * batch of songs, keeps weak pointers to them, waits until a few stages have run, then destroys
 * the library or stops the jobs and expects every weak pointer to have expired. A stage runner
 * that just counts its calls stands in for the real stages, and its counter tells the test when
 * the workers are busy ending jobs.
 */
#include "LibraryTestSupport.h"

#include "engine/library/AnnotationAnalysis.h"
#include "engine/library/AnnotationAnalysisPool.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace kelvo::musical
{
namespace
{
    using librarytests::songAt;

    // Whether a job ends during the teardown is a matter of timing, so each test repeats it: 200
    // rounds of 50 jobs make 10,000 jobs.
    constexpr int rounds = 200;
    constexpr int jobsPerRound = 50;

    /** Jobs whose one stage returns at once, so that the workers end and delete jobs while the
        message thread tears the pool down. Each round's songs are held by their jobs alone: a
        song that is still alive is a job that is still being destroyed. */
    class AnalysisPoolTeardown : public ::testing::Test
    {
    protected:
        std::vector<std::weak_ptr<AnnotatedAudioFile>> addInstantJobs (AnnotationAnalysisPool& pool, int round)
        {
            std::vector<std::weak_ptr<AnnotatedAudioFile>> songs;
            for (int i = 0; i < jobsPerRound; ++i)
            {
                auto song = songAt (folders.elsewhere ("round" + juce::String (round) + "_song" + juce::String (i) + ".wav"));
                songs.push_back (song);
                // The move gives away the last strong pointer held here; a copy kept in this
                // function would hide a job that is still alive.
                pool.add (std::move (song), AnnotationPlan { AnalysisStage::loudness });
            }
            return songs;
        }

        /** Returns once the workers have ended some of the round's jobs. */
        void waitForTheFirstJobsToEnd (int stagesBefore) const
        {
            const auto deadline = juce::Time::getMillisecondCounter() + 2000;
            // The counter runs on through all rounds, so the wait is relative to the caller's
            // reading: with 150 stages before, it ends at 153, or at the deadline.
            while (stagesRun.load() < stagesBefore + 3 && juce::Time::getMillisecondCounter() < deadline)
                std::this_thread::yield();
        }

        static int numberAlive (const std::vector<std::weak_ptr<AnnotatedAudioFile>>& songs)
        {
            return static_cast<int> (std::count_if (songs.begin(), songs.end(), [] (const auto& song) { return ! song.expired(); }));
        }

        testing::ScopedSongTestFolders folders;
        std::atomic<int> stagesRun { 0 };
        // Declared after the counter that it increments, so that it is destroyed first.
        const AnnotationAnalysis::ScopedStageRunner runner {
            [this] (AnalysisStage, AnnotationAnalysis&, juce::AudioFormatManager&, const juce::ThreadPoolJob*, AnnotationAnalysisPool*) {
                ++stagesRun;
                return true;
            }
        };
    };

    TEST_F (AnalysisPoolTeardown, ALibraryGoesWhileItsInstantJobsEnd)
    {
        for (int round = 0; round < rounds; ++round)
        {
            // Outside the inner scope, whose end destroys the library and its pool, so that the
            // songs can be checked afterwards.
            std::vector<std::weak_ptr<AnnotatedAudioFile>> songs;
            {
                AudioFileLibrary library;
                const auto stagesBefore = stagesRun.load();
                songs = addInstantJobs (library.getAnalysisPool(), round);
                waitForTheFirstJobsToEnd (stagesBefore);
            }
            ASSERT_EQ (numberAlive (songs), 0) << "round " << round;
        }
    }

    TEST_F (AnalysisPoolTeardown, StopAllJobsReturnsOnlyOnceNoJobIsLeft)
    {
        AudioFileLibrary library;
        auto& pool = library.getAnalysisPool();

        for (int round = 0; round < rounds; ++round)
        {
            const auto stagesBefore = stagesRun.load();
            const auto songs = addInstantJobs (pool, round);
            waitForTheFirstJobsToEnd (stagesBefore);

            // The same pool takes the next round's jobs, so a stop must also leave it usable.
            pool.stopAllJobs();
            ASSERT_EQ (numberAlive (songs), 0) << "round " << round;
        }
    }
} // namespace
} // namespace kelvo::musical
