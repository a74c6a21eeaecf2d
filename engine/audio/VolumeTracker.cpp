/*
 * Turns blocks of samples into peak and RMS levels in dB, and stores a level with its time when it
 * beats what is left of the held one. The decay is worked out from the clock at the moment of
 * reading, so no timer runs and the level queries change nothing.
 */
#include "engine/audio/VolumeTracker.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace kelvo::audio
{
uint32_t VolumeTracker::systemClock() noexcept
{
    return juce::Time::getMillisecondCounter();
}

VolumeTracker::VolumeTracker (float floorDb, float decayDbPerMs, Clock clockToUse) noexcept
    : floor (floorDb),
      decay (decayDbPerMs),
      clock (clockToUse != nullptr ? clockToUse : systemClock),
      heldPeak (Held { floorDb, 0 }),
      heldRms (Held { floorDb, 0 }),
      maxPeak (floorDb)
{
}

float VolumeTracker::decayedSince (Held held, uint32_t now) const noexcept
{
    // With a decay of 0.02 dB per ms, a level of −6 dB held 500 ms ago gives −16 dB. The floor
    // bounds the levels stored, not this result.
    return held.levelDb - (float) (uint32_t) (now - held.timeMs) * decay;
}

void VolumeTracker::holdIfHigher (std::atomic<Held>& held, float levelDb, uint32_t now) noexcept
{
    // Only the audio thread writes, so a plain load and store cannot lose an update.
    if (levelDb > decayedSince (held.load (std::memory_order_relaxed), now))
        held.store (Held { levelDb, now }, std::memory_order_relaxed);
}

void VolumeTracker::processBuffer (const float* samples, int numSamples) noexcept
{
    if (samples == nullptr || numSamples <= 0)
        return;

    float peak = 0.0f;
    double sumOfSquares = 0.0;
    for (int i = 0; i < numSamples; ++i)
    {
        const float magnitude = std::abs (samples[i]);
        peak = std::max (peak, magnitude);
        sumOfSquares += (double) samples[i] * samples[i];
    }
    const auto rms = (float) std::sqrt (sumOfSquares / numSamples);

    // Zero has no finite logarithm, so silence takes the floor; a peak of 0.0001 is −80 dB and is
    // raised to a floor of −60 dB.
    const float peakDb = peak > 0.0f ? std::max (20.0f * std::log10 (peak), floor) : floor;
    const float rmsDb = rms > 0.0f ? std::max (20.0f * std::log10 (rms), floor) : floor;
    const uint32_t now = clock();

    if (peakDb > maxPeak.load (std::memory_order_relaxed))
        maxPeak.store (peakDb, std::memory_order_relaxed);
    // Exact full scale, 1.0, is 0 dB and does not set the flag.
    if (peakDb > 0.0f)
        clipped.store (true, std::memory_order_relaxed);

    holdIfHigher (heldPeak, peakDb, now);
    holdIfHigher (heldRms, rmsDb, now);
}

float VolumeTracker::peakLevelDb() const noexcept
{
    return decayedSince (heldPeak.load (std::memory_order_relaxed), clock());
}

float VolumeTracker::rmsLevelDb() const noexcept
{
    return decayedSince (heldRms.load (std::memory_order_relaxed), clock());
}
} // namespace kelvo::audio
