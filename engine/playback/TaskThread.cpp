#include "engine/playback/TaskThread.h"

namespace kelvo::mix
{
TaskThread::~TaskThread()
{
    stop();
}

void TaskThread::start (std::chrono::milliseconds repeatInterval, std::function<void()> taskToRun)
{
    stop();

    task = std::move (taskToRun);
    interval = repeatInterval;
    exitRequested = false;

    // Drain any wake left from before, so that the first run is the one at the start.
    while (wake.try_acquire())
        ;
    wakePending = false;

    thread = std::thread ([this] { run(); });
}

void TaskThread::stop()
{
    if (! thread.joinable())
        return;

    exitRequested = true;
    wake.release();
    thread.join();
    task = nullptr;
}

void TaskThread::trigger() noexcept
{
    // One outstanding wake is enough; the flag keeps the semaphore's count small.
    if (! wakePending.exchange (true))
        wake.release();
}

void TaskThread::run()
{
    while (! exitRequested.load())
    {
        wakePending = false;
        task();

        (void) wake.try_acquire_for (interval);
    }
}
} // namespace kelvo::mix
