#pragma once

// The signal that playback benches and tests stretch and export: stereo and music-like, so that
// the stretchers do the work real songs give them (a constant or a mono source would flatter them).

#include "engine/testing/AudioFileFixtures.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>

namespace kelvo::testing
{
/** Deterministic white noise in [-1, 1), different on each channel. */
inline float noise (juce::int64 frame, int channel) noexcept
{
    auto x = static_cast<uint64_t> (frame) * 0x9E3779B97F4A7C15ull + static_cast<uint64_t> (channel + 1) * 0xBF58476D1CE4E5B9ull;
    x ^= x >> 31;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 29;
    return static_cast<float> (x >> 40) / static_cast<float> (1ull << 23) - 1.0f;
}

/** Noise bursts on every eighth note, decaying, over a bass tone and a three-tone chord that
    changes every bar; the channels differ in their noise and in the chord's balance. */
inline audiofixtures::Signal musicLike (double bpm, int variant, double sampleRate = 44100.0)
{
    return [bpm, variant, sampleRate] (int channel, juce::int64 frame) {
        const auto t = static_cast<double> (frame) / sampleRate;
        const auto beat = t * bpm / 60.0;
        const auto eighth = beat * 2.0 - std::floor (beat * 2.0);
        const auto bar = static_cast<int> (beat / 4.0);
        const auto root = 55.0 * std::pow (2.0, ((bar * 5 + variant * 3) % 12) / 12.0);
        constexpr auto twoPi = juce::MathConstants<double>::twoPi;

        const auto bass = 0.3 * std::sin (twoPi * root * t);
        const auto chord = 0.08 * (std::sin (twoPi * root * 4.0 * t) + std::sin (twoPi * root * 5.04 * t)
                                   + std::sin (twoPi * root * 6.0 * t)) * (channel == 0 ? 1.2 : 0.8);
        const auto burst = 0.25 * std::exp (-eighth * 12.0) * noise (frame, channel);
        return static_cast<float> (bass + chord + burst);
    };
}
} // namespace kelvo::testing
