#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvo::testing
{
/** While it lives, the test binary's operator new refuses any allocation that would take the
    bytes allocated since the ceiling's start, less those freed, above its limit: the throwing
    forms throw std::bad_alloc, the nothrow forms return null, and the refusal is recorded. It
    counts every thread, so a test can prove that a file whose header claims gigabytes never
    gets them, wherever the engine sizes its buffers.

    JUCE's own heap blocks (juce::HeapBlock, and so juce::AudioBuffer) take their memory from
    malloc, which no replacement sees; for those the ceiling also reports how far the peak
    resident size rose while it lived (reset at its start through /proc/self/clear_refs).

    The replaced operators are those of AllocationCounter.cpp, which call into the ceiling.
    Works under AddressSanitizer and ThreadSanitizer: the counting operators allocate through
    malloc and measure blocks with malloc_usable_size, which both intercept. One ceiling at a
    time; construct and destroy it on one thread. */
class AllocationCeiling
{
public:
    explicit AllocationCeiling (std::size_t limitBytes);
    ~AllocationCeiling();

    AllocationCeiling (const AllocationCeiling&) = delete;
    AllocationCeiling& operator= (const AllocationCeiling&) = delete;

    /** Whether an allocation was refused since the start. */
    bool wasHit() const noexcept;

    /** The largest refused request in bytes (0 when none was). */
    std::size_t largestRefused() const noexcept;

    /** How far the peak resident size rose above the resident size at the start, in bytes. */
    std::size_t residentGrowth() const;

private:
    std::int64_t residentAtStart = 0;
};

namespace detail
{
    /** Called by the replaced operator new: false when the request must be refused. */
    bool ceilingAdmits (std::size_t bytes) noexcept;
    /** Called by the replaced operators for each block they hand out and take back. */
    void ceilingAllocated (void* block) noexcept;
    void ceilingReleased (void* block) noexcept;
} // namespace detail
} // namespace kelvo::testing
