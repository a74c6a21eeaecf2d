#pragma once

#include <chrono>
#include <compare>

namespace kelvo::units
{
/** A position or a length on a beat timeline, in beats.

    A distinct type so that beats never pass for seconds or samples in an interface. Stored in
    state trees as a floating-point count of beats.
*/
class Beats
{
public:
    constexpr Beats() noexcept = default;
    constexpr explicit Beats (double numberOfBeats) noexcept : beats (numberOfBeats) {}

    constexpr double count() const noexcept { return beats; }

    constexpr auto operator<=> (const Beats&) const noexcept = default;

    constexpr Beats operator+ (Beats other) const noexcept { return Beats { beats + other.beats }; }
    constexpr Beats operator- (Beats other) const noexcept { return Beats { beats - other.beats }; }
    constexpr Beats operator-() const noexcept { return Beats { -beats }; }
    constexpr Beats operator* (double factor) const noexcept { return Beats { beats * factor }; }
    constexpr Beats operator/ (double divisor) const noexcept { return Beats { beats / divisor }; }
    /** How many times `other` fits into this length. */
    constexpr double operator/ (Beats other) const noexcept { return beats / other.beats; }

    constexpr Beats& operator+= (Beats other) noexcept { beats += other.beats; return *this; }
    constexpr Beats& operator-= (Beats other) noexcept { beats -= other.beats; return *this; }

private:
    double beats = 0.0;
};

constexpr Beats operator* (double factor, Beats b) noexcept { return b * factor; }

/** A tempo in beats per minute. Stored in state trees as a floating-point number of beats per
    minute. */
class Tempo
{
public:
    constexpr Tempo() noexcept = default;
    constexpr explicit Tempo (double beatsPerMinute) noexcept : bpm (beatsPerMinute) {}

    constexpr double beatsPerMinute() const noexcept { return bpm; }

    constexpr auto operator<=> (const Tempo&) const noexcept = default;

private:
    double bpm = 0.0;
};

/** The tempos the engine renders: every conversion between beats and seconds divides by the
    tempo, a beat at 0.001 BPM lasts more than sixteen hours, and at 1e300 BPM every count of
    beats overflows. Beat grids, tempo targets and the C interface refuse any other tempo, as
    they refuse one that is not a number. */
inline constexpr double lowestUsableBpm = 1.0;
inline constexpr double highestUsableBpm = 1000.0;

constexpr bool isUsableTempo (Tempo tempo) noexcept
{
    // Also false for NaN.
    return tempo.beatsPerMinute() >= lowestUsableBpm && tempo.beatsPerMinute() <= highestUsableBpm;
}

/** The furthest a position or a length on a timeline may reach, in beats or seconds: a mix of a
    million beats lasts 139 hours at 120 BPM, yet its sample counts stay far inside 64 bits.
    Stored positions beyond it read as the bound (a damaged file's 1e300 would overflow every
    sample count made of it). */
inline constexpr double furthestUsableBeat = 1.0e6;

/** The value within [−furthestUsableBeat, furthestUsableBeat]; NaN stays NaN. */
constexpr double withinUsableBeats (double value) noexcept
{
    return value > furthestUsableBeat ? furthestUsableBeat : value < -furthestUsableBeat ? -furthestUsableBeat : value;
}

/** A duration in seconds, for interfaces that must not mix seconds with beats or samples. */
using Seconds = std::chrono::duration<double>;

namespace literals
{
    constexpr Beats operator""_beats (long double b) noexcept { return Beats { static_cast<double> (b) }; }
    constexpr Beats operator""_beats (unsigned long long b) noexcept { return Beats { static_cast<double> (b) }; }
    constexpr Tempo operator""_bpm (long double t) noexcept { return Tempo { static_cast<double> (t) }; }
    constexpr Tempo operator""_bpm (unsigned long long t) noexcept { return Tempo { static_cast<double> (t) }; }
} // namespace literals
} // namespace kelvo::units
