#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

namespace kelvo::audio
{
/** A range of 64-bit sample positions that one thread may store while others load it,
    without a lock and never torn: a sequence counter around two atomics. Loads never block
    (they retry in the rare case that a store is half done); stores from several threads are
    taken in turn. */
class AtomicSampleRange
{
public:
    AtomicSampleRange() = default;
    explicit AtomicSampleRange (juce::Range<int64_t> initial) { store (initial); }

    AtomicSampleRange (const AtomicSampleRange&) = delete;
    AtomicSampleRange& operator= (const AtomicSampleRange&) = delete;

    juce::Range<int64_t> load() const noexcept
    {
        for (;;)
        {
            const auto before = sequence.load (std::memory_order_acquire);
            if ((before & 1u) == 0)
            {
                const auto s = start.load (std::memory_order_acquire);
                const auto e = end.load (std::memory_order_acquire);
                if (sequence.load (std::memory_order_acquire) == before)
                    return { s, e };
            }
        }
    }

    void store (juce::Range<int64_t> range) noexcept
    {
        auto current = sequence.load (std::memory_order_relaxed);
        for (;;)
        {
            if ((current & 1u) == 0
                && sequence.compare_exchange_weak (current, current + 1, std::memory_order_acq_rel))
                break;
            current = sequence.load (std::memory_order_relaxed);
        }
        start.store (range.getStart(), std::memory_order_release);
        end.store (range.getEnd(), std::memory_order_release);
        sequence.store (current + 2, std::memory_order_release);
    }

private:
    std::atomic<uint64_t> sequence { 0 };
    std::atomic<int64_t> start { 0 };
    std::atomic<int64_t> end { 0 };
};
} // namespace kelvo::audio
