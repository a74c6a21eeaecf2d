#pragma once

#include "engine/core/Units.h"

#include <juce_data_structures/juce_data_structures.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace kelvo::mix
{
/** Owned items kept in the order of their start on the mix, items that start together in the
    order they came in: the list behind the mix's clips and behind its effect blocks.

    `startOf` gives an item's start; `Item` has `getState()`, the node it is built on. Every
    change of the list (insert, take out, sort) holds the given lock for writing, so that the
    audio thread, reading under the same lock, never sees it half changed; the lock is
    re-entrant for its writer, so a caller may already hold it. Lookups take no lock: message
    thread, or under the read lock. The sequence owns its items and deletes them last first.
*/
template <typename Item, units::Beats (*startOf) (const Item&) noexcept>
class SortedSequence
{
public:
    using Items = std::vector<std::unique_ptr<Item>>;

    /** The lock outlives the sequence. */
    explicit SortedSequence (juce::ReadWriteLock& listLock) noexcept : lock (listLock) {}

    ~SortedSequence()
    {
        while (! items.empty())
            items.pop_back();
    }

    SortedSequence (const SortedSequence&) = delete;
    SortedSequence& operator= (const SortedSequence&) = delete;

    /** Appends without keeping the order, for a list that is sorted once it is filled. */
    void append (std::unique_ptr<Item> item)
    {
        const juce::ScopedWriteLock writeLock (lock);
        items.push_back (std::move (item));
    }

    /** Stable sort by start, under the write lock. */
    void sort()
    {
        const juce::ScopedWriteLock writeLock (lock);
        std::stable_sort (items.begin(), items.end(),
                          [] (const auto& a, const auto& b) { return startOf (*a) < startOf (*b); });
    }

    /** Where an item starting at `start` would be inserted: after every item that starts at or
        before it. */
    size_t upperBoundFor (units::Beats start) const noexcept
    {
        const auto it = std::upper_bound (items.begin(), items.end(), start,
                                          [] (units::Beats value, const auto& item) { return value < startOf (*item); });
        return static_cast<size_t> (std::distance (items.begin(), it));
    }

    /** Inserts at the upper bound of the item's start, under the write lock, and returns its
        position. */
    size_t insert (std::unique_ptr<Item> item)
    {
        const juce::ScopedWriteLock writeLock (lock);
        const auto position = upperBoundFor (startOf (*item));
        items.insert (items.begin() + static_cast<std::ptrdiff_t> (position), std::move (item));
        return position;
    }

    /** Takes the item at `position` out under the write lock and, before the lock is released,
        calls `whileLocked` with it: readers under the read lock can drop the item there before
        anyone deletes it. A position outside the list calls nothing and gives null. */
    template <typename Callback>
    std::unique_ptr<Item> takeOut (size_t position, Callback&& whileLocked)
    {
        const juce::ScopedWriteLock writeLock (lock);

        if (position >= items.size())
            return {};

        auto item = std::move (items[position]);
        items.erase (items.begin() + static_cast<std::ptrdiff_t> (position));
        whileLocked (std::as_const (*item));
        return item;
    }

    size_t size() const noexcept { return items.size(); }
    bool isEmpty() const noexcept { return items.empty(); }

    /** The item at a position; the sequence owns it. */
    Item& get (size_t position) const { return *items.at (position); }
    const Items& getItems() const noexcept { return items; }

    /** The position of an item, or -1 when the sequence does not hold it. */
    int indexOf (const Item* item) const noexcept
    {
        return positionWhere ([item] (const Item& candidate) { return &candidate == item; });
    }

    /** The position of the first item built on `node`, or -1. */
    int indexOfNode (const juce::ValueTree& node) const noexcept
    {
        return positionWhere ([&node] (const Item& candidate) { return candidate.getState() == node; });
    }

private:
    template <typename Predicate>
    int positionWhere (Predicate&& matches) const noexcept
    {
        for (size_t i = 0; i < items.size(); ++i)
            if (matches (*items[i]))
                return static_cast<int> (i);

        return -1;
    }

    juce::ReadWriteLock& lock;
    Items items;
};
} // namespace kelvo::mix
