#include "engine/playback/ClipSequencePlayerRenderPool.h"

#include <algorithm>
#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
    #include <immintrin.h>
#endif

namespace kelvo::mix
{
namespace
{
    // Blocks of an export follow each other within microseconds; a worker that slept between
    // them would pay a wake-up on every block.
    constexpr auto spinBeforeSleeping = std::chrono::microseconds (500);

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
} // namespace

ClipSequencePlayer::RenderPool::RenderPool (int numWorkers)
{
    workers.reserve (static_cast<size_t> (std::max (1, numWorkers)));
    for (int i = 0; i < std::max (1, numWorkers); ++i)
        workers.emplace_back ([this] { workerLoop(); });
}

ClipSequencePlayer::RenderPool::~RenderPool()
{
    stopping = true;
    state.fetch_add (uint64_t { 1 } << 32, std::memory_order_release);
    state.notify_all();
    for (auto& worker : workers)
        worker.join();
}

void ClipSequencePlayer::RenderPool::runTasks (size_t numTasks, TaskFunction newFunction, void* newContext) noexcept
{
    if (numTasks == 0)
        return;

    function = newFunction;
    context = newContext;
    floatingPointMode = floatingPointControl();
    tasksFinished.store (0, std::memory_order_relaxed);
    ++generation;
    state.store ((uint64_t { generation } << 32) | (uint64_t { numTasks & 0xffffu } << 16), std::memory_order_release);
    state.notify_all();

    runClaimedTasks (generation);

    while (tasksFinished.load (std::memory_order_acquire) < numTasks)
        pause();
}

void ClipSequencePlayer::RenderPool::runClaimedTasks (uint32_t expected) noexcept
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
        tasksFinished.fetch_add (1, std::memory_order_release);
        current = state.load (std::memory_order_acquire);
    }
}

void ClipSequencePlayer::RenderPool::workerLoop() noexcept
{
    auto seen = generationOf (state.load (std::memory_order_acquire));

    for (;;)
    {
        auto current = state.load (std::memory_order_acquire);
        const auto spinUntil = std::chrono::steady_clock::now() + spinBeforeSleeping;

        for (int spins = 0; generationOf (current) == seen; ++spins)
        {
            if ((spins & 63) == 63 && std::chrono::steady_clock::now() > spinUntil)
                state.wait (current, std::memory_order_acquire);
            else
                pause();

            current = state.load (std::memory_order_acquire);
        }

        if (stopping.load())
            return;

        seen = generationOf (current);
        runClaimedTasks (static_cast<uint32_t> (seen));
    }
}
} // namespace kelvo::mix
