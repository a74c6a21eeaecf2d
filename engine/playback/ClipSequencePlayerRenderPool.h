#pragma once

#include "engine/playback/ClipSequencePlayer.h"

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace kelvo::mix
{
/** A few worker threads that render the offline player's layers beside its render thread,
    a block or a run of blocks at a time: `run` hands out the tasks to the workers and the
    calling thread alike and returns when every task has ended.

    Workers spin briefly between runs, since an export renders them back to back, then sleep
    until the next `run`. Never used by the device player: the workers allocate nothing, but
    waiting for them is not something a device callback may do.

    Threads: `run` on the one render thread that owns the pool; construction and destruction
    on the thread that prepares the player, never while a `run` is under way. */
class ClipSequencePlayer::RenderPool
{
public:
    /** Starts `numWorkers` threads (at least one). */
    explicit RenderPool (int numWorkers);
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

private:
    using TaskFunction = void (*) (void*, size_t) noexcept;

    void runTasks (size_t numTasks, TaskFunction function, void* context) noexcept;
    /** Claims and runs tasks of `generation` until none is left; false once it has moved on. */
    void runClaimedTasks (uint32_t generation) noexcept;
    void workerLoop() noexcept;

    // Generation (high 32 bits), task count (bits 16 to 31) and next unclaimed task (low 16
    // bits) in one word: a worker that claims a task by exchanging it knows the claim belongs
    // to the generation it saw, so a late worker never takes a task of the next block, and the
    // block's function and context stay in place until every claimed task has finished.
    std::atomic<uint64_t> state { 0 };
    std::atomic<size_t> tasksFinished { 0 };
    std::atomic<bool> stopping { false };
    TaskFunction function = nullptr;
    void* context = nullptr;
    unsigned floatingPointMode = 0;
    uint32_t generation = 0;
    std::vector<std::thread> workers;
};
} // namespace kelvo::mix
