#include "engine/playback/ClipSequencePlayerRenderPool.h"

#include <algorithm>
#include <climits>
#include <optional>

#if defined(__x86_64__) || defined(__i386__)
    #include <immintrin.h>
#endif

#if defined(__linux__)
    #include <linux/futex.h>
    #include <pthread.h>
    #include <sched.h>
    #include <sys/syscall.h>
    #include <time.h>
    #include <unistd.h>
#endif

namespace kelvo::mix
{
namespace
{
    // Blocks of an export follow each other within microseconds; a worker that slept between
    // them would pay a wake-up on every block. A device's next block is a period away.
    constexpr auto offlineSpin = std::chrono::microseconds (500);
    constexpr auto deviceSpin = std::chrono::microseconds (50);
    // How long the device thread spins on the workers before it waits in slices.
    constexpr auto deviceCallerSpin = std::chrono::microseconds (30);

    constexpr uint64_t generationOf (uint64_t state) noexcept { return state >> 32; }
    constexpr uint64_t countOf (uint64_t state) noexcept { return (state >> 16) & 0xffffu; }
    constexpr uint64_t nextOf (uint64_t state) noexcept { return state & 0xffffu; }

    // Flush-to-zero, denormals-are-zero and rounding: the bits that change a float's result.
    unsigned floatingPointControl() noexcept
    {
#if defined(__x86_64__) || defined(__i386__)
        return _mm_getcsr() & ~0x3fu;   // without the sticky exception flags
#else
        return 0;
#endif
    }

    void setFloatingPointControl ([[maybe_unused]] unsigned control) noexcept
    {
#if defined(__x86_64__) || defined(__i386__)
        _mm_setcsr ((_mm_getcsr() & 0x3fu) | control);
#endif
    }

    void pause() noexcept
    {
#if defined(__x86_64__) || defined(__i386__)
        _mm_pause();
#else
        std::this_thread::yield();
#endif
    }

    static_assert (sizeof (std::atomic<uint32_t>) == sizeof (uint32_t) && std::atomic<uint32_t>::is_always_lock_free,
                   "a futex word is a plain 32-bit word");

    /** Sleeps while `word` holds `expected`, for at most `timeout` (none: until woken). */
    void futexWait (std::atomic<uint32_t>& word, uint32_t expected, std::chrono::microseconds timeout) noexcept
    {
#if defined(__linux__)
        timespec limit { 0, static_cast<long> (timeout.count()) * 1000L };
        syscall (SYS_futex, reinterpret_cast<uint32_t*> (&word), FUTEX_WAIT_PRIVATE, expected,
                 timeout.count() > 0 ? &limit : nullptr, nullptr, 0);
#else
        if (timeout.count() > 0)
            std::this_thread::yield();
        else
            word.wait (expected);
#endif
    }

    void futexWake (std::atomic<uint32_t>& word, int count) noexcept
    {
#if defined(__linux__)
        syscall (SYS_futex, reinterpret_cast<uint32_t*> (&word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
#else
        (void) count;
        word.notify_all();
#endif
    }
} // namespace

ClipSequencePlayer::RenderPool::RenderPool (int numWorkers, Use poolUse)
    : use (poolUse), spinBeforeSleeping (poolUse == Use::device ? deviceSpin : offlineSpin)
{
    workers.reserve (static_cast<size_t> (std::max (1, numWorkers)));
    for (int i = 0; i < std::max (1, numWorkers); ++i)
        workers.emplace_back ([this] { workerLoop(); });
}

ClipSequencePlayer::RenderPool::~RenderPool()
{
    stopping = true;
    posted.fetch_add (1);
    futexWake (posted, INT_MAX);
    for (auto& worker : workers)
        worker.join();
}

void ClipSequencePlayer::RenderPool::runTasks (size_t numTasks, TaskFunction newFunction, void* newContext) noexcept
{
    if (numTasks == 0)
        return;

    if (use == Use::device)
        noteCallerScheduling();

    function = newFunction;
    context = newContext;
    floatingPointMode = floatingPointControl();
    tasksFinished.store (0, std::memory_order_relaxed);
    ++generation;
    state.store ((uint64_t { generation } << 32) | (uint64_t { numTasks & 0xffffu } << 16), std::memory_order_release);
    posted.store (generation);

    // The caller takes one task itself; a device wakes only the workers for the others.
    const auto toWake = use == Use::device ? std::min (numTasks - 1, workers.size()) : workers.size();
    if (toWake > 0)
        futexWake (posted, static_cast<int> (toWake));

    runClaimedTasks (generation, tasksOnCaller);
    waitForTasks (static_cast<uint32_t> (numTasks));
}

void ClipSequencePlayer::RenderPool::waitForTasks (uint32_t numTasks) noexcept
{
    if (use == Use::offline)
    {
        while (tasksFinished.load (std::memory_order_acquire) < numTasks)
            pause();
        return;
    }

    const auto spinUntil = std::chrono::steady_clock::now() + deviceCallerSpin;
    for (int spins = 0; tasksFinished.load (std::memory_order_acquire) < numTasks; ++spins)
    {
        if ((spins & 31) != 31 || std::chrono::steady_clock::now() < spinUntil)
        {
            pause();
            continue;
        }

        // Told before the last look, so that a worker finishing now wakes this thread.
        callerWaiting.store (true);
        const auto finished = tasksFinished.load();
        if (finished >= numTasks)
            break;
        futexWait (tasksFinished, finished, waitSlice);
    }

    callerWaiting.store (false, std::memory_order_relaxed);
    // Pairs with the workers' release of their results.
    std::atomic_thread_fence (std::memory_order_acquire);
}

void ClipSequencePlayer::RenderPool::runClaimedTasks (uint32_t expected, std::atomic<uint64_t>& ranCount) noexcept
{
    auto current = state.load (std::memory_order_acquire);

    for (;;)
    {
        if (generationOf (current) != expected || nextOf (current) >= countOf (current))
            return;

        if (! state.compare_exchange_weak (current, current + 1, std::memory_order_acq_rel, std::memory_order_acquire))
            continue;

        // Denormals flushed or not, as on the render thread, or the sums would differ.
        if (floatingPointControl() != floatingPointMode)
            setFloatingPointControl (floatingPointMode);

        function (context, static_cast<size_t> (nextOf (current)));
        // Counted before the task is told finished, so that the count is whole when run returns.
        ranCount.fetch_add (1, std::memory_order_relaxed);
        tasksFinished.fetch_add (1);
        if (callerWaiting.load())
            futexWake (tasksFinished, 1);
        current = state.load (std::memory_order_acquire);
    }
}

void ClipSequencePlayer::RenderPool::workerLoop() noexcept
{
    // A device's workers render for the device: what holds for its thread holds for them.
    std::optional<DeviceRenderScope> deviceScope;
    if (use == Use::device)
        deviceScope.emplace();
#if defined(__linux__)
    pthread_setname_np (pthread_self(), use == Use::device ? "device render" : "export render");
#endif

    uint32_t schedulingSeen = 0;
    auto seen = posted.load (std::memory_order_acquire);

    for (;;)
    {
        auto current = posted.load (std::memory_order_acquire);
        auto spinUntil = std::chrono::steady_clock::now() + spinBeforeSleeping;

        // A worker that starts after the pool began to stop has seen the last generation.
        for (int spins = 0; current == seen && ! stopping.load(); ++spins)
        {
            if ((spins & 63) == 63 && std::chrono::steady_clock::now() > spinUntil)
            {
                futexWait (posted, seen, {});
                spinUntil = std::chrono::steady_clock::now() + spinBeforeSleeping;
            }
            else
            {
                pause();
            }

            current = posted.load (std::memory_order_acquire);
        }

        if (stopping.load())
            return;

        seen = current;
        if (use == Use::device)
            followCallerScheduling (schedulingSeen);
        runClaimedTasks (current, tasksOnWorkers);
    }
}

void ClipSequencePlayer::RenderPool::noteCallerScheduling() noexcept
{
    // Looked up once per device thread: a device restarted on another thread is seen anew.
    if (std::this_thread::get_id() == schedulingOf)
        return;

    schedulingOf = std::this_thread::get_id();
#if defined(__linux__)
    int policy = SCHED_OTHER;
    sched_param parameters {};
    if (pthread_getschedparam (pthread_self(), &policy, &parameters) != 0)
        return;

    schedulingPolicy.store (policy, std::memory_order_relaxed);
    schedulingPriority.store (parameters.sched_priority, std::memory_order_relaxed);
#endif
    schedulingEpoch.fetch_add (1, std::memory_order_release);
}

void ClipSequencePlayer::RenderPool::followCallerScheduling (uint32_t& seenEpoch) noexcept
{
    const auto epoch = schedulingEpoch.load (std::memory_order_acquire);
    if (epoch == seenEpoch)
        return;

    seenEpoch = epoch;
#if defined(__linux__)
    // A real-time device thread's own priority; under a normal one the lowest real-time
    // priority, so that no ordinary thread preempts a worker in the middle of a layer the
    // device thread waits for. Refused without the right to it: the worker stays as it is.
    auto policy = schedulingPolicy.load (std::memory_order_relaxed);
    sched_param parameters {};
    parameters.sched_priority = schedulingPriority.load (std::memory_order_relaxed);
    if (policy != SCHED_FIFO && policy != SCHED_RR)
    {
        policy = SCHED_FIFO;
        parameters.sched_priority = sched_get_priority_min (SCHED_FIFO);
    }
    pthread_setschedparam (pthread_self(), policy, &parameters);
#endif
}
} // namespace kelvo::mix
