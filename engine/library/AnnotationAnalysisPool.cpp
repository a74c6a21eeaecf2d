#include "engine/library/AnnotationAnalysisPool.h"

#include "engine/core/Log.h"
#include "engine/library/AnnotationAnalysis.h"
#include "engine/mir/AnalysisParameterError.h"

#include <algorithm>
#include <chrono>

namespace kelvo::musical
{
namespace
{
    constexpr int numberOfWorkers = 3;
    constexpr int stopTimeoutMilliseconds = 10000;

    // A job whose stems stage finds the slot taken is run again by JUCE's pool at once; the
    // wait keeps a worker with nothing else to do from spinning on it.
    constexpr int stemSlotRetryMilliseconds = 100;
} // namespace

//==============================================================================
/** One song's analysis: runs the plan's stages in order, resumes at the same stage when it
    is run again, and leaves the song's state as the plan's outcome says. */
class AnnotationAnalysisPool::Job final : public juce::ThreadPoolJob,
                                          private juce::Thread::Listener
{
public:
    Job (AnnotationAnalysisPool& owner, std::shared_ptr<AnnotatedAudioFile> song, const AnnotationPlan& plan)
        : juce::ThreadPoolJob (AnnotatedAudioFile::identifierFromURL (song->getURL())),
          pool (owner),
          existence (owner),
          analysis (std::move (song)),
          stages (plan),
          separatesStems (std::find (plan.begin(), plan.end(), AnalysisStage::stems) != plan.end())
    {
        addListener (this);
        const std::scoped_lock hold (pool.liveJobsMutex);
        pool.liveJobs.push_back (this);
    }

    ~Job() override
    {
        {
            const std::scoped_lock hold (pool.liveJobsMutex);
            pool.liveJobs.erase (std::find (pool.liveJobs.begin(), pool.liveJobs.end(), this));
        }
        removeListener (this);

        // An aborted stem separation of an analysed song leaves the song as it was.
        auto& song = *analysis.file;
        if (song.annotationStatus() == AnnotationStatus::aborted && song.hasBeenAnalysed())
        {
            song.setAnnotationStatus (AnnotationStatus::notQueued);
            song.setAnnotationStage (std::nullopt);
            song.setAnnotationProgress (0.0f);
        }
    }

    AnnotatedAudioFile& getSong() const noexcept { return *analysis.file; }

    JobStatus runJob() override
    {
        auto& song = *analysis.file;

        if (stages.empty())
            return endWithNothingToRun();

        if (abortIfAsked (stages.front()))
            return jobHasFinished;

        if (! hasStarted)
        {
            hasStarted = true;
            core::trace ("= Annotation started");
            song.setAnnotationStatus (AnnotationStatus::analysing);
            song.triggerAnnotationStatusUpdate();
            pool.jobStartUpdater.triggerAsyncUpdate();
        }

        while (nextStageIndex < stages.size())
        {
            const auto stage = stages[nextStageIndex];
            if (abortIfAsked (stage))
                return jobHasFinished;

            StemSlot slot;
            if (stage == AnalysisStage::stems && ! slot.claim (pool.runningStemSeparations))
            {
                core::trace ("Analysis stage stems waits for the running stem separation");
                exitSignal.wait (stemSlotRetryMilliseconds);
                return abortIfAsked (stage) ? jobHasFinished : jobNeedsRunningAgain;
            }

            song.setAnnotationStage (categoryFrom (stages, nextStageIndex));
            core::trace ("Analysing stage " + stageName (stage) + "...");

            const auto outcome = runStage (stage);
            slot.release();

            if (outcome == StageOutcome::cannotRunNow && song.annotationStatus() != AnnotationStatus::aborted)
            {
                endWithoutResult (stage);
                return jobHasFinished;
            }

            if (outcome != StageOutcome::succeeded && song.annotationStatus() != AnnotationStatus::aborted)
            {
                endAsFailed (stage);
                return jobHasFinished;
            }

            core::trace ("Analysis stage " + stageName (stage) + " finished");
            song.triggerAnnotationStageUpdate();
            song.triggerAnnotationProgressUpdate();
            pool.jobUpdateUpdater.triggerAsyncUpdate();
            ++nextStageIndex;
        }

        if (abortIfAsked (stages.back()))
            return jobHasFinished;

        song.setAnnotationStatus (AnnotationStatus::notQueued);
        song.setAnnotationStage (std::nullopt);
        song.setAnnotationProgress (0.0f);
        core::trace ("= Annotation finished successfully");
        song.triggerAnnotationStatusUpdate();
        pool.jobEndUpdater.triggerAsyncUpdate();
        return jobHasFinished;
    }

private:
    /** Counts the job among those that exist from before its first member to after its last
        one (the song it may release last among them); only JUCE's base, which touches
        nothing but the job's own memory, is destroyed after it. */
    class Existence
    {
    public:
        explicit Existence (AnnotationAnalysisPool& owner) : pool (owner)
        {
            const std::scoped_lock hold (pool.liveJobsMutex);
            ++pool.jobsInExistence;
        }

        Existence (const Existence&) = delete;
        Existence& operator= (const Existence&) = delete;

        ~Existence()
        {
            const std::scoped_lock hold (pool.liveJobsMutex);
            if (--pool.jobsInExistence == 0)
                pool.noJobExists.notify_all();
        }

    private:
        AnnotationAnalysisPool& pool;
    };

    /** The one stem-separation slot of the pool, claimed in one atomic step and given back
        on every way out of the stage (also when it throws). */
    class StemSlot
    {
    public:
        StemSlot() = default;
        StemSlot (const StemSlot&) = delete;
        StemSlot& operator= (const StemSlot&) = delete;
        ~StemSlot() { release(); }

        bool claim (std::atomic<int32_t>& running)
        {
            int32_t expected = 0;
            if (! running.compare_exchange_strong (expected, 1))
                return false;
            counter = &running;
            return true;
        }

        void release()
        {
            if (counter != nullptr)
                counter->store (0);
            counter = nullptr;
        }

    private:
        std::atomic<int32_t>* counter = nullptr;
    };

    void exitSignalSent() override { exitSignal.signal(); }

    /** A plan without stages ends as a completed one. */
    JobStatus endWithNothingToRun()
    {
        auto& song = *analysis.file;
        song.setAnnotationStatus (AnnotationStatus::notQueued);
        song.setAnnotationStage (std::nullopt);
        song.triggerAnnotationStatusUpdate();
        pool.jobEndUpdater.triggerAsyncUpdate();
        return jobHasFinished;
    }

    bool abortIfAsked (AnalysisStage stage)
    {
        if (! shouldExit())
            return false;

        auto& song = *analysis.file;
        core::trace ("Analysis stage " + stageName (stage) + " aborted");
        song.setAnnotationStatus (AnnotationStatus::aborted);
        song.setAnnotationStage (std::nullopt);
        song.setAnnotationProgress (0.0f);
        song.triggerAnnotationStatusUpdate();
        pool.jobEndUpdater.triggerAsyncUpdate();
        return true;
    }

    enum class StageOutcome
    {
        succeeded,
        failed,
        /** Missing parameter files or a song file that is not there: the song is not at
            fault, so it is not marked failed and is analysed again at the next start. */
        cannotRunNow
    };

    /** A stage that throws (running out of memory) counts as failed: nothing may escape into
        JUCE's pool, which would swallow it and leave the song "being analysed". */
    StageOutcome runStage (AnalysisStage stage)
    {
        try
        {
            return analysis.performStage (stage, pool.formatManager, this, &pool) ? StageOutcome::succeeded
                                                                                  : StageOutcome::failed;
        }
        catch (const mir::AnalysisParameterError& error)
        {
            core::logError (juce::String ("Analysis parameters unavailable: ") + error.what());
            return StageOutcome::cannotRunNow;
        }
        catch (const AnnotationAnalysis::SongFileUnavailable& missing)
        {
            core::logError ("Cannot analyse, song file not found: " + missing.file.getFullPathName());
            return StageOutcome::cannotRunNow;
        }
        catch (...)
        {
            core::logError ("Analysis stage " + stageName (stage) + " threw an exception");
            return StageOutcome::failed;
        }
    }

    void endWithoutResult (AnalysisStage stage)
    {
        auto& song = *analysis.file;
        song.setAnnotationStatus (AnnotationStatus::notQueued);
        song.setAnnotationStage (std::nullopt);
        core::trace ("Analysis stage " + stageName (stage) + " could not run");
        song.triggerAnnotationStatusUpdate();
        pool.jobEndUpdater.triggerAsyncUpdate();
    }

    void endAsFailed (AnalysisStage stage)
    {
        auto& song = *analysis.file;
        song.setAnnotationStatus (AnnotationStatus::notQueued);
        song.setAnnotationStage (std::nullopt);
        core::trace ("Analysis stage " + stageName (stage) + " failed");

        // A failed stem separation says nothing about the song's own analysis: marking it
        // failed would be stored and would refuse every later analysis of the song.
        if (separatesStems)
            core::logError ("Stem separation failed for file: " + song.getLocalFile().getFullPathName());
        else
            song.setAnalysisFailed (true);

        song.triggerAnnotationStatusUpdate();
        pool.jobEndUpdater.triggerAsyncUpdate();
    }

    AnnotationAnalysisPool& pool;
    const Existence existence; // first: destroyed after every other member
    AnnotationAnalysis analysis;
    const AnnotationPlan stages;
    size_t nextStageIndex = 0;
    bool hasStarted = false;
    const bool separatesStems;
    juce::WaitableEvent exitSignal { true };
};

//==============================================================================
AnnotationAnalysisPool::AnnotationAnalysisPool (juce::AudioFormatManager& formats, AudioFileLibrary& owner)
    : formatManager (formats), library (owner)
{
}

void AnnotationAnalysisPool::showProgress (AnnotatedAudioFile& song, float fraction)
{
    song.setAnnotationProgress (std::min (fraction, 1.0f));
    song.triggerAnnotationProgressUpdate();
    jobUpdateUpdater.triggerAsyncUpdate();
}

AnnotationAnalysisPool::~AnnotationAnalysisPool()
{
    stopAllJobs();
    // The workers are joined before any member goes, also when a job did not stop in time:
    // a worker's ~Job uses liveJobs, liveJobsMutex and the count of jobs.
    threadPool.reset();
    jobStartUpdater.cancelPendingUpdate();
    jobUpdateUpdater.cancelPendingUpdate();
    jobEndUpdater.cancelPendingUpdate();
    listeners.clear();
}

void AnnotationAnalysisPool::stopAllJobs()
{
    if (threadPool == nullptr)
        return;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (stopTimeoutMilliseconds);
    threadPool->removeAllJobs (true, stopTimeoutMilliseconds);

    // removeAllJobs returns once the jobs have left JUCE's list; a worker may still be
    // deleting the last of them.
    std::unique_lock hold (liveJobsMutex);
    noJobExists.wait_until (hold, deadline, [this] { return jobsInExistence == 0; });
}

void AnnotationAnalysisPool::add (std::shared_ptr<AnnotatedAudioFile> file, const AnnotationPlan& plan)
{
    if (file == nullptr)
        return;

    // A song has at most one job, whatever the plans.
    if (threadPool != nullptr
        && threadPool->getNamesOfAllJobs (false).contains (AnnotatedAudioFile::identifierFromURL (file->getURL())))
        return;

    if (file->analysisFailed())
        return;

    file->setAnnotationStage (categoryFrom (plan, 0));

    if (threadPool == nullptr)
        threadPool = std::make_unique<juce::ThreadPool> (numberOfWorkers);

    abortAllPlanned.store (false);

    auto job = std::make_unique<Job> (*this, file, plan);
    file->setAnnotationStatus (AnnotationStatus::queued);
    threadPool->addJob (job.release(), true);
}

void AnnotationAnalysisPool::addMusical (std::shared_ptr<AnnotatedAudioFile> file)
{
    if (file == nullptr)
        return;

    const auto stage = file->annotationStage();
    const bool musicalAnalysisRunning = stage.has_value() && *stage != AnnotationStage::stemSeparation;
    if (! musicalAnalysisRunning && file->beatMap().has_value())
        return;

    std::optional<units::Seconds> length;
    if (const auto tagged = file->lengthSecs(); tagged.count() > 0.0)
        length = tagged;
    else
        length = file->lastDuration();

    if (length.has_value() && length->count() >= 2.0)
    {
        add (std::move (file), plans::fullMusicalAnalysis());
        return;
    }

    // Too short to find beats or phrases in: a constant grid and one phrase stand for them.
    file->setBeatMap (BeatMap (units::Tempo { 120.0 }, units::Seconds { 0.0 }, length.value_or (units::Seconds { 0.0 })));
    Phrase intro;
    intro.type = PhraseType::intro;
    intro.energy_class = EnergyClass::low;
    file->setPhrases (PhraseSequence { intro });
    add (std::move (file), plans::shortMusicalAnalysis());
}

void AnnotationAnalysisPool::planToAbort (const std::shared_ptr<AnnotatedAudioFile>& file)
{
    if (threadPool == nullptr || file == nullptr)
        return;

    file->setAnnotationStatus (AnnotationStatus::aborted);
    file->triggerAnnotationStatusUpdate();

    struct Selector final : juce::ThreadPool::JobSelector
    {
        explicit Selector (juce::String id) : identifier (std::move (id)) {}

        bool isJobSuitable (juce::ThreadPoolJob* job) override
        {
            return AnnotatedAudioFile::identifierFromURL (static_cast<Job*> (job)->getSong().getURL()) == identifier;
        }

        const juce::String identifier;
    } selector { AnnotatedAudioFile::identifierFromURL (file->getURL()) };

    threadPool->removeAllJobs (true, 0, &selector);
}

bool AnnotationAnalysisPool::planToAbortAll()
{
    if (threadPool == nullptr || abortAllPlanned.load())
        return false;

    if (threadPool->getNumJobs() == 0)
        return false;

    struct Selector final : juce::ThreadPool::JobSelector
    {
        bool isJobSuitable (juce::ThreadPoolJob* job) override
        {
            // The song's updater is not triggered: the caller tells the library's listeners.
            static_cast<Job*> (job)->getSong().setAnnotationStatus (AnnotationStatus::aborted);
            return true;
        }
    } selector;

    threadPool->removeAllJobs (true, 0, &selector);
    abortAllPlanned.store (true);
    return true;
}

int AnnotationAnalysisPool::numberOfQueuedSongs() const
{
    if (threadPool == nullptr || abortAllPlanned.load())
        return 0;
    return threadPool->getNumJobs();
}

void AnnotationAnalysisPool::moveToFrontOfQueue (const AnnotatedAudioFile& file)
{
    if (threadPool == nullptr || threadPool->getNumJobs() <= 1)
        return;

    const auto identifier = AnnotatedAudioFile::identifierFromURL (file.getURL());

    // Held while the job is moved: the job cannot be destroyed meanwhile, and JUCE's pool
    // ignores a job that already runs or has left its queue.
    const std::scoped_lock hold (liveJobsMutex);
    for (auto job = liveJobs.rbegin(); job != liveJobs.rend(); ++job)
    {
        if (AnnotatedAudioFile::identifierFromURL ((*job)->getSong().getURL()) == identifier)
        {
            threadPool->moveJobToFront (*job);
            return;
        }
    }
}
} // namespace kelvo::musical
