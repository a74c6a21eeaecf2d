#pragma once

#include <cstddef>

namespace kelvo::testing
{
/** Counts the allocations and frees made on the calling thread while it lives, so that a test
    can prove a render call neither allocates nor frees.

    The test binaries replace the global operator new and delete with counting ones (defined
    beside this class, so every binary that uses it links them); other threads' calls are not
    counted. Scopes may nest: each counts from its own start. */
class AllocationCounter
{
public:
    AllocationCounter() noexcept;

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    /** Allocations (any operator new) on this thread since construction. */
    size_t allocations() const noexcept;

    /** Frees of a non-null pointer (any operator delete) on this thread since construction. */
    size_t frees() const noexcept;

private:
    size_t allocationsAtStart;
    size_t freesAtStart;
};

/** Counts the allocations made on every thread that belongs to a group while it lives: a
    thread belongs when `belongs()` holds on it at the moment it allocates (a device player's
    render thread and its render workers, say). The test proves that the group's threads,
    whichever they are, allocate nothing. One at a time; `belongs` must not allocate. */
class GroupAllocationCounter
{
public:
    using Membership = bool (*)() noexcept;

    explicit GroupAllocationCounter (Membership belongs) noexcept;
    ~GroupAllocationCounter();

    GroupAllocationCounter (const GroupAllocationCounter&) = delete;
    GroupAllocationCounter& operator= (const GroupAllocationCounter&) = delete;

    /** Allocations by the group's threads since construction. Any thread. */
    size_t allocations() const noexcept;
};
} // namespace kelvo::testing
