/*
 * Checks where ruler ticks fall, what their labels say and how they are painted. Beat ticks come
 * from a zoom, a window and an origin; time ticks come from tempo points that turn beats into
 * seconds, and both give the same tick values that the label functions and the painter take. A
 * step pairs the minor spacing with the major one, and the step tables choose it by the visible
 * length. Much of the file feeds in zero, negative, non-finite or extreme numbers, for which the
 * result must be empty or bounded.
 */
#include "ui/kit/paint/TickMark.h"
#include "ui/kit/paint/TickStripPainter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using kit::TickMark;
using kit::TickStep;

// Every ordered comparison with this value is false, so a guard written as "zoom <= 0" would let
// it through.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// The labels of the major ticks on beats 0 to `beats` at a step, in order; minor ticks add "".
std::vector<std::string> labelsOver (double beats, TickStep step, int division, bool majorsOnly = true)
{
    // The extra 1.5 px keeps the last beat and nothing after it, as ticks must lie left of the
    // right edge minus 1. For 8 beats the edge is 81.5, and the tick at 80 passes 80 < 80.5.
    const auto ticks = kit::beatTicks ({ 10.0, 0.0, beats * 10.0 + 1.5, 0.0, 0.0 }, step);
    std::vector<std::string> labels;
    for (const auto& tick : ticks)
        if (tick.major || ! majorsOnly)
            labels.push_back (kit::beatLabel (tick, division, step.majorStep == 1.0).toStdString());
    return labels;
}

// Leaves out the pixel positions, so a test can compare the counted seconds alone.
std::vector<double> valuesOf (const std::vector<TickMark>& ticks, bool majorOnly = false)
{
    std::vector<double> values;
    for (const auto& tick : ticks)
        if (tick.major || ! majorOnly)
            values.push_back (tick.value);
    return values;
}
} // namespace

// With every beat labelled, a block's first beat reads block•beat and the others only their place
// in the block: at division 4, beat 4 is "2•1" and beat 5 is "2". With wider major steps only
// block starts get a number, without the beat part.
TEST (BeatLabels, NumberBeatsInBlocksOfTheDivision)
{
    struct Case
    {
        const char* what;
        double beats;
        TickStep step;
        int division;
        std::vector<std::string> labels;
    };
    // Beats 0 to 16 make 17 labels: a full block of 16 and the first beat of the next.
    std::vector<std::string> everyBeat { "1•1" };
    for (int beat = 2; beat <= 16; ++beat)
        everyBeat.push_back (std::to_string (beat));
    everyBeat.push_back ("2•1");
    const Case cases[] = {
        { "no stored division: blocks of 4, every beat labelled", 8, { 1, 1 }, 4, { "1•1", "2", "3", "4", "2•1", "2", "3", "4", "3•1" } },
        { "16 below 10 visible beats", 16, { 1, 1 }, 16, everyBeat },
        { "4 at 20 visible beats: every major tick starts a block", 8, { 1, 4 }, 4, { "1", "2", "3" } },
        { "16 at 20 visible beats: only every fourth major tick", 32, { 1, 4 }, 16,
          { "1", "", "", "", "2", "", "", "", "3" } },
        { "a division of 1 counts on", 3, { 1, 1 }, 1, { "1", "2", "3", "4" } },
        // A damaged preference file: an integer division by it would crash.
        { "a stored 0 counts as 4", 8, { 1, 4 }, 0, { "1", "2", "3" } },
        { "a negative one too", 8, { 1, 4 }, -16, { "1", "2", "3" } },
        { "and one past 128", 8, { 1, 4 }, 4096, { "1", "2", "3" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (labelsOver (c.beats, c.step, c.division), c.labels) << c.what;

    const auto withMinors = labelsOver (4, { 1, 4 }, 4, false);
    EXPECT_EQ (withMinors, (std::vector<std::string> { "1", "", "", "", "2" })) << "minor ticks carry no label";
    // Beats before the origin count back: floor division, a non-negative remainder.
    EXPECT_EQ (kit::beatLabel ({ 0, true, -1 }, 4, true), QStringLiteral ("4"));
    // Beat -4 is floor(-4 / 4) = -1, the block before "1•1", hence 0, with remainder 0 as its
    // first beat. Beat -1 lies in the same block with remainder 3, hence "4".
    EXPECT_EQ (kit::beatLabel ({ 0, true, -4 }, 4, true), QStringLiteral ("0•1"));
    EXPECT_EQ (kit::beatLabel ({ 0, true, notANumber }, 4, true), QString());
}

TEST (BeatTicks, LieOnTheStepFromTheOriginInsideTheWindow)
{
    // 10 px a beat, origin 3 px in at beat 8; the window [20, 80): ticks keep L − 1 ≤ x < R − 1.
    const auto ticks = kit::beatTicks ({ 10, 20, 80, 3, 8 }, { 2, 4 });
    // Each entry is x, major, beat. Beat 10 lies at 3 + (10 - 8) × 10 = 23; beats 8 and 16 would
    // fall at 3 and 83, outside the window. Beat 12 is major as a multiple of 4.
    const std::vector<TickMark> expected { { 23, false, 10 }, { 43, true, 12 }, { 63, false, 14 } };
    EXPECT_EQ (ticks, expected);
    EXPECT_EQ (kit::beatTicks ({ 10, 19, 80, 0, 0 }, { 1, 4 }).front().x, 20) << "a tick 1 px left of L is kept";
    // The right edge is 51, so the tick at 50 fails x < 50 and the one at 40 is the last.
    EXPECT_EQ (kit::beatTicks ({ 10, 0, 51, 0, 0 }, { 1, 4 }).back().x, 40) << "and one at R − 1 is not";

    // None of these zooms gives a usable distance between ticks, so the result is empty instead of
    // an endless or meaningless list.
    for (const double zoom : { 0.0, -1.0, notANumber, std::numeric_limits<double>::infinity() })
        EXPECT_TRUE (kit::beatTicks ({ zoom, 0, 800, 0, 0 }, { 1, 4 }).empty()) << zoom;
    // Here ticks would be 1e-8 px apart, some 80 billion of them across 800 px.
    EXPECT_TRUE (kit::beatTicks ({ 10, 0, 800, 0, 0 }, { 1e-9, 4e-9 }).empty()) << "ticks closer than half a pixel";
}

TEST (TimeSteps, FollowTheirTablesWithInclusiveBounds)
{
    struct Case
    {
        double seconds;
        TickStep mix;
        TickStep song;
    };
    // A bound belongs to the finer row: 1 s still takes 0.01 and 0.1, while 1.01 s moves on. The
    // two tables part at 30 s, and the song's stops growing after 300 s. Not a number falls
    // through to the coarsest row of both.
    const Case cases[] = {
        { 0.5, { 0.01, 0.1 }, { 0.01, 0.1 } }, { 1, { 0.01, 0.1 }, { 0.01, 0.1 } },   { 1.01, { 0.05, 0.5 }, { 0.05, 0.5 } },
        { 10, { 0.5, 1 }, { 0.5, 1 } },         { 30, { 1, 2 }, { 1, 10 } },           { 60, { 1, 5 }, { 1, 10 } },
        { 61, { 2, 10 }, { 5, 30 } },           { 300, { 10, 60 }, { 5, 30 } },        { 301, { 10, 60 }, { 10, 60 } },
        { 4800, { 80, 480 }, { 10, 60 } },      { 4801, { 160, 960 }, { 10, 60 } },    { notANumber, { 160, 960 }, { 10, 60 } },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (kit::mixTimeStep (c.seconds), c.mix) << c.seconds;
        EXPECT_EQ (kit::secondsStep (c.seconds), c.song) << c.seconds;
    }
    // Plain truncation would give 2 here, while 3 / 2 = 1.5 must still become 1, so rounding to
    // the nearest whole number would be wrong too.
    EXPECT_EQ ((TickStep { 0.1, 0.3 }).majorRatio(), 3) << "0.3 ÷ 0.1 is 2.999… in doubles, yet the ratio is 3";
    EXPECT_EQ ((TickStep { 2, 3 }).majorRatio(), 1) << "truncated";
}

TEST (TimeTicks, CountSecondsAcrossTempoSegmentsFromXZero)
{
    // 10 px a beat: 120 BPM is 20 px a second, 60 BPM 10 px. Steps of (1, 2).
    const TickStep step { 1, 2 };
    const kit::TempoPoint twoTempos[] = { { 0, 120 }, { 8, 60 } };
    // The first 8 beats take 80 px and 4 s, so ticks are 20 px apart up to x 80 and 10 px apart
    // after it. Unlike the beat ticks, a tick exactly on the right edge, here 130, is kept. The
    // tempo of 0 passed beside the targets has no effect while there are targets.
    const auto ticks = kit::mixTimeTicks (twoTempos, 0, 10, 0, 130, step);
    const std::vector<TickMark> expected { { 0, true, 0 },   { 20, false, 1 }, { 40, true, 2 },  { 60, false, 3 },
                                           { 80, true, 4 },  { 90, false, 5 }, { 100, true, 6 }, { 110, false, 7 },
                                           { 120, true, 8 }, { 130, false, 9 } };
    EXPECT_EQ (ticks, expected);
    // x 95 lies 15 px past the tempo change, at 4 + 1.5 = 5.5 s, so the first whole second is 6,
    // at x 100.
    const auto later = kit::mixTimeTicks (twoTempos, 0, 10, 95, 125, step);
    EXPECT_EQ (valuesOf (later), (std::vector<double> { 6, 7, 8 })) << "a window inside the second segment counts the first";
    EXPECT_TRUE (later[0].major);

    // A first target after beat 0 still counts from x 0, at its tempo.
    const kit::TempoPoint lateTarget[] = { { 8, 60 } };
    EXPECT_EQ (valuesOf (kit::mixTimeTicks (lateTarget, 0, 10, 0, 30, step)), (std::vector<double> { 0, 1, 2, 3 }));

    // One target at beat 0 is a constant rate: the same ticks as the seconds ruler's.
    const kit::TempoPoint oneTempo[] = { { 0, 120 } };
    // 120 BPM is 2 beats a second, and at 10 px a beat that is the 20 px a second given to the
    // other function.
    EXPECT_EQ (kit::mixTimeTicks (oneTempo, 0, 10, 13, 517, step), kit::secondsTicks (20, 13, 517, step));
    EXPECT_EQ (kit::mixTimeTicks ({}, 120, 10, 13, 517, step), kit::secondsTicks (20, 13, 517, step)) << "no targets: the tempo at 0";

    TickMark tenth { 0, true, 0.1 };
    EXPECT_EQ (kit::timeLabel (tenth), QStringLiteral ("00:00")) << "labels are truncated to whole seconds";
    // 65.9 s drops its fraction to 65, which is 1 minute and 5 seconds.
    tenth.value = 65.9;
    EXPECT_EQ (kit::timeLabel (tenth), QStringLiteral ("01:05"));
    tenth.major = false;
    EXPECT_EQ (kit::timeLabel (tenth), QString()) << "minor ticks carry no label";
}

// A rate of 0 or not a number made the tick count infinite, and a segment reaching far past the
// window was walked to its end, tick by tick.
TEST (TimeTicks, StayBoundedForEveryTempoAndWindow)
{
    const TickStep fine { 0.01, 0.1 };
    // 1e-300 is positive and finite, so a check for those alone would accept it, yet a pixel would
    // then span an enormous time.
    for (const double bpm : { 0.0, -120.0, notANumber, 1e-300 })
    {
        const kit::TempoPoint targets[] = { { 0, 120 }, { 8, bpm } };
        // At 800 px a beat this window shows only beat 0 to 1, well inside the valid 120 BPM
        // stretch. One bad target therefore empties the whole result, not just its own segment.
        EXPECT_TRUE (kit::mixTimeTicks (targets, 0, 800, 0, 800, fine).empty()) << bpm;
        EXPECT_TRUE (kit::mixTimeTicks ({}, bpm, 800, 0, 800, fine).empty()) << bpm;
    }

    // 30 000 beats at 800 px a beat, 1600 px a second: a window far out is counted, not walked.
    const kit::TempoPoint longMix[] = { { 0, 120 }, { 30000, 120 } };
    const auto start = std::chrono::steady_clock::now();
    // x 16e6 at 1600 px a second is 10 000 s, so walking from zero would pass a million ticks of
    // 0.01 s. The time limit catches a return to that.
    const auto far = kit::mixTimeTicks (longMix, 0, 800, 16e6, 16e6 + 800, fine);
    EXPECT_LT (std::chrono::steady_clock::now() - start, std::chrono::milliseconds (50));
    // 0.01 s is 16 px, so 800 px hold 50 gaps and, with both edges kept, 51 ticks.
    ASSERT_EQ (far.size(), 51u);
    EXPECT_DOUBLE_EQ (far.front().x, 16e6);
    EXPECT_NEAR (far.front().value, 10000, 1e-6);
    // This is tick 1 000 000 counted from zero, a multiple of the ratio 10. Being major depends on
    // that count and not on the place in the window.
    EXPECT_TRUE (far.front().major);
    EXPECT_FALSE (far[1].major);
}

TEST (TickStripPainter, DrawsMinorTicksAsAFractionFromTheirEdgeAndDashesWhenAsked)
{
    // The fractional 10.4 must still paint one crisp column, 10; smoothing would spread it into
    // column 11.
    const std::vector<TickMark> ticks { { 10.4, true, 0 }, { 20, false, 1 } };
    const QColor minor (0x3C, 0x45, 0x49);
    const QColor major (0x45, 0x50, 0x54);
    const auto painted = [&] (kit::TickStripPainter::Direction direction, bool dashed) {
        // A format without alpha on a black ground lets the pixels be compared for exact colours.
        QImage image (40, 30, QImage::Format_RGB32);
        image.fill (Qt::black);
        QPainter painter (&image);
        kit::TickStripPainter strip;
        strip.ticks = ticks;
        strip.direction = direction;
        strip.dashed = dashed;
        strip.paint (painter, QRectF (0, 0, 40, 30));
        return image;
    };
    const QImage up = painted (kit::TickStripPainter::Direction::up, false);
    EXPECT_EQ (up.pixelColor (10, 29), major) << "a major tick spans the height";
    EXPECT_EQ (up.pixelColor (11, 15), QColor (Qt::black)) << "1 px wide";
    // A third of 30 px is 10, so rows 0 to 9 are painted and row 10 is the first empty one.
    EXPECT_EQ (up.pixelColor (20, 9), minor) << "a minor one hangs a third of it from the top";
    EXPECT_EQ (up.pixelColor (20, 10), QColor (Qt::black));
    const QImage down = painted (kit::TickStripPainter::Direction::down, false);
    // Standing on the bottom, the same 10 px begin at row 20, so row 19 must be empty.
    EXPECT_EQ (down.pixelColor (20, 19), QColor (Qt::black));
    EXPECT_EQ (down.pixelColor (20, 21), minor) << "or stands on the bottom edge";
    const QImage dashed = painted (kit::TickStripPainter::Direction::up, true);
    // Rows 0 to 3 are painted, 4 to 7 left out, and the pattern starts again at row 8.
    EXPECT_EQ (dashed.pixelColor (10, 3), major);
    EXPECT_EQ (dashed.pixelColor (10, 5), QColor (Qt::black)) << "4 px on every 8";
    EXPECT_EQ (dashed.pixelColor (10, 8), major);
}
