#pragma once

#include "engine/playback/ClipSequencePlayer.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace kelvo::mix
{
/** A few worker threads that render a player's layers beside its render thread: `run` hands
    out the tasks to the workers and the calling thread alike and returns when every task has
    ended. The calling thread takes every task that no worker has claimed by the time it is
    free, so a worker that wakes late, or none at all, costs no more than rendering alone.

    Two uses, chosen at construction:
    - `offline` (the export): blocks or runs of blocks follow each other within microseconds,
      so the workers spin for a while after each run before they sleep, and all are woken.
    - `device`: the workers are marked as device render threads and run at real-time
      priority when the system allows it (the calling thread's own when that is real-time,
      else the lowest real-time priority), and only as many are woken as a run has tasks
      beyond the caller's own. Waiting is a short spin, then waits of at most
      `waitSlice` each on the workers' completion count, so that a lost wake-up can never
      hold the device thread; it waits for nothing but the tasks that workers have begun.
    The workers allocate nothing and take no lock; waking them and waiting for them are futex
    calls on words of the pool's own.

    Threads: `run` on the one render thread that owns the pool; construction and destruction
    on the thread that prepares the player, never while a `run` is under way. */
class ClipSequencePlayer::RenderPool
{
public:
    enum class Use
    {
        offline,
        device
    };

    /** Starts `numWorkers` threads (at least one). */
    RenderPool (int numWorkers, Use use);
    /** Wakes and joins the workers. */
    ~RenderPool();

    RenderPool (const RenderPool&) = delete;
    RenderPool& operator= (const RenderPool&) = delete;

    int getNumWorkers() const noexcept { return static_cast<int> (workers.size()); }

    /** Calls `task (i)` once for each i below `numTasks` (at most 65535), on any of the
        workers or the calling thread, and returns after the last has returned. */
    template <typename Task>
    void run (size_t numTasks, Task& task) noexcept
    {
        runTasks (numTasks, [] (void* context, size_t i) noexcept { (*static_cast<Task*> (context)) (i); }, &task);
    }

    /** Tasks that workers ran, and tasks the calling thread ran, over the pool's life. Any
        thread (diagnostics, tests, benches). */
    uint64_t getTasksOnWorkers() const noexcept { return tasksOnWorkers.load (std::memory_order_relaxed); }
    uint64_t getTasksOnCaller() const noexcept { return tasksOnCaller.load (std::memory_order_relaxed); }

private:
    using TaskFunction = void (*) (void*, size_t) noexcept;

    static constexpr auto waitSlice = std::chrono::microseconds (200);

    void runTasks (size_t numTasks, TaskFunction function, void* context) noexcept;
    /** Claims and runs tasks of `generation` until none is left or it has moved on, counting
        each in `ranCount`. */
    void runClaimedTasks (uint32_t generation, std::atomic<uint64_t>& ranCount) noexcept;
    void waitForTasks (uint32_t numTasks) noexcept;
    void workerLoop() noexcept;
    void followCallerScheduling (uint32_t& seenEpoch) noexcept;
    void noteCallerScheduling() noexcept;

    const Use use;
    const std::chrono::microseconds spinBeforeSleeping;

    // Generation (high 32 bits), task count (bits 16 to 31) and next unclaimed task (low 16
    // bits) in one word: a worker that claims a task by exchanging it knows the claim belongs
    // to the generation it saw, so a late worker never takes a task of the next block, and the
    // block's function and context stay in place until every claimed task has finished.
    std::atomic<uint64_t> state { 0 };
    // The generation the workers wait on, and the tasks of the current one that have ended
    // (with the flag that the caller sleeps on that count): futex words.
    std::atomic<uint32_t> posted { 0 };
    std::atomic<uint32_t> tasksFinished { 0 };
    std::atomic<bool> callerWaiting { false };
    std::atomic<bool> stopping { false };

    TaskFunction function = nullptr;
    void* context = nullptr;
    unsigned floatingPointMode = 0;
    uint32_t generation = 0;

    // The caller's scheduling, which device workers follow (see `Use::device`).
    std::thread::id schedulingOf;
    std::atomic<uint32_t> schedulingEpoch { 0 };
    std::atomic<int> schedulingPolicy { 0 };
    std::atomic<int> schedulingPriority { 0 };

    std::atomic<uint64_t> tasksOnWorkers { 0 };
    std::atomic<uint64_t> tasksOnCaller { 0 };
    std::vector<std::thread> workers;
};
} // namespace kelvo::mix
