#pragma once

#include "engine/core/Units.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <type_traits>

namespace kelvo::playhead
{
/** The span of time that one audio block covers, in one unit (sample counts as `int64_t`,
    `units::Seconds`, `units::Beats`).

    `startIncluded` is set while the interval is the one captured in the current block; the
    collapsed interval that `Transport::advance` leaves behind has it clear, which changes the
    boundary rules of `Transport::overlapsPlayRange` and `Transport::isPlaying`.
*/
template <typename T>
struct Interval
{
    T start {};
    T end {};
    bool startIncluded = false;

    T length() const noexcept { return end - start; }

    bool operator== (const Interval&) const = default;
};

namespace detail
{
    /** The unit's value as a plain number, for the conversions between units. */
    template <typename T>
    constexpr double toCount (T value) noexcept
    {
        if constexpr (std::is_arithmetic_v<T>)
            return static_cast<double> (value);
        else
            return static_cast<double> (value.count());
    }

    template <typename T>
    constexpr T fromCount (double count) noexcept
    {
        if constexpr (std::is_integral_v<T>)
            return static_cast<T> (std::llround (count));
        else if constexpr (std::is_arithmetic_v<T>)
            return static_cast<T> (count);
        else
            return T { count };
    }
} // namespace detail

/** Output = input ÷ factor: samples to seconds (factor = sample rate) or seconds to beats
    (factor = seconds per beat). The factor is 0 until the owner prepares it; a transport whose
    factor is not positive and finite does not move its output. */
struct DivideByFactor
{
    double factor = 0.0;

    bool canConvert() const noexcept { return factor > 0.0 && std::isfinite (factor); }

    template <typename Out, typename In>
    Out convert (In inputLength) const noexcept
    {
        return detail::fromCount<Out> (detail::toCount (inputLength) / factor);
    }
};

/** Output = input, for a transport from beats to beats. */
struct NoConversion
{
    constexpr bool canConvert() const noexcept { return true; }

    template <typename Out, typename In>
    Out convert (In inputLength) const noexcept
    {
        static_assert (std::is_same_v<In, Out>, "NoConversion needs the same input and output unit");
        return inputLength;
    }
};

/** Turns the span of input time that one block covers into a span of output time, honouring
    a play cue and a stop cue (both in input units).

    Players chain transports: device samples to seconds, seconds to beats of the mix, beats of
    the mix to the beats a clip sees. A transport is a plain value owned by its player and used
    on the thread that renders that player; it allocates nothing and takes no lock.
*/
template <typename In, typename Out, typename Conversion = DivideByFactor>
class Transport
{
public:
    /** The flags that `capturePosition` returns. */
    enum CaptureFlags : uint32_t
    {
        started = 0x1,       ///< the play cue lies in [old start of inner, new input end)
        stopReached = 0x100, ///< a stop cue after the old end of inner was reached by the input
        jumped = 0x10000     ///< the input did not continue where the previous input ended
    };

    Conversion conversion;

    /** The last input captured. */
    Interval<In> inner;
    /** The output produced. */
    Interval<Out> outer;

    /** Every capture derives the output position afresh from the input (output = converted
        input − play cue). Never cleared by the transport itself. */
    bool followInput = false;
    /** The same for the next capture only; that capture clears it. */
    bool resyncOnce = false;

    const std::optional<In>& playCue() const noexcept { return playCueValue; }
    const std::optional<In>& stopCue() const noexcept { return stopCueValue; }

    /** The play cue becomes x; a stop cue at or before x is removed. */
    void setPlayCue (In x) noexcept
    {
        playCueValue = x;
        if (stopCueValue && *stopCueValue <= x)
            stopCueValue.reset();
    }

    /** The stop cue becomes x; a play cue at or after x is removed. */
    void setStopCue (In x) noexcept
    {
        stopCueValue = x;
        if (playCueValue && *playCueValue >= x)
            playCueValue.reset();
    }

    void clearPlayCue() noexcept { playCueValue.reset(); }
    void clearStopCue() noexcept { stopCueValue.reset(); }

    /** Takes the input interval of this block and extends `outer` by its part inside the play
        range. Returns a combination of `CaptureFlags`. Without a play cue the output does not
        move (the result is `stopReached` while the output ends anywhere but 0). */
    uint32_t capturePosition (const Interval<In>& input) noexcept
    {
        const auto oldStart = inner.start;
        const auto oldEnd = inner.end;

        if (! playCueValue)
        {
            inner = input;
            return outer.end != Out {} ? stopReached : 0u;
        }

        const auto play = *playCueValue;
        const auto lo = std::max (play, input.start);
        auto hi = stopCueValue ? std::min (*stopCueValue, input.end) : input.end;
        hi = std::max (hi, lo);

        const bool hasJumped = input.start != oldEnd;

        // Until the owner has prepared the factor there is no meaningful output position;
        // moving it would write infinities or NaN into every later block.
        if (conversion.canConvert())
        {
            Out offset {};
            Out base {};

            if (resyncOnce || followInput)
            {
                offset = convert (lo - play);
                base = std::max (offset + outer.length(), offset);
                resyncOnce = false;
            }
            else
            {
                In shift {};

                if (input.start > oldEnd)
                {
                    const auto from = std::max (play, oldStart);
                    auto to = std::max (input.start, oldStart);
                    if (stopCueValue)
                        to = std::min (to, *stopCueValue);
                    shift = std::max (to, from) - from;
                }
                else if (input.start < oldEnd)
                {
                    auto to = std::max (oldStart, input.start);
                    if (stopCueValue)
                        to = std::min (to, *stopCueValue);
                    shift = -(std::max (to, lo) - lo);
                }

                offset = outer.start + convert (shift);
                base = std::max (outer.end + convert (shift), offset);
            }

            outer = { offset, base + convert (hi - lo), true };
        }

        uint32_t result = 0;
        if (oldStart <= play && play < input.end)
            result |= started;
        if (stopCueValue && *stopCueValue > oldEnd && input.end >= *stopCueValue)
            result |= stopReached;
        if (hasJumped)
            result |= jumped;

        inner = input;
        return result;
    }

    /** Collapses both intervals to their ends; called once per block after everything that
        reads them has run. */
    void advance() noexcept
    {
        inner.start = inner.end;
        inner.startIncluded = false;
        outer.start = outer.end;
        outer.startIncluded = false;
    }

    /** Moves the output to x, keeping its length (rewind and seek). */
    void setOuterPosition (Out x) noexcept
    {
        const auto oldLength = outer.length();
        outer = { x, std::max (x + oldLength, x), false };
    }

    /** Whether the last input overlaps the play range. False without a play cue. */
    bool overlapsPlayRange() const noexcept
    {
        if (! playCueValue)
            return false;

        const auto play = *playCueValue;
        if (! stopCueValue)
            return inner.end > play;

        const auto stop = *stopCueValue;
        return inner.end > play
               && (inner.start < stop || (inner.startIncluded && inner.start == stop && inner.end > stop));
    }

    /** Playing, or armed: a play cue at or after the current position, not yet reached. */
    bool isPlaying() const noexcept
    {
        if (! playCueValue)
            return false;

        const auto play = *playCueValue;
        const bool armed = (inner.startIncluded ? play > inner.start : play >= inner.start) && inner.end <= play;
        return overlapsPlayRange() || armed;
    }

private:
    template <typename Length>
    Out convert (Length inputLength) const noexcept
    {
        return conversion.template convert<Out> (inputLength);
    }

    std::optional<In> playCueValue;
    std::optional<In> stopCueValue;
};

/** The clip player's and the clip sequence's transport: beats of the owner to beats of the
    clip. */
using BeatTransport = Transport<units::Beats, units::Beats, NoConversion>;
} // namespace kelvo::playhead
