#pragma once

#include "engine/library/AnnotatedAudioFile.h"
#include "engine/library/AnalysisStage.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace kelvo::musical
{
class AudioFileLibrary;

/** Runs the analysis of songs in the background: one job per song with a plan of stages,
    run stage by stage on three worker threads named "Pool". A running job publishes the
    song's analysis status, stage and progress on the song, and the pool tells its listeners
    on the message thread when a job starts, advances and ends. At most one stem separation
    runs at a time.

    Threads. add, addMusical, the aborts and the queue operations are called on the message
    thread (the thread that calls into the engine and loads its data). Jobs run on the
    workers; listeners are called on the message thread. The music library owns the one pool
    and is its listener. */
class AnnotationAnalysisPool
{
public:
    /** Told on the message thread; several events before a delivery give one call. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void analysisJobStarted() = 0;
        virtual void analysisJobUpdated() = 0;
        virtual void analysisJobEnded() = 0;
    };

    class Job;

    /** No worker threads exist until the first job is added. */
    AnnotationAnalysisPool (juce::AudioFormatManager& formatManager, AudioFileLibrary& library);

    /** Stops every job (see stopAllJobs) before anything goes. */
    ~AnnotationAnalysisPool();

    AnnotationAnalysisPool (const AnnotationAnalysisPool&) = delete;
    AnnotationAnalysisPool& operator= (const AnnotationAnalysisPool&) = delete;

    /** Queues one job for the song with the plan. Does nothing when the song already has a
        job (whatever its plan) or when its analysis failed before. Sets the song's stage to
        the plan's first category and its status to queued. */
    void add (std::shared_ptr<AnnotatedAudioFile> file, const AnnotationPlan& plan);

    /** Queues the musical analysis of a song that has none yet: the full plan for a song of
        2 s or more; a shorter song, or one without a length, gets a constant 120 BPM grid,
        one intro phrase and the short plan. */
    void addMusical (std::shared_ptr<AnnotatedAudioFile> file);

    /** Marks the song aborted and removes its job: a queued job goes at once, a running one
        is asked to stop and ends at its next check. Does not wait. */
    void planToAbort (const std::shared_ptr<AnnotatedAudioFile>& file);

    /** Removes every job the same way, marking each song aborted; true when there were jobs.
        Until the next add the pool counts as empty and a second call does nothing. */
    bool planToAbortAll();

    /** Songs queued or being analysed; 0 before the first job and after planToAbortAll. */
    int numberOfQueuedSongs() const;

    /** Moves the song's job to the front of the queue, unless it runs or is first already. */
    void moveToFrontOfQueue (const AnnotatedAudioFile& file);

    bool hasThreadPool() const noexcept { return threadPool != nullptr; }
    bool isAbortAllPlanned() const noexcept { return abortAllPlanned.load(); }

    /** The worker pool, or null before the first job. Owned by this pool. */
    juce::ThreadPool* getThreadPool() const noexcept { return threadPool.get(); }

    /** Removes every job, asking running ones to stop, and waits up to ten seconds until no
        job code runs any more: JUCE's pool deletes a finished job on its worker after it has
        let the job go, so waiting for the jobs to leave the pool is not enough. The library
        calls it first when it goes, so that no job outlives its lists. Message thread. */
    void stopAllJobs();

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    juce::AudioFormatManager& getFormatManager() const noexcept { return formatManager; }
    AudioFileLibrary& getLibrary() const noexcept { return library; }

    /** Shows how far a running stage of the song's job has come (a fraction, limited to at
        most 1) and tells the song's and the pool's listeners soon on the message thread;
        several calls before a delivery give one. Any thread. */
    void showProgress (AnnotatedAudioFile& song, float fraction);

    /** Stem separations running: 0 or 1. The job loop claims the one slot before a stems
        stage and gives it back when the stage ends, whichever way it ends. */
    std::atomic<int32_t> runningStemSeparations { 0 };

private:
    /** Tells every listener of the pool one event on the message thread; triggers from any
        thread before a delivery give one call. */
    template <void (Listener::*event)()>
    class JobEventAsyncUpdater final : public juce::AsyncUpdater
    {
    public:
        explicit JobEventAsyncUpdater (AnnotationAnalysisPool& owner) : pool (owner) {}
        ~JobEventAsyncUpdater() override { cancelPendingUpdate(); }

        void handleAsyncUpdate() override
        {
            pool.listeners.call ([] (Listener& listener) { (listener.*event)(); });
        }

    private:
        AnnotationAnalysisPool& pool;
    };

    using JobStartAsyncUpdater = JobEventAsyncUpdater<&Listener::analysisJobStarted>;
    using JobUpdateAsyncUpdater = JobEventAsyncUpdater<&Listener::analysisJobUpdated>;
    using JobEndAsyncUpdater = JobEventAsyncUpdater<&Listener::analysisJobEnded>;

    friend class Job;

    juce::AudioFormatManager& formatManager;
    AudioFileLibrary& library;
    std::unique_ptr<juce::ThreadPool> threadPool;
    juce::ListenerList<Listener, juce::Array<Listener*, juce::CriticalSection>> listeners;
    std::atomic<bool> abortAllPlanned { false };

    // The jobs that exist, so that one can be found by song without touching a job that a
    // worker may be deleting: a job leaves this list in its destructor, under the mutex.
    std::mutex liveJobsMutex;
    std::vector<Job*> liveJobs;

    // Jobs not yet wholly destroyed, under liveJobsMutex: a job counts until the last of its
    // members has gone, so stopAllJobs can wait for the end of every worker's ~Job.
    int jobsInExistence = 0;
    std::condition_variable noJobExists;

    JobStartAsyncUpdater jobStartUpdater { *this };
    JobUpdateAsyncUpdater jobUpdateUpdater { *this };
    JobEndAsyncUpdater jobEndUpdater { *this };
};
} // namespace kelvo::musical
