/*
 * Sends the replaced global new and delete forms through one pair of functions, allocate and
 * release, which count the call, inform the allocation ceiling and leave the memory itself to
 * malloc, posix_memalign and free. AllocationCounter reads per-thread totals and subtracts the
 * values it saw at its own start. GroupAllocationCounter instead installs a predicate that
 * allocate runs on the allocating thread, adding to one shared atomic total when it holds.
 */
#include "engine/testing/AllocationCounter.h"

#include "engine/testing/AllocationCeiling.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The replacement operators below live in the same object file as AllocationCounter, so a
// binary that counts always links them. Plain counters of trivial type: they are usable from
// a thread's first allocation to its last free, and the sanitizers still see every block
// through malloc and free.
namespace
{
// These totals only grow and no scope resets them, so an outer scope's starting value stays valid
// while inner scopes come and go.
thread_local std::size_t allocationsOnThisThread = 0;
thread_local std::size_t freesOnThisThread = 0;

std::atomic<kelvo::testing::GroupAllocationCounter::Membership> countedGroup { nullptr };
std::atomic<std::size_t> groupAllocations { 0 };

// Returns null both when the ceiling refuses and when malloc or posix_memalign fails; the caller
// decides whether to throw or to pass the null on. An alignment of 0 means the default and takes
// the malloc branch.
void* allocate (std::size_t size, std::size_t alignment) noexcept
{
    // Counted before the ceiling is asked, so a refused request still shows up as an allocation.
    ++allocationsOnThisThread;
    // The pointer is loaded once into a local, so a group counter ending on another thread cannot
    // turn it null between the test and the call. The predicate runs inside operator new: one that
    // allocated would re-enter this function.
    if (const auto belongs = countedGroup.load (std::memory_order_acquire); belongs != nullptr && belongs())
        groupAllocations.fetch_add (1, std::memory_order_relaxed);
    // malloc may answer a size of 0 with null, which would pass for a failure here, so an empty
    // request asks for 1 byte.
    const auto bytes = size == 0 ? 1 : size;
    if (! kelvo::testing::detail::ceilingAdmits (bytes))
        return nullptr;

    void* p = nullptr;
    if (alignment <= alignof (std::max_align_t))
        p = std::malloc (bytes);
    else if (posix_memalign (&p, alignment, bytes) != 0)
        p = nullptr;

    kelvo::testing::detail::ceilingAllocated (p);
    return p;
}

void* allocateOrThrow (std::size_t size, std::size_t alignment = 0)
{
    if (auto* p = allocate (size, alignment))
        return p;

    throw std::bad_alloc();
}

void release (void* p) noexcept
{
    if (p == nullptr)
        return;

    ++freesOnThisThread;
    // Must come before free, because the ceiling measures the block with malloc_usable_size, which
    // needs a live block.
    kelvo::testing::detail::ceilingReleased (p);
    std::free (p);
}
} // namespace

// Exported, so that the shared libraries (the C++ runtime, a sanitizer's runtime) allocate and
// free through the same pair as the binary's own code.
#define MIXWELL_REPLACEMENT __attribute__ ((visibility ("default")))

MIXWELL_REPLACEMENT void* operator new (std::size_t size) { return allocateOrThrow (size); }
MIXWELL_REPLACEMENT void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
MIXWELL_REPLACEMENT void* operator new (std::size_t size, std::align_val_t a) { return allocateOrThrow (size, static_cast<std::size_t> (a)); }
MIXWELL_REPLACEMENT void* operator new[] (std::size_t size, std::align_val_t a) { return allocateOrThrow (size, static_cast<std::size_t> (a)); }
MIXWELL_REPLACEMENT void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size, 0); }
MIXWELL_REPLACEMENT void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size, 0); }
MIXWELL_REPLACEMENT void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate (size, static_cast<std::size_t> (a));
}
MIXWELL_REPLACEMENT void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate (size, static_cast<std::size_t> (a));
}

// The delete forms can ignore size and alignment, since free takes blocks from both malloc and
// posix_memalign by pointer alone.
MIXWELL_REPLACEMENT void operator delete (void* p) noexcept { release (p); }
MIXWELL_REPLACEMENT void operator delete[] (void* p) noexcept { release (p); }
MIXWELL_REPLACEMENT void operator delete (void* p, std::size_t) noexcept { release (p); }
MIXWELL_REPLACEMENT void operator delete[] (void* p, std::size_t) noexcept { release (p); }
MIXWELL_REPLACEMENT void operator delete (void* p, std::align_val_t) noexcept { release (p); }
MIXWELL_REPLACEMENT void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
MIXWELL_REPLACEMENT void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
MIXWELL_REPLACEMENT void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
MIXWELL_REPLACEMENT void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
MIXWELL_REPLACEMENT void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
MIXWELL_REPLACEMENT void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
MIXWELL_REPLACEMENT void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }

#undef MIXWELL_REPLACEMENT

namespace kelvo::testing
{
AllocationCounter::AllocationCounter() noexcept
    : allocationsAtStart (allocationsOnThisThread), freesAtStart (freesOnThisThread)
{
}

// With 7 allocations on the thread at construction and 10 now, the result is 3.
size_t AllocationCounter::allocations() const noexcept { return allocationsOnThisThread - allocationsAtStart; }
size_t AllocationCounter::frees() const noexcept { return freesOnThisThread - freesAtStart; }

GroupAllocationCounter::GroupAllocationCounter (Membership belongs) noexcept
{
    // Zeroed before the predicate is published, so a thread that sees the predicate adds to the
    // fresh total and nothing counted under it is wiped.
    groupAllocations.store (0);
    countedGroup.store (belongs, std::memory_order_release);
}

GroupAllocationCounter::~GroupAllocationCounter()
{
    countedGroup.store (nullptr, std::memory_order_release);
}

size_t GroupAllocationCounter::allocations() const noexcept { return groupAllocations.load(); }
} // namespace kelvo::testing
