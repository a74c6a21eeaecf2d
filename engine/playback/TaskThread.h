#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <semaphore>
#include <thread>

namespace kelvo::mix
{
/** A thread that runs one task periodically, and at once when woken.

    `start` runs the task immediately and then once per interval; `trigger` asks for an extra
    run as soon as the current one (if any) has finished. `stop` sets the exit flag, wakes the
    thread and joins it; a run in progress is finished first.

    Threads: start and stop on one owner thread; trigger from any thread, including the audio
    thread (it takes no lock and never blocks).
*/
class TaskThread
{
public:
    TaskThread() = default;
    ~TaskThread();

    TaskThread (const TaskThread&) = delete;
    TaskThread& operator= (const TaskThread&) = delete;

    /** Stops a running thread first. */
    void start (std::chrono::milliseconds repeatInterval, std::function<void()> task);
    void stop();

    /** Wakes the thread for an extra run. Any thread, lock-free. */
    void trigger() noexcept;

    bool isRunning() const noexcept { return thread.joinable(); }

private:
    void run();

    std::function<void()> task;
    std::chrono::milliseconds interval { 250 };
    std::counting_semaphore<> wake { 0 };
    std::atomic<bool> wakePending { false };
    std::atomic<bool> exitRequested { false };
    std::thread thread;
};
} // namespace kelvo::mix
