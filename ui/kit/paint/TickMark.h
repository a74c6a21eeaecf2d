#pragma once

#include <QString>

#include <span>
#include <vector>

namespace kit
{
/** One tick of a ruler: its x in canvas pixels, whether it is a major tick, and its value in
    the ruler's unit (beats on a beat ruler, seconds on a time ruler). */
struct TickMark
{
    double x = 0.0;
    bool major = false;
    double value = 0.0;

    friend bool operator== (const TickMark&, const TickMark&) = default;
};

/** A ruler's spacing: a tick every `minorStep`, a major one every `majorStep`, in the ruler's
    unit. Tick number j is major when j is a multiple of `majorRatio`. */
struct TickStep
{
    double minorStep = 1.0;
    double majorStep = 1.0;

    /** majorStep ÷ minorStep truncated to an integer, at least 1 (a step that is not a number
        makes every tick major). */
    long long majorRatio() const noexcept;

    friend bool operator== (const TickStep&, const TickStep&) = default;
};

/** Where a beat ruler's ticks may fall: the zoom, the visible span [left, right) in canvas
    pixels, and the origin (the x of beat `originBeat`; tick 0 lies there). */
struct BeatTickSpan
{
    double pixelsPerBeat = 1.0;
    double left = 0.0;
    double right = 0.0;
    double originX = 0.0;
    double originBeat = 0.0;
};

/** A tempo target of a mix timeline as the time ruler reads it. */
struct TempoPoint
{
    double positionInBeats = 0.0;
    double bpm = 0.0;
};

/** Ticks closer than this many pixels would only smear: a step that gives them draws none,
    so no input (a tempo near 0, a step near 0) can make a ruler walk millions of ticks. */
inline constexpr double minimumTickSpacing = 0.5;

/** The beat ticks with step s at p pixels per beat: every index j from
    floor((left − origin) ÷ (p·s)) to ceil((right − origin) ÷ (p·s)) at x = j·p·s + origin,
    kept when left − 1 ≤ x < right − 1, major when j is a multiple of the major ratio, valued
    j·s + origin beat. Any thread. */
std::vector<TickMark> beatTicks (const BeatTickSpan& span, const TickStep& step);

/** The time rulers' steps for the seconds they show, by their tables (each bound inclusive).
    The mix time ruler's visible seconds are (right − left) ÷ pixels per beat × 0.5. A count
    that is not a number takes the coarsest row. Any thread. */
TickStep mixTimeStep (double visibleSeconds);
TickStep secondsStep (double visibleSeconds);

/** Ticks at a constant rate: j = ceil(left ÷ a) … floor(right ÷ a) at x = j·a with
    a = pixels per second × minor step, valued j × step seconds. Any thread. */
std::vector<TickMark> secondsTicks (double pixelsPerSecond, double left, double right, const TickStep& step);

/** The mix time ruler's ticks over a timeline's tempo targets (in order): each target's tempo
    holds from its position (the first from x 0) to the next one's, ramps are not followed, and
    seconds count from x 0. Ticks lie in [left, right]; the tick count runs on across segments,
    so a tick is major when its number since x 0 is a multiple of the ratio. Segments left of
    the window are counted, not walked, and walking stops after `right`. Any segment at a tempo
    that is not positive and finite gives no ticks at all (its seconds cannot be counted).
    Without targets, the rate of `tempoAtZero` holds throughout. Any thread. */
std::vector<TickMark> mixTimeTicks (std::span<const TempoPoint> targets, double tempoAtZero, double pixelsPerBeat, double left,
                                    double right, const TickStep& step);

/** The divisions a beat ruler numbers by: 1 (every beat counted on), or 4 … 128; anything else
    (a damaged preference) counts as 4. */
int sanitisedBeatsDivision (int division) noexcept;

/** A beat ruler's label for a tick (empty on a minor tick): with k = the value truncated and
    D = the division, "k + 1" when D is 1; otherwise block floor(k ÷ D) + 1 and beat-in-block
    (k mod D) + 1. When every beat is major the first beat of a block reads "block•1" and any
    other its beat-in-block; else the first beat of a block reads its block and others nothing.
    Any thread. */
QString beatLabel (const TickMark& tick, int division, bool everyBeatMajor);

/** A time ruler's label (empty on a minor tick): the value truncated to whole seconds as
    "mm:ss". Any thread. */
QString timeLabel (const TickMark& tick);
} // namespace kit
