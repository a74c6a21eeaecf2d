/*
 * Drives a transport that maps blocks of an input timeline (inner) to its own output position
 * (outer), under an optional play cue and stop cue. The parameterized test feeds a list of blocks
 * through capturePosition() and advance(), in that order for each block, and checks the returned
 * flags and both intervals. Separate tests cover how the cues displace each other, what advance()
 * leaves behind and the edge cases exactly on a cue.
 */
#include "engine/core/PlayheadTransport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{
using kelvo::units::Beats;
using kelvo::units::Seconds;
using SampleTransport = kelvo::playhead::Transport<int64_t, Seconds>;
using kelvo::playhead::BeatTransport;
using kelvo::playhead::Interval;

constexpr uint32_t started = SampleTransport::started;
constexpr uint32_t stopReached = SampleTransport::stopReached;
constexpr uint32_t jumped = SampleTransport::jumped;
constexpr double rate = 44100.0;

// One block from start up to end, with the expected results. An expectation left empty is not
// checked, so long runs can be listed without repeating known values.
struct Step
{
    int64_t start, end;
    std::optional<uint32_t> flags {};
    std::optional<double> outerStartSecs {};
    std::optional<double> outerEndSecs {};
};

// Blocks of blockSize from one position towards the other: 512 to 44032 in steps of 512 gives 85.
// A range that is not a multiple of the size ends with a block reaching past it.
std::vector<Step> contiguousBlocks (int64_t from, int64_t to, int64_t blockSize)
{
    std::vector<Step> steps;
    for (auto s = from; s < to; s += blockSize)
        steps.push_back ({ s, s + blockSize });
    return steps;
}

std::vector<Step> operator+ (std::vector<Step> a, const std::vector<Step>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

struct CaptureCase
{
    std::string name;
    std::function<void (SampleTransport&)> arrange;
    std::vector<Step> steps;
};

// GoogleTest finds this by argument-dependent lookup and prints the name; otherwise it would dump
// the bytes of the case.
void PrintTo (const CaptureCase& c, std::ostream* os) { *os << c.name; }

class TransportCapture : public ::testing::TestWithParam<CaptureCase> {};

TEST_P (TransportCapture, FollowsTheBlocks)
{
    SampleTransport transport;
    // Set before arrange, so that a case can override it with a factor that cannot be used.
    transport.conversion.factor = rate;
    GetParam().arrange (transport);

    for (size_t i = 0; i < GetParam().steps.size(); ++i)
    {
        const auto& step = GetParam().steps[i];
        SCOPED_TRACE ("step " + std::to_string (i) + " [" + std::to_string (step.start) + ", "
                      + std::to_string (step.end) + ")");
        // Taken before the capture, for the check below that outer stays put.
        const auto outerBefore = transport.outer;
        const Interval<int64_t> input { step.start, step.end, true };

        const auto flags = transport.capturePosition (input);

        EXPECT_EQ (transport.inner, input);
        // A factor of zero or NaN must not leak into the position as infinity or NaN.
        EXPECT_TRUE (std::isfinite (transport.outer.start.count()) && std::isfinite (transport.outer.end.count()));
        if (step.flags)
        {
            // Compared for equality, so an unexpected additional flag fails too.
            EXPECT_EQ (flags, *step.flags);
        }
        if (step.outerStartSecs)
        {
            EXPECT_NEAR (transport.outer.start.count(), *step.outerStartSecs, 1e-9);
        }
        if (step.outerEndSecs)
        {
            EXPECT_NEAR (transport.outer.end.count(), *step.outerEndSecs, 1e-9);
        }
        // Without a play cue or a usable factor, inner still follows the input but outer must not
        // move at all.
        if (! transport.playCue() || ! transport.conversion.canConvert())
        {
            EXPECT_EQ (transport.outer, outerBefore);
        }

        // Leaves inner at the end of the block. A step that starts there, such as 612 after 612,
        // is contiguous, while 4096 after 1024 counts as a jump.
        transport.advance();
    }
}

const auto noSetUp = [] (SampleTransport&) {};
const auto cueAtZero = [] (SampleTransport& t) { t.setPlayCue (0); };
const auto cueAtZeroFollowingInput = [] (SampleTransport& t)
{
    t.setPlayCue (0);
    t.followInput = true;
};

INSTANTIATE_TEST_SUITE_P (
    PlayheadTransport, TransportCapture,
    ::testing::Values (
        CaptureCase { "noPlayCueRecordsInnerOnly", noSetUp, { { 0, 512, 0u }, { 512, 1024, 0u }, { 5000, 5100, 0u } } },
        CaptureCase { "noPlayCueAfterSeekReportsStop",
                      [] (SampleTransport& t) { t.setOuterPosition (Seconds { 2.0 }); },
                      { { 0, 512, stopReached, 2.0, 2.0 } } },
        CaptureCase { "stopCueEndsOutputExactly",
                      [] (SampleTransport& t)
                      {
                          t.setPlayCue (0);
                          t.setStopCue (44100);
                      },
                      std::vector<Step> { { 0, 512, started, 0.0, 512 / rate } } + contiguousBlocks (512, 44032, 512)
                          + std::vector<Step> { { 44032, 44544, stopReached, 44032 / rate, 1.0 },
                                                { 44544, 45056, 0u, 1.0, 1.0 } } },
        CaptureCase { "playCueInsideBlockStartsThere",
                      [] (SampleTransport& t) { t.setPlayCue (1000); },
                      { { 0, 512, 0u, 0.0, 0.0 }, { 512, 1024, started, 0.0, 24 / rate }, { 1024, 1536, 0u, 24 / rate, 536 / rate } } },
        CaptureCase { "jumpForwardAndBack",
                      cueAtZero,
                      { { 0, 512, started, 0.0, 512 / rate },
                        { 512, 1024, 0u },
                        { 4096, 4608, jumped, 4096 / rate, 4608 / rate },
                        { 100, 612, jumped, 100 / rate, 612 / rate },
                        { 612, 1124, 0u, 612 / rate, 1124 / rate } } },
        CaptureCase { "jumpForwardAndBackFollowingInput",
                      cueAtZeroFollowingInput,
                      { { 0, 512, started, 0.0, 512 / rate },
                        { 4096, 4608, jumped, 4096 / rate, 4608 / rate },
                        { 100, 612, jumped, 100 / rate, 612 / rate },
                        { 612, 1124, 0u, 612 / rate, 1124 / rate } } },
        CaptureCase { "unpreparedFactorLeavesOuter",
                      [] (SampleTransport& t)
                      {
                          t.setPlayCue (0);
                          t.conversion.factor = 0.0;
                      },
                      { { 0, 512, started, 0.0, 0.0 }, { 512, 1024, 0u, 0.0, 0.0 } } },
        CaptureCase { "nanFactorLeavesOuter",
                      [] (SampleTransport& t)
                      {
                          t.setPlayCue (0);
                          t.conversion.factor = std::nan ("");
                      },
                      { { 0, 512, started, 0.0, 0.0 } } }),
    [] (const auto& info) { return info.param.name; });

// Two cues coexist only while the play cue lies strictly before the stop cue; otherwise the one
// set last wins. Play 8 removes stop 8, stop 12 joins play 8, stop 4 removes play 8, and play 2
// joins stop 4.
TEST (PlayheadTransport, EachCueSetterDropsTheOther)
{
    BeatTransport t;
    t.setStopCue (Beats { 8.0 });
    t.setPlayCue (Beats { 8.0 });
    EXPECT_EQ (t.playCue(), Beats { 8.0 });
    EXPECT_FALSE (t.stopCue());

    t.setStopCue (Beats { 12.0 });
    EXPECT_TRUE (t.playCue() && t.stopCue());
    t.setStopCue (Beats { 4.0 });
    EXPECT_EQ (t.stopCue(), Beats { 4.0 });
    EXPECT_FALSE (t.playCue());

    t.setPlayCue (Beats { 2.0 });
    EXPECT_TRUE (t.playCue() && t.stopCue()) << "a play cue before the stop cue keeps it";
}

TEST (PlayheadTransport, AdvanceCollapsesBothIntervals)
{
    BeatTransport t;
    t.setPlayCue (Beats { 0.0 });
    t.capturePosition ({ Beats { 1.0 }, Beats { 1.5 }, true });
    t.advance();

    // Both ends move to the old end, 1.5, and the start is no longer included, so that position is
    // not covered a second time by the next block.
    EXPECT_EQ (t.inner, (Interval<Beats> { Beats { 1.5 }, Beats { 1.5 }, false }));
    EXPECT_EQ (t.outer.start, t.outer.end);
    EXPECT_FALSE (t.outer.startIncluded);
    EXPECT_TRUE (t.isPlaying()) << "the collapsed interval lies after the play cue";
}

TEST (PlayheadTransport, ArmedAndStoppedAtTheCurrentPosition)
{
    BeatTransport t;
    // Sets the position directly, as an empty interval like the one advance() leaves, without
    // capturing a block.
    t.inner = { Beats { 4.0 }, Beats { 4.0 }, false };
    EXPECT_FALSE (t.isPlaying());

    t.setPlayCue (Beats { 4.0 });
    EXPECT_TRUE (t.isPlaying()) << "armed before any block was captured";
    // Being armed is not the same as overlapping: an empty interval on the play cue contains
    // nothing to play.
    EXPECT_FALSE (t.overlapsPlayRange());

    t.setStopCue (Beats { 4.0 });
    EXPECT_FALSE (t.isPlaying()) << "a stop at the current position removes the play cue";

    t.setPlayCue (Beats { 2.0 });
    // Play 2 lies before stop 4, so both cues are set for the checks that follow.
    t.setStopCue (Beats { 4.0 });
    t.inner = { Beats { 4.0 }, Beats { 4.0 }, true };
    EXPECT_FALSE (t.overlapsPlayRange()) << "an interval at the stop cue never overlaps";
    // On the stop cue the outcome depends on the interval: 4.0 to 4.5 overlaps when its start is
    // included, but not when it is excluded or when the interval is empty.
    t.inner = { Beats { 4.0 }, Beats { 4.5 }, true };
    EXPECT_TRUE (t.overlapsPlayRange()) << "a captured interval starting on the stop cue overlaps";
    t.inner.startIncluded = false;
    EXPECT_FALSE (t.overlapsPlayRange());
}
} // namespace
