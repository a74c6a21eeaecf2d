/*
 * Checks the sample buffer and the delay line built on it, from sizes and rounding up to
 * interpolated reads. The delay tests write rising numbers, so a sample's value tells when it was
 * written and each expected read can be worked out by hand.
 */
#include "engine/core/dsp/Buffer.h"
#include "engine/core/dsp/FractionalDelayLine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelvo::core::dsp
{
namespace
{
TEST (DelayLineBuffer, SizesOneChannelRoundedUpToFourAndKeepsAnUnchangedSize)
{
    Buffer buffer;
    buffer.setSize (5);
    EXPECT_EQ (buffer.getNumChannels(), 1);
    EXPECT_EQ (buffer.getNumSamples(), 5);
    // Five samples round up to eight: (5 + 3) with the low two bits cleared.
    EXPECT_EQ (buffer.getAllocatedBytes(), 8 * sizeof (float));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (buffer.getReadPointer()[i], 0.0f);

    buffer.getWritePointer()[2] = 0.25f;
    // The same address afterwards shows that the block was kept, not copied.
    const auto* before = buffer.getReadPointer();
    buffer.setSize (5);
    EXPECT_EQ (buffer.getReadPointer(), before);
    EXPECT_EQ (buffer.getReadPointer()[2], 0.25f) << "an unchanged size keeps the samples";

    buffer.setSize (9);
    EXPECT_EQ (buffer.getNumSamples(), 9);
    EXPECT_EQ (buffer.getAllocatedBytes(), 12 * sizeof (float));
    EXPECT_EQ (buffer.getReadPointer()[2], 0.0f) << "a new size starts from silence";

    buffer.getWritePointer()[8] = 1.0f;
    buffer.clear();
    EXPECT_EQ (buffer.getReadPointer()[8], 0.0f);
}

TEST (FractionalDelayLine, LengthIsTheLongestDelayInSamplesPlusOneAndAtLeastFour)
{
    // The first row is 44100 × 5 = 220500 samples plus one place.
    struct Case { double sampleRate; double seconds; int length; };
    const Case cases[] = {
        { 44100.0, 5.0, 220501 },
        { 48000.0, 12.0, 576001 },
        { 44100.0, 1.0e-5, 4 },   // ceil gives 1, raised to 3
        { 44100.0, 0.0, 4 },
        { 22050.0, 0.1, 2206 },
        { 44100.0, 1.0 / 44100.0 * 10.5, 12 }, // ceil (10.5) = 11
    };

    for (const auto& c : cases)
    {
        FractionalDelayLine line;
        line.setMaximumDelay (c.sampleRate, c.seconds);
        EXPECT_EQ (line.getLength(), c.length) << c.sampleRate << " Hz, " << c.seconds << " s";
        EXPECT_EQ (line.getWriteIndex(), 0);
    }

    FractionalDelayLine fresh;
    EXPECT_EQ (fresh.getLength(), 4);
}

TEST (FractionalDelayLine, TheSampleWrittenKStepsAgoSitsKAboveTheWriteIndex)
{
    FractionalDelayLine line;
    line.setMaximumDelay (1000.0, 0.009); // length 10
    ASSERT_EQ (line.getLength(), 10);

    // Enough writes to wrap the line twice.
    for (int n = 1; n <= 25; ++n)
    {
        line.write (static_cast<float> (n));
        const auto w = line.getWriteIndex();
        // After three writes the index is 7. The remainder of a negative number is negative in
        // C++, hence the added 10.
        EXPECT_EQ (w, ((-n) % 10 + 10) % 10) << "the write index moves backwards";

        // Only nine older samples are checked, since the place at the write index itself is the
        // next to be overwritten.
        for (int k = 1; k <= std::min (n, 9); ++k)
        {
            EXPECT_EQ (line.sampleAt ((w + k) % 10), static_cast<float> (n - k + 1)) << "after " << n << " writes, k = " << k;
            // read() counts from the newest sample, which sits at k = 1, so its delay is k - 1.
            EXPECT_EQ (line.read (static_cast<float> (k - 1)), static_cast<float> (n - k + 1));
        }
    }
}

TEST (FractionalDelayLine, ReadsInterpolateLinearlyAndStayInsideTheLine)
{
    FractionalDelayLine line;
    line.setMaximumDelay (1000.0, 0.007); // length 8
    ASSERT_EQ (line.getLength(), 8);
    for (int n = 1; n <= 8; ++n)
        line.write (static_cast<float> (n)); // newest 8, oldest 1

    // A quarter of the way from 8 to 7 is 8 - 0.25 = 7.75.
    EXPECT_FLOAT_EQ (line.read (0.25f), 7.75f);
    EXPECT_FLOAT_EQ (line.read (2.5f), 5.5f);
    EXPECT_FLOAT_EQ (line.read (6.0f), 2.0f);

    // Out-of-range and non-finite delays never index outside the line.
    EXPECT_FLOAT_EQ (line.read (-3.0f), 8.0f);
    EXPECT_FLOAT_EQ (line.read (std::nanf ("")), 8.0f);
    // The delay is held to 7, which leads to the oldest sample, 1. Its fraction is 0, so the
    // newest sample, next to it around the wrap, adds nothing.
    EXPECT_FLOAT_EQ (line.read (1.0e9f), 1.0f);
    EXPECT_FLOAT_EQ (line.read (INFINITY), 1.0f);

    line.clear();
    EXPECT_EQ (line.read (3.0f), 0.0f);
    EXPECT_EQ (line.getWriteIndex(), 0) << "clearing keeps the write position";
}

TEST (FractionalDelayLine, ResizingClearsAndRewindsTheWriteIndex)
{
    FractionalDelayLine line;
    line.setMaximumDelay (1000.0, 0.009);
    for (int n = 0; n < 3; ++n)
        line.write (1.0f);
    // The same length again: the buffer keeps its block, so the zeros below depend on the line
    // clearing it.
    line.setMaximumDelay (1000.0, 0.009);
    EXPECT_EQ (line.getWriteIndex(), 0);
    for (int i = 0; i < line.getLength(); ++i)
        EXPECT_EQ (line.sampleAt (i), 0.0f);
}
} // namespace
} // namespace kelvo::core::dsp
