#pragma once

#include "engine/capi/kelvo_audio_engine_c_api.h"

namespace bridge
{
/** A range as the UI keeps it (beats or seconds, as its source says), copied at once out of the
    engine's range and span records. Made from a range record the two ends are kept as they
    stand, even reversed: the engine's value is what callers test. Any thread. */
struct TimeRange
{
    double start = 0.0;
    double end = 0.0;

    static constexpr TimeRange fromRangeRecord (const ::TimeRange& record) noexcept { return { record.start, record.end }; }
    static constexpr TimeRange fromSpanRecord (const ::TimeSpan& record) noexcept
    {
        return { record.start, record.start + record.length };
    }

    /** Both ends reduced by `offset`: the range relative to a position. */
    constexpr TimeRange minus (double offset) const noexcept { return { start - offset, end - offset }; }
    constexpr double length() const noexcept { return end - start; }

    friend constexpr bool operator== (const TimeRange&, const TimeRange&) noexcept = default;
};
} // namespace bridge
