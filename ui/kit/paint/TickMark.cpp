/*
 * Computes where a ruler's ticks fall, which are major and what their labels say, without painting
 * anything. A step is looked up from the visible seconds, a tick function turns step and window
 * into marks, and a label function turns a mark into text. Marks are derived from whole tick
 * numbers counted from the origin, so the major pattern stays put while the window scrolls.
 */
#include "ui/kit/paint/TickMark.h"

#include "ui/kit/TimeTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kit
{
namespace
{
    // Rows must stand in ascending order of their bound, because the first one that fits wins.
    struct StepRow
    {
        double upTo;
        TickStep step;
    };

    constexpr StepRow mixTimeRows[] = {
        { 1, { 0.01, 0.1 } },   { 3, { 0.05, 0.5 } },   { 5, { 0.1, 1 } },      { 10, { 0.5, 1 } },     { 30, { 1, 2 } },
        { 60, { 1, 5 } },       { 120, { 2, 10 } },     { 240, { 5, 30 } },     { 600, { 10, 60 } },    { 1200, { 20, 120 } },
        { 2400, { 40, 240 } },  { 4800, { 80, 480 } },
    };
    constexpr TickStep mixTimeCoarsest { 160, 960 };

    constexpr StepRow secondsRows[] = {
        { 1, { 0.01, 0.1 } }, { 3, { 0.05, 0.5 } }, { 5, { 0.1, 1 } }, { 10, { 0.5, 1 } }, { 60, { 1, 10 } }, { 300, { 5, 30 } },
    };
    constexpr TickStep secondsCoarsest { 10, 60 };

    // 45 visible seconds take the row bounded by 60 in both tables: a tick per second, major every
    // 5 s on the mix ruler and every 10 s on the other. NaN fails the comparisons and falls
    // through to the coarsest step.
    template <std::size_t N>
    TickStep stepFor (const StepRow (&rows)[N], TickStep coarsest, double visibleSeconds)
    {
        for (const auto& row : rows)
            if (visibleSeconds <= row.upTo)
                return row.step;
        return coarsest;
    }

    bool isMultiple (long long index, long long ratio)
    {
        return index % ratio == 0;
    }

    // Indices are counted in doubles and converted only within this range, so that a window far
    // out on the timeline never overflows the conversion.
    constexpr double indexLimit = 9.0e15;

    // Within this range a double still holds whole numbers exactly. The clamp lets NaN through, so
    // callers must rule it out first.
    long long indexOf (double value)
    {
        return static_cast<long long> (std::clamp (value, -indexLimit, indexLimit));
    }
} // namespace

long long TickStep::majorRatio() const noexcept
{
    // Steps like 0.3 and 0.1 divide to just under a whole number: a tiny allowance keeps it whole.
    const double ratio = majorStep / minorStep;
    // A minor step of 0 ends here as infinity or NaN, so the result can always serve as a divisor.
    if (! std::isfinite (ratio) || ratio < 1.0)
        return 1;
    return indexOf (std::trunc (ratio + 1e-9));
}

// The index range is rounded outwards and the test on x then trims it. With 20 px per beat, steps
// 0.25 and 1, origin 0 and a window from 12 to 31, the spacing is 5 and j runs from 2 to 7; x =
// 10, 30 and 35 are dropped, and 15, 20 and 25 stay. The ratio is 4, so j = 4 at x = 20 is major,
// with value 1.
std::vector<TickMark> beatTicks (const BeatTickSpan& span, const TickStep& step)
{
    const double spacing = span.pixelsPerBeat * step.minorStep;
    if (! std::isfinite (spacing) || spacing < minimumTickSpacing || ! std::isfinite (span.left) || ! std::isfinite (span.right)
        || ! std::isfinite (span.originX) || span.right <= span.left)
        return {};
    const double first = std::floor ((span.left - span.originX) / spacing);
    const double last = std::ceil ((span.right - span.originX) / spacing);
    if (std::abs (first) > indexLimit || std::abs (last) > indexLimit)
        return {};
    const long long ratio = step.majorRatio();
    std::vector<TickMark> ticks;
    ticks.reserve (static_cast<std::size_t> (last - first + 1.0));
    for (long long j = indexOf (first); j <= indexOf (last); ++j)
    {
        const double x = static_cast<double> (j) * spacing + span.originX;
        if (x >= span.left - 1.0 && x < span.right - 1.0)
            ticks.push_back ({ x, isMultiple (j, ratio), static_cast<double> (j) * step.minorStep + span.originBeat });
    }
    return ticks;
}

TickStep mixTimeStep (double visibleSeconds)
{
    return stepFor (mixTimeRows, mixTimeCoarsest, visibleSeconds);
}

TickStep secondsStep (double visibleSeconds)
{
    return stepFor (secondsRows, secondsCoarsest, visibleSeconds);
}

std::vector<TickMark> secondsTicks (double pixelsPerSecond, double left, double right, const TickStep& step)
{
    const double spacing = pixelsPerSecond * step.minorStep;
    if (! std::isfinite (spacing) || spacing < minimumTickSpacing || ! std::isfinite (left) || ! std::isfinite (right))
        return {};
    const double first = std::ceil (left / spacing);
    const double last = std::floor (right / spacing);
    // The window may fall between two ticks: spacing 10 over 12 to 18 gives first 2 and last 1.
    if (last < first || std::abs (first) > indexLimit || std::abs (last) > indexLimit)
        return {};
    const long long ratio = step.majorRatio();
    std::vector<TickMark> ticks;
    ticks.reserve (static_cast<std::size_t> (last - first + 1.0));
    for (long long j = indexOf (first); j <= indexOf (last); ++j)
        ticks.push_back ({ static_cast<double> (j) * spacing, isMultiple (j, ratio), static_cast<double> (j) * step.minorStep });
    return ticks;
}

// Walks the tempo segments, carrying the ticks counted and the seconds elapsed across each
// boundary. With 10 px per beat, a 1 s step, 120 bpm from 0 and 60 bpm from beat 9, the first
// segment ends at x = 90 after 4.5 s and has counted ticks 0 to 4. Tick 5 is then due 0.5 s into
// the second segment, at 10 px per second, so it lands on x = 95.
std::vector<TickMark> mixTimeTicks (std::span<const TempoPoint> targets, double tempoAtZero, double pixelsPerBeat, double left,
                                    double right, const TickStep& step)
{
    if (targets.empty())
        return secondsTicks (tempoAtZero / 60.0 * pixelsPerBeat, left, right, step);
    if (! std::isfinite (left) || ! std::isfinite (right) || ! std::isfinite (pixelsPerBeat) || ! (step.minorStep > 0.0)
        || ! std::isfinite (step.minorStep))
        return {};
    // Targets outside the window are checked too, so the result does not switch between ticks and
    // none as the view scrolls.
    for (const auto& target : targets)
    {
        const double rate = target.bpm / 60.0 * pixelsPerBeat;
        if (! std::isfinite (rate) || rate * step.minorStep < minimumTickSpacing || ! std::isfinite (target.positionInBeats))
            return {};
    }

    const long long ratio = step.majorRatio();
    std::vector<TickMark> ticks;
    double count = 0.0;         // t: ticks since x 0, emitted or skipped
    double segmentSeconds = 0.0; // S: the time at which the segment starts
    for (std::size_t j = 0; j < targets.size(); ++j)
    {
        const double start = j == 0 ? 0.0 : targets[j].positionInBeats * pixelsPerBeat;
        const double end = j + 1 < targets.size() ? targets[j + 1].positionInBeats * pixelsPerBeat : right;
        const double rate = targets[j].bpm / 60.0 * pixelsPerBeat;
        const double spacing = rate * step.minorStep;
        // Segments that start right of the window hold none of its ticks.
        if (start > right)
            break;
        const double next = (count * step.minorStep - segmentSeconds) * rate + start;
        // A tick exactly on a boundary belongs to the segment that ends there; the count then
        // moves past it, so the next segment does not repeat it.
        if (next <= end)
        {
            const double n = std::floor ((end - next) / spacing);
            if (end >= left)
            {
                // Only the ticks inside the window are made; those before it are counted.
                const double firstInside = std::max (0.0, std::ceil ((left - next) / spacing));
                const double lastInside = std::min (n, std::floor ((right - next) / spacing));
                for (double i = firstInside; i <= lastInside; ++i)
                {
                    const double x = next + i * spacing;
                    if (x < left || x > right)
                        continue;
                    const double t = count + i;
                    ticks.push_back ({ x, isMultiple (indexOf (t), ratio), t * step.minorStep });
                }
            }
            count += n + 1.0;
        }
        // Added even when the segment held no tick, otherwise later ticks would be misplaced.
        segmentSeconds += (end - start) / rate;
    }
    return ticks;
}

int sanitisedBeatsDivision (int division) noexcept
{
    return division == 1 || (division >= 4 && division <= 128) ? division : 4;
}

QString beatLabel (const TickMark& tick, int division, bool everyBeatMajor)
{
    if (! tick.major || ! std::isfinite (tick.value))
        return {};
    const long long k = indexOf (std::trunc (tick.value));
    const long long d = sanitisedBeatsDivision (division);
    if (d == 1)
        return QString::number (k + 1);
    // Floor division and a non-negative remainder, so beats before the origin count back.
    long long block = k / d;
    long long beat = k % d;
    // C++ division rounds towards zero, so negative beats need this step. With 4 beats to a block,
    // k = -1 gives block 0 and beat -1, corrected to -1 and 3, and is numbered block 0, beat 4.
    if (beat < 0)
    {
        beat += d;
        --block;
    }
    ++block;
    ++beat;
    if (everyBeatMajor)
        return beat == 1 ? QStringLiteral ("%1•1").arg (block) : QString::number (beat);
    return beat == 1 ? QString::number (block) : QString();
}

QString timeLabel (const TickMark& tick)
{
    if (! tick.major)
        return {};
    // Major ticks 0.1 s apart share a whole second and so pass the same value here.
    return clockText (minutesSeconds (std::trunc (tick.value)));
}
} // namespace kit
