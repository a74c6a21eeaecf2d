#pragma once

#include <cstdint>

namespace kit
{
/** What a panel showing a growing list (queued imports, say) learns at each notice: whether
    the list grew since the last notice, and whether it now holds exactly one item (the first
    of a new run, which the panel greets differently). A shrinking or equal count is stored and
    marks nothing. GUI thread. */
class CounterWatcher
{
public:
    explicit CounterWatcher (std::int64_t initialCount = 0) : count (initialCount) {}

    /** A notice with the list's current count. */
    void update (std::int64_t newCount)
    {
        itemsAdded = newCount > count;
        justOne = itemsAdded && newCount == 1;
        count = newCount;
    }

    std::int64_t lastCount() const noexcept { return count; }
    /** Whether the last notice brought a larger count. */
    bool wereItemsAdded() const noexcept { return itemsAdded; }
    /** Whether the last notice's larger count was exactly 1. */
    bool isFirstItem() const noexcept { return justOne; }

private:
    std::int64_t count;
    bool itemsAdded = false;
    bool justOne = false;
};
} // namespace kit
