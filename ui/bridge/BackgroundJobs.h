#pragma once

#include "toolkit/Worker.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace bridge
{
/** Work moved off the GUI thread, one job at a time in sending order, on a named background
    worker started on the first job: each job runs on the worker and its completion on the GUI
    thread afterwards. Ending the jobs (or the application quitting) drops the completions still
    to come. Construct, run and end on the GUI thread; the work may touch only what is safe to
    use from another thread. */
class BackgroundJobs
{
public:
    explicit BackgroundJobs (std::string workerName) : name (std::move (workerName)) {}
    ~BackgroundJobs();
    BackgroundJobs (const BackgroundJobs&) = delete;
    BackgroundJobs& operator= (const BackgroundJobs&) = delete;

    void run (std::function<void()> work, std::function<void()> completion);

    /** Jobs whose completion has not run yet. */
    int inFlight() const noexcept { return static_cast<int> (pending.size()); }
    bool hasWorker() const noexcept { return worker != nullptr; }

    struct Job
    {
        static constexpr std::string_view typeName = "BackgroundJob";
        std::int64_t number = 0;
        std::function<void()> work;
    };
    struct JobDone
    {
        static constexpr std::string_view typeName = "BackgroundJobDone";
        std::int64_t number = 0;
    };

private:
    using JobWorker = toolkit::Worker<Job, JobDone>;

    std::string name;
    std::unique_ptr<JobWorker> worker;
    std::int64_t lastJob = 0;
    std::map<std::int64_t, std::function<void()>> pending;
};
} // namespace bridge
