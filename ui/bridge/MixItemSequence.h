#pragma once

#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/Handle.h"
#include "ui/bridge/TimeRange.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>

namespace bridge
{
/** A mix's clips or structure intervals in the engine's index order. The count is read when the
    sequence is made (none when below 1); each element is asked of the engine as it is reached,
    so a pass that removes or reorders items gathers the handles first. GUI thread. */
template <typename Tag>
class MixItemSequence
{
public:
    using Item = Handle<Tag>;

    class Iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Item;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Item;

        Iterator() = default;
        Iterator (const MixItemSequence* sequence, std::int64_t index) : sequence (sequence), index (index) {}
        Item operator*() const { return sequence->at (index); }
        Iterator& operator++()
        {
            ++index;
            return *this;
        }
        Iterator operator++ (int)
        {
            auto before = *this;
            ++index;
            return before;
        }
        friend bool operator== (const Iterator& a, const Iterator& b) noexcept { return a.index == b.index; }

    private:
        const MixItemSequence* sequence = nullptr;
        std::int64_t index = 0;
    };

    MixItemSequence (Handle<MixHandle> mix, std::int64_t count, Item (*element) (Handle<MixHandle>, std::int64_t))
        : mix (mix), count (count < 1 ? 0 : count), element (element)
    {
    }

    std::int64_t size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }
    Item at (std::int64_t index) const { return element (mix, index); }
    Iterator begin() const { return { this, 0 }; }
    Iterator end() const { return { this, count }; }

private:
    Handle<MixHandle> mix;
    std::int64_t count;
    Item (*element) (Handle<MixHandle>, std::int64_t);
};

/** A time selection on one lane of a mix: its position is the range's start, and it is empty
    when the range's end equals its start. */
struct TimeSelection
{
    Handle<MixHandle> mix;
    std::int64_t lane = 0;
    TimeRange beats;

    double position() const noexcept { return beats.start; }
    bool isEmpty() const noexcept { return beats.end == beats.start; }
};

/** The mix's clips (mix_nrOfClips, mix_clip) and structure intervals (mix_numIntervals,
    mix_interval). GUI thread. */
MixItemSequence<MixClipHandle> clipsOf (Handle<MixHandle> mix);
MixItemSequence<StructureIntervalHandle> intervalsOf (Handle<MixHandle> mix);
bool mixHasClips (Handle<MixHandle> mix);

/** The first clip, in index order, on the selection's lane whose range on the mix holds the
    selection's position: from its start (only when `startInclusive`) up to, never including,
    its end. Asks the engine for every clip on each call. GUI thread. */
std::optional<Handle<MixClipHandle>> clipAt (const TimeSelection& selection, bool startInclusive);
bool hasClipAt (const TimeSelection& selection, bool startInclusive);
} // namespace bridge
