/*
 * Keeps each completion in a map under its job's number and sends only the work to the worker; the
 * answer carries the number back, which picks the completion to run.
 */
#include "ui/bridge/BackgroundJobs.h"

#include <utility>

namespace bridge
{
BackgroundJobs::~BackgroundJobs()
{
    // The worker first: its answers in flight would run completions of what is ending.
    if (worker != nullptr)
        worker->stop();
}

void BackgroundJobs::run (std::function<void()> work, std::function<void()> completion)
{
    if (worker == nullptr)
    {
        JobWorker::Handlers handlers;
        handlers.onMessage = [] (const Job& job, JobWorker::Outbox& outbox) {
            job.work();
            outbox.send (JobDone { job.number });
            return true;
        };
        handlers.onAnswer = [this] (const JobDone& done) {
            const auto found = pending.find (done.number);
            if (found == pending.end())
                return true;
            auto then = std::move (found->second);
            // Erased before the call, so inFlight() no longer counts this job while its completion
            // runs, and the completion may itself call run().
            pending.erase (found);
            if (then)
                then();
            return true;
        };
        worker = std::make_unique<JobWorker> (name, std::move (handlers));
    }
    const auto number = ++lastJob;
    pending.emplace (number, std::move (completion));
    worker->send (Job { number, std::move (work) });
}
} // namespace bridge
