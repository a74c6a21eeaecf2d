#include "engine/testing/AllocationCeiling.h"

#include <atomic>
#include <fstream>
#include <malloc.h>
#include <string>
#include <unistd.h>

namespace kelvo::testing
{
namespace
{
    // Trivial atomics: usable from the first allocation of any thread, before and after main.
    std::atomic<bool> active { false };
    std::atomic<std::int64_t> limit { 0 };
    std::atomic<std::int64_t> live { 0 };
    std::atomic<bool> hit { false };
    std::atomic<std::size_t> largest { 0 };

    /** A field of /proc/self/status in bytes ("VmRSS", "VmHWM"), or 0 when it cannot be read. */
    std::int64_t statusField (const std::string& name)
    {
        std::ifstream status ("/proc/self/status");
        std::string line;
        while (std::getline (status, line))
            if (line.rfind (name + ":", 0) == 0)
                return std::stoll (line.substr (name.size() + 1)) * 1024;
        return 0;
    }
} // namespace

AllocationCeiling::AllocationCeiling (std::size_t limitBytes)
{
    // Writing 5 resets the peak resident size to the current one (Linux 4.0 and later).
    std::ofstream ("/proc/self/clear_refs") << "5";
    residentAtStart = statusField ("VmRSS");

    limit.store ((std::int64_t) limitBytes);
    live.store (0);
    hit.store (false);
    largest.store (0);
    active.store (true);
}

AllocationCeiling::~AllocationCeiling()
{
    active.store (false);
}

bool AllocationCeiling::wasHit() const noexcept { return hit.load(); }
std::size_t AllocationCeiling::largestRefused() const noexcept { return largest.load(); }

std::size_t AllocationCeiling::residentGrowth() const
{
    const auto peak = statusField ("VmHWM");
    return peak > residentAtStart ? (std::size_t) (peak - residentAtStart) : 0;
}

namespace detail
{
    bool ceilingAdmits (std::size_t bytes) noexcept
    {
        if (! active.load (std::memory_order_relaxed))
            return true;
        if ((std::int64_t) bytes <= limit.load() - live.load())
            return true;

        hit.store (true);
        auto seen = largest.load();
        while (seen < bytes && ! largest.compare_exchange_weak (seen, bytes)) {}
        return false;
    }

    void ceilingAllocated (void* block) noexcept
    {
        if (block != nullptr && active.load (std::memory_order_relaxed))
            live.fetch_add ((std::int64_t) malloc_usable_size (block));
    }

    void ceilingReleased (void* block) noexcept
    {
        if (block != nullptr && active.load (std::memory_order_relaxed))
            live.fetch_sub ((std::int64_t) malloc_usable_size (block));
    }
} // namespace detail
} // namespace kelvo::testing
