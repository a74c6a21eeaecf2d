/*
 * Checks how the analysis pool chooses a plan for a song, runs its stages on worker threads and
 * leaves the result on the song. A StageLog takes the place of the real stages: it records each
 * call, then lets the test decide whether the stage succeeds, fails, throws, sleeps or blocks. The
 * tests add songs, pump messages until a song or the queue reaches the awaited state, and then
 * compare the recorded calls with the plan. The log is local to a test while the pool belongs to
 * the fixture, so jobs that could still call the log must have ended before the test returns.
 */
#include "LibraryTestSupport.h"

#include "engine/library/AnnotationAnalysis.h"
#include "engine/library/AnnotationAnalysisPool.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

#include <map>
#include <new>
#include <thread>

namespace kelvo::musical
{
namespace
{
    using librarytests::analysedSongAt;
    using librarytests::LogLines;
    using librarytests::songAt;
    using testing::pumpUntil;

    /** What the stage runner saw of each call. */
    struct StageCall
    {
        // Serves only for comparing addresses and does not keep the song alive; a later song at a
        // reused address would be taken for this one.
        const AnnotatedAudioFile* song;
        AnalysisStage stage;
        // The stage the song itself showed at the moment of the call, which can differ from the
        // plan's finer stage.
        std::optional<AnnotationStage> shownStage;
        // Stays empty when the calling thread is not a JUCE thread.
        juce::String threadName;
    };

    /** Records every stage call; a test decides what each call does. */
    class StageLog
    {
    public:
        using Behaviour = std::function<bool (AnalysisStage, AnnotationAnalysis&, const juce::ThreadPoolJob*)>;

        // Without a behaviour, each stage succeeds at once.
        explicit StageLog (Behaviour behaviourToUse = {})
            : behaviour (std::move (behaviourToUse)),
              runner ([this] (AnalysisStage stage, AnnotationAnalysis& analysis, juce::AudioFormatManager&,
                              const juce::ThreadPoolJob* job, AnnotationAnalysisPool*) {
                  {
                      // The lock covers the recording alone. A behaviour may sleep or block for
                      // seconds, and the other workers and the test must be able to reach the list
                      // meanwhile.
                      const std::scoped_lock hold (mutex);
                      calls.push_back ({ analysis.file.get(), stage, analysis.file->annotationStage(),
                                         juce::Thread::getCurrentThread() != nullptr ? juce::Thread::getCurrentThread()->getThreadName() : juce::String() });
                  }
                  return behaviour ? behaviour (stage, analysis, job) : true;
              })
        {
        }

        // Returns copies in the order of the calls, so a test can go through them while workers
        // are still recording.
        std::vector<StageCall> callsFor (const AnnotatedAudioFile& song) const
        {
            const std::scoped_lock hold (mutex);
            std::vector<StageCall> result;
            for (const auto& call : calls)
                if (call.song == &song)
                    result.push_back (call);
            return result;
        }

        size_t numCalls() const
        {
            const std::scoped_lock hold (mutex);
            return calls.size();
        }

    private:
        mutable std::mutex mutex;
        std::vector<StageCall> calls;
        Behaviour behaviour;
        // Last member on purpose: the mutex, list and behaviour its lambda uses exist before it is
        // installed and are destroyed after it.
        AnnotationAnalysis::ScopedStageRunner runner;
    };

    /** Songs whose file name starts with "blocker" hold their worker at file loading, counted
        in `blocking`, until `release` is signalled (at most 10 s). */
    StageLog::Behaviour holdBlockersUntil (juce::WaitableEvent& release, std::atomic<int>& blocking)
    {
        // Both objects are captured by reference, so a test declares them before the log that
        // holds this behaviour.
        return [&release, &blocking] (AnalysisStage stage, AnnotationAnalysis& analysis, const juce::ThreadPoolJob*) {
            if (stage == AnalysisStage::fileLoading && analysis.file->getLocalFile().getFileName().startsWith ("blocker"))
            {
                // Counted before the wait, so a test that reads 3 knows that three workers have
                // reached this point.
                ++blocking;
                release.wait (10000);
            }
            return true;
        };
    }

    // True for a finished, failed or aborted song, but also for one that was never queued, so it
    // means something only after the song was added. The stage must be cleared as well as the
    // status, because the two are read separately.
    bool hasEnded (const AnnotatedAudioFile& song)
    {
        return song.annotationStatus() != AnnotationStatus::queued && song.annotationStatus() != AnnotationStatus::analysing
               && ! song.annotationStage().has_value();
    }

    std::vector<AnalysisStage> stagesOf (const std::vector<StageCall>& calls)
    {
        std::vector<AnalysisStage> stages;
        for (const auto& call : calls)
            stages.push_back (call.stage);
        return stages;
    }

    class AnalysisPool : public ::testing::Test
    {
    protected:
        // An empty duration leaves the song without a known length, which is a case of its own for
        // the choice of plan.
        std::shared_ptr<AnnotatedAudioFile> unanalysedSong (const juce::String& name, std::optional<double> lastDuration)
        {
            auto song = songAt (folders.elsewhere (name));
            if (lastDuration)
                song->setLastDuration (units::Seconds { *lastDuration });
            return song;
        }

        // The order of these three matters: the library, with its pool, is destroyed before the
        // folders its songs lie in, and the pool reference can be bound only once the library
        // exists.
        testing::ScopedSongTestFolders folders;
        AudioFileLibrary library;
        AnnotationAnalysisPool& pool = library.getAnalysisPool();
    };

    TEST_F (AnalysisPool, TheFullPlanRunsOnPoolWorkersShowingEachStagesCategory)
    {
        StageLog log;
        const auto song = unanalysedSong ("long.wav", 180.0);

        struct Counter final : AudioFileLibrary::Listener
        {
            void audioFileLibraryUpdated (AudioFileLibrary&) override { ++calls; }
            int calls = 0;
        } counter;
        library.addListener (&counter);

        pool.addMusical (song);
        // The listener's count is part of the wait because nothing further down checks it: a
        // library that never told its listeners fails here.
        ASSERT_TRUE (pumpUntil ([&] { return hasEnded (*song) && counter.calls > 0; }));

        const auto calls = log.callsFor (*song);
        EXPECT_EQ (stagesOf (calls), plans::fullMusicalAnalysis());

        // The number of the shown category for each of the eight stages, in plan order. Stages
        // share categories, and the category can go back: the fifth stage shows 2 and the sixth
        // shows 1.
        const std::vector<int> categories { 0, 0, 1, 2, 2, 1, 1, 3 };
        // Must end the test on a mismatch, since the loop uses one index for both lists.
        ASSERT_EQ (calls.size(), categories.size());
        for (size_t i = 0; i < calls.size(); ++i)
        {
            ASSERT_TRUE (calls[i].shownStage.has_value());
            EXPECT_EQ (static_cast<int> (*calls[i].shownStage), categories[i]) << stageName (calls[i].stage);
            // The name shows that the stage ran on a pool worker and not on the thread that added
            // the song.
            EXPECT_EQ (calls[i].threadName, "Pool");
        }

        EXPECT_EQ (song->annotationStatus(), AnnotationStatus::notQueued);
        EXPECT_EQ (song->annotationProgress(), 0.0f);
        EXPECT_FALSE (song->analysisFailed());
        // The counter is local while the library lives on in the fixture, so it has to be taken
        // off the list before it goes.
        library.removeListener (&counter);
    }

    TEST_F (AnalysisPool, AShortSongOrOneWithoutALengthGetsAConstantGridAndTheShortPlan)
    {
        StageLog log;
        std::vector<std::shared_ptr<AnnotatedAudioFile>> keptAlive; // the log tells songs apart by address
        // Both cases lead to the short plan. The grid's total duration is then 1.5 s for the first
        // song and 0 s for the one without a length.
        for (const auto length : { std::optional<double> (1.5), std::optional<double>() })
        {
            SCOPED_TRACE (length.value_or (-1.0));
            const auto song = unanalysedSong ("short" + juce::String (length.value_or (0.0)) + ".wav", length);
            keptAlive.push_back (song);

            pool.addMusical (song);
            ASSERT_TRUE (pumpUntil ([&] { return hasEnded (*song); }));

            // The replaced stages do no work, so the grid and the single phrase checked below come
            // from the code around the stages.
            const auto map = song->beatMap();
            ASSERT_TRUE (map.has_value());
            EXPECT_EQ (map->tempoIfConstant().beatsPerMinute(), 120.0);
            EXPECT_EQ (map->getRegions().front().originSecs.count(), 0.0);
            EXPECT_EQ (map->getTotalDurationSecs().count(), length.value_or (0.0));

            const auto phrases = song->phrases();
            ASSERT_TRUE (phrases.has_value());
            ASSERT_EQ (phrases->size(), 1u);
            EXPECT_EQ (phrases->front(), (Phrase { {}, 0, 0, PhraseType::intro, EnergyClass::low, 0.0f }));

            const auto calls = log.callsFor (*song);
            EXPECT_EQ (stagesOf (calls), plans::shortMusicalAnalysis());
            ASSERT_EQ (calls.size(), 3u);
            EXPECT_EQ (calls[0].shownStage, AnnotationStage::loudness);
            EXPECT_EQ (calls[1].shownStage, AnnotationStage::loudness);
            EXPECT_EQ (calls[2].shownStage, AnnotationStage::keyDetection);
        }
    }

    TEST_F (AnalysisPool, AnAnalysedSongIsNotAnalysedAgainAndASecondRequestChangesNothing)
    {
        // At 50 ms a stage, the song's first job is still there when the second request for it
        // arrives.
        StageLog log ([] (AnalysisStage, AnnotationAnalysis&, const juce::ThreadPoolJob*) {
            juce::Thread::sleep (50);
            return true;
        });

        const auto analysed = analysedSongAt (folders.elsewhere ("done.wav"));
        pool.addMusical (analysed);
        // Needs no pumping: an accepted song shows its stage as soon as it is added, so an empty
        // one means the song was turned away.
        EXPECT_FALSE (analysed->annotationStage().has_value());

        const auto song = unanalysedSong ("once.wav", 180.0);
        pool.addMusical (song);
        pool.add (song, plans::stemSeparation()); // the song has a job already
        // Had the second request replaced the first, this would be the stem separation stage.
        EXPECT_EQ (song->annotationStage(), AnnotationStage::loudness);

        ASSERT_TRUE (pumpUntil ([&] { return hasEnded (*song); }));
        EXPECT_EQ (stagesOf (log.callsFor (*song)), plans::fullMusicalAnalysis());
        EXPECT_TRUE (log.callsFor (*analysed).empty());
    }

    TEST_F (AnalysisPool, AFailingOrThrowingStageEndsTheJobAsFailed)
    {
        struct Case
        {
            const char* what;
            AnalysisStage failingStage;
            bool throws;
        };
        const Case cases[] = { { "returns false", AnalysisStage::key, false }, { "throws", AnalysisStage::model, true } };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            LogLines lines;
            StageLog log ([&c] (AnalysisStage stage, AnnotationAnalysis&, const juce::ThreadPoolJob*) {
                if (stage == c.failingStage && c.throws)
                    throw std::bad_alloc();
                return stage != c.failingStage;
            });

            const auto song = unanalysedSong (juce::String ("failing ") + c.what + ".wav", 180.0);
            pool.addMusical (song);
            ASSERT_TRUE (pumpUntil ([&] { return hasEnded (*song); }));

            EXPECT_EQ (song->annotationStatus(), AnnotationStatus::notQueued);
            EXPECT_TRUE (song->analysisFailed());
            // The failing stage is also the last one called, so the rest of the plan was skipped.
            EXPECT_EQ (log.callsFor (*song).back().stage, c.failingStage);

            // Both cases mark the song as failed, but only the exception brings an error line from
            // the pool; a stage that returns false is left to report its own reason.
            const std::vector<juce::String> expectedErrors = c.throws ? std::vector<juce::String> { ":: Engine: ERROR: Analysis stage model threw an exception" }
                                                                      : std::vector<juce::String> {};
            EXPECT_EQ (lines.errors(), expectedErrors);

            // A failed song is not queued again.
            pool.addMusical (song);
            EXPECT_EQ (song->annotationStatus(), AnnotationStatus::notQueued);
            EXPECT_FALSE (song->annotationStage().has_value());
        }
    }

    TEST_F (AnalysisPool, AFailedStemSeparationLeavesTheSongsOwnAnalysisAlone)
    {
        for (const bool throws : { false, true })
        {
            SCOPED_TRACE (throws);
            LogLines lines;
            // Set by the test and read by the workers, hence atomic. The log sees it by reference,
            // so the same log serves the failing run and the repeated one.
            std::atomic<bool> separationWorks { false };
            StageLog log ([&] (AnalysisStage stage, AnnotationAnalysis&, const juce::ThreadPoolJob*) {
                if (stage != AnalysisStage::stems || separationWorks)
                    return true;
                if (throws)
                    throw std::bad_alloc();
                return false;
            });

            const auto song = analysedSongAt (folders.elsewhere (throws ? "throws.wav" : "fails.wav"));
            pool.add (song, plans::stemSeparation());
            // One run of the stem plan makes two calls, the second being the separation, so the
            // failed run leaves 2 and the repeated run brings the total to 4.
            ASSERT_TRUE (pumpUntil ([&] { return hasEnded (*song) && log.callsFor (*song).size() == 2; }));

            // A failed stage of the song's own analysis would set this flag; a failed separation
            // must not, as the analysis it already has remains valid.
            EXPECT_FALSE (song->analysisFailed());
            EXPECT_EQ (song->annotationStatus(), AnnotationStatus::notQueued);
            EXPECT_EQ (pool.runningStemSeparations.load(), 0);

            const auto errors = lines.errors();
            ASSERT_FALSE (errors.empty());
            // An exception can write a line of its own before this one, so only the last line is
            // compared.
            EXPECT_EQ (errors.back(), ":: Engine: ERROR: Stem separation failed for file: " + song->getLocalFile().getFullPathName());

            // The user may try again.
            separationWorks = true;
            // The song may show its end before its job has left the queue, and a request for a
            // song that still has a job is ignored.
            ASSERT_TRUE (pumpUntil ([&] { return pool.numberOfQueuedSongs() == 0; }));
            pool.add (song, plans::stemSeparation());
            ASSERT_TRUE (pumpUntil ([&] { return log.callsFor (*song).size() == 4 && hasEnded (*song); }));
            EXPECT_FALSE (song->analysisFailed());
        }
    }

    TEST_F (AnalysisPool, AbortingAQueuedJobMeansItNeverRuns)
    {
        // With manual reset, one signal frees all the blockers and the event stays set for later
        // waits.
        juce::WaitableEvent release { true };
        std::atomic<int> blocking { 0 };
        StageLog log (holdBlockersUntil (release, blocking));

        std::vector<std::shared_ptr<AnnotatedAudioFile>> blockers;
        // The three blockers are meant to occupy all workers. With a fourth worker free, the songs
        // added after them would start instead of waiting.
        for (int i = 0; i < 3; ++i)
        {
            blockers.push_back (unanalysedSong ("blocker" + juce::String (i) + ".wav", 180.0));
            pool.addMusical (blockers.back());
        }
        ASSERT_TRUE (pumpUntil ([&] { return blocking == 3; }));

        const auto unanalysed = unanalysedSong ("queued.wav", 180.0);
        const auto analysed = analysedSongAt (folders.elsewhere ("queued stems.wav"));
        pool.addMusical (unanalysed);
        pool.add (analysed, plans::stemSeparation());
        // Three held blockers and two waiting songs. Aborting the two takes them out of the count
        // at once, which leaves 3.
        EXPECT_EQ (pool.numberOfQueuedSongs(), 5);

        pool.planToAbort (unanalysed);
        pool.planToAbort (analysed);

        // The song without an analysis is marked as aborted, so that the pool's message about it
        // stays visible; the analysed one loses just its separation and returns to its resting
        // status.
        EXPECT_EQ (unanalysed->annotationStatus(), AnnotationStatus::aborted);
        EXPECT_EQ (analysed->annotationStatus(), AnnotationStatus::notQueued);
        EXPECT_FALSE (analysed->annotationStage().has_value());
        EXPECT_EQ (pool.numberOfQueuedSongs(), 3);

        release.signal();
        ASSERT_TRUE (pumpUntil ([&] { return pool.numberOfQueuedSongs() == 0; }));
        // Meaningful only now that the queue is empty: a job that had survived the abort would
        // have run by this time.
        EXPECT_TRUE (log.callsFor (*unanalysed).empty());
        EXPECT_TRUE (log.callsFor (*analysed).empty());
    }

    TEST_F (AnalysisPool, ARunningJobAskedToStopEndsAtItsNextCheck)
    {
        std::atomic<bool> entered { false };
        StageLog log ([&] (AnalysisStage, AnnotationAnalysis&, const juce::ThreadPoolJob* job) {
            entered = true;
            while (! job->shouldExit())
                juce::Thread::sleep (1);
            // Success is returned even after the request to stop, so the aborted status below has
            // to come from the pool and not from a failed stage.
            return true;
        });

        const auto song = unanalysedSong ("running.wav", 180.0);
        pool.addMusical (song);
        ASSERT_TRUE (pumpUntil ([&] { return entered.load(); }));

        pool.planToAbort (song);
        ASSERT_TRUE (pumpUntil ([&] { return pool.numberOfQueuedSongs() == 0; }));
        EXPECT_EQ (song->annotationStatus(), AnnotationStatus::aborted);
        EXPECT_FALSE (song->annotationStage().has_value());
        // The full plan has eight stages; the single call shows that the pool checked for the
        // request before starting the second.
        EXPECT_EQ (log.callsFor (*song).size(), 1u);
    }

    TEST_F (AnalysisPool, AbortingAllNeedsJobs)
    {
        EXPECT_FALSE (pool.planToAbortAll()); // no workers yet

        StageLog log ([] (AnalysisStage, AnnotationAnalysis&, const juce::ThreadPoolJob* job) {
            while (! job->shouldExit())
                juce::Thread::sleep (1);
            return true;
        });

        std::vector<std::shared_ptr<AnnotatedAudioFile>> songs;
        // More songs than the three workers the other tests count on, so the abort meets waiting
        // jobs too.
        for (int i = 0; i < 5; ++i)
        {
            songs.push_back (unanalysedSong ("all" + juce::String (i) + ".wav", 180.0));
            pool.addMusical (songs.back());
        }

        EXPECT_TRUE (pool.planToAbortAll());
        EXPECT_TRUE (pool.isAbortAllPlanned());
        // The count leaves out aborted songs at once, although their jobs may still be running.
        // That is why the wait below asks the thread pool for its own number of jobs.
        EXPECT_EQ (pool.numberOfQueuedSongs(), 0);
        // No song is left to abort, so a second request reports false.
        EXPECT_FALSE (pool.planToAbortAll());

        ASSERT_TRUE (pumpUntil ([&] { return pool.getThreadPool()->getNumJobs() == 0; }));
        for (const auto& song : songs)
            EXPECT_EQ (song->annotationStatus(), AnnotationStatus::aborted);

        // An empty queue: nothing to abort, and the flag stays as it was.
        const auto song = unanalysedSong ("after.wav", 180.0);
        pool.addMusical (song);
        // Adding a song clears the flag that the earlier abort had set.
        EXPECT_FALSE (pool.isAbortAllPlanned());
        pool.planToAbort (song);
        ASSERT_TRUE (pumpUntil ([&] { return pool.getThreadPool()->getNumJobs() == 0; }));
        EXPECT_FALSE (pool.planToAbortAll());
        EXPECT_FALSE (pool.isAbortAllPlanned());
    }

    TEST_F (AnalysisPool, StemSeparationsNeverOverlapAndTheWaitingOneRetriesBoundedly)
    {
        LogLines lines;
        std::atomic<int> separating { 0 }, mostAtOnce { 0 };
        StageLog log ([&] (AnalysisStage stage, AnnotationAnalysis&, const juce::ThreadPoolJob*) {
            if (stage == AnalysisStage::stems)
            {
                // The value after this job's own increment: 1 when it separates alone, 2 if
                // another separation were running.
                const auto now = ++separating;
                mostAtOnce = std::max (mostAtOnce.load(), now);
                juce::Thread::sleep (400);
                --separating;
            }
            return true;
        });

        const auto first = analysedSongAt (folders.elsewhere ("first.wav"));
        const auto second = analysedSongAt (folders.elsewhere ("second.wav"));
        pool.add (first, plans::stemSeparation());
        pool.add (second, plans::stemSeparation());
        EXPECT_EQ (first->annotationStage(), AnnotationStage::stemSeparation);

        ASSERT_TRUE (pumpUntil ([&] { return pool.numberOfQueuedSongs() == 0; }));
        EXPECT_EQ (stagesOf (log.callsFor (*first)), plans::stemSeparation());
        EXPECT_EQ (stagesOf (log.callsFor (*second)), plans::stemSeparation());
        EXPECT_EQ (mostAtOnce.load(), 1);
        EXPECT_EQ (pool.runningStemSeparations.load(), 0);

        // Each retry waits about 100 ms while the other separation runs its 400 ms.
        const auto retries = lines.tracesContaining ("waits for the running stem separation");
        // About 400 / 100 = 4 retries are expected. At least one proves that the second job had to
        // wait, and the limit of 10 allows for uneven timing yet catches a job that retries
        // without a pause.
        EXPECT_GE (retries, 1);
        EXPECT_LE (retries, 10);
    }

    TEST_F (AnalysisPool, AQueuedJobMovesToTheFront)
    {
        juce::WaitableEvent release { true };
        std::atomic<int> blocking { 0 };
        StageLog log (holdBlockersUntil (release, blocking));

        std::vector<std::shared_ptr<AnnotatedAudioFile>> songs;
        // The first three hold the workers; the others stay queued in this order, at indices 3, 4
        // and 5.
        for (const auto* name : { "blocker0.wav", "blocker1.wav", "blocker2.wav", "a.wav", "b.wav", "c.wav" })
        {
            songs.push_back (unanalysedSong (name, 180.0));
            pool.addMusical (songs.back());
        }
        ASSERT_TRUE (pumpUntil ([&] { return blocking == 3; }));

        pool.moveToFrontOfQueue (*songs[5]);
        // Passing false lists waiting jobs as well as running ones. Jobs carry their song's
        // identifier as their name, which is how the positions are found.
        const auto names = pool.getThreadPool()->getNamesOfAllJobs (false);
        const auto idOf = [&] (size_t i) { return AnnotatedAudioFile::identifierFromURL (songs[i]->getURL()); };
        // The moved song comes first in the whole list, ahead even of the three running blockers.
        EXPECT_EQ (names.indexOf (idOf (5)), 0);
        // The songs that were not moved keep their order among themselves.
        EXPECT_LT (names.indexOf (idOf (3)), names.indexOf (idOf (4)));

        // Without the signal, each blocker would hold its worker for the full 10 s.
        release.signal();
        ASSERT_TRUE (pumpUntil ([&] { return pool.numberOfQueuedSongs() == 0; }));
    }
} // namespace
} // namespace kelvo::musical
