#pragma once

#include "engine/core/Units.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

namespace kelvo::core
{
/** A range of beats that one thread publishes and any thread reads whole, without a lock: a
    sequence count, odd while the writer stores the two ends, makes a reader that saw a write
    under way, or a different count after reading, read again. One writer at a time. */
class PublishedBeatRange
{
public:
    void store (juce::Range<units::Beats> range) noexcept
    {
        const auto count = sequence.load();
        sequence.store (count + 1);
        start.store (range.getStart().count());
        end.store (range.getEnd().count());
        sequence.store (count + 2);
    }

    juce::Range<units::Beats> load() const noexcept
    {
        for (;;)
        {
            const auto before = sequence.load();
            const auto first = start.load();
            const auto last = end.load();

            if ((before & 1u) == 0 && sequence.load() == before)
                return { units::Beats { first }, units::Beats { last } };
        }
    }

private:
    std::atomic<uint32_t> sequence { 0 };
    std::atomic<double> start { 0.0 }, end { 0.0 };
};
} // namespace kelvo::core
