#pragma once

#include <atomic>
#include <cstdint>

namespace kelvo::audio
{
/** A level meter: held peak and RMS levels in dB that fall at a fixed rate after each new
    high, a running maximum peak, and a clipping flag.

    The audio thread feeds it with `processBuffer`; any thread reads it without a lock. A held
    level and its time are one atomic pair, so a reader never combines the level of one update
    with the time of another. Times are milliseconds of a wrapping 32-bit counter and their
    differences are taken unsigned, so a wrap of the counter does not make a level jump.
*/
class VolumeTracker
{
public:
    /** The millisecond counter; tests pass their own. Must be callable on the audio thread. */
    using Clock = uint32_t (*)() noexcept;

    static uint32_t systemClock() noexcept;

    explicit VolumeTracker (float floorDb = -60.0f, float decayDbPerMs = 0.02f, Clock clock = systemClock) noexcept;

    /** Measures one channel's samples. Audio thread. */
    void processBuffer (const float* samples, int numSamples) noexcept;

    /** The held peak less its decay since it was stored. Any thread. */
    float peakLevelDb() const noexcept;
    /** The held RMS level less its decay since it was stored. Any thread. */
    float rmsLevelDb() const noexcept;
    /** The highest peak measured. Any thread. */
    float maxPeakDb() const noexcept { return maxPeak.load (std::memory_order_relaxed); }

    /** Whether a peak above 0 dB was measured since the flag was last cleared. Any thread. */
    bool wasClipping() const noexcept { return clipped.load (std::memory_order_relaxed); }
    /** Clears the clipping flag; returns whether it was set. Any thread. */
    bool clearClipping() noexcept { return clipped.exchange (false); }

    float floorDb() const noexcept { return floor; }
    float decayDbPerMs() const noexcept { return decay; }

private:
    struct Held
    {
        float levelDb;
        uint32_t timeMs;
    };

    float decayedSince (Held held, uint32_t now) const noexcept;
    void holdIfHigher (std::atomic<Held>& held, float levelDb, uint32_t now) noexcept;

    const float floor;
    const float decay;
    const Clock clock;
    std::atomic<Held> heldPeak;
    std::atomic<Held> heldRms;
    std::atomic<bool> clipped { false };
    std::atomic<float> maxPeak;

    static_assert (std::atomic<Held>::is_always_lock_free);
};
} // namespace kelvo::audio
