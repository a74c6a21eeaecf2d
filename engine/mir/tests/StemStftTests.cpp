#include "engine/mir/detail/demucs_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace kelvo::mir::detail;

namespace
{
TEST (StemStft, InverseRestoresARandomSegment)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
    std::vector<float> segment ((size_t) paddedSegmentLength);
    for (auto& value : segment)
        value = sample (random);

    stft_buffers buffers;
    auto forward = makeStemFft();
    stft_inner (buffers, forward, segment.data());
    // The forward scale is 1/64 of the unscaled transform: a full-scale frame stays well below 64.
    float largest = 0.0f;
    for (const auto& frame : buffers.frames)
        for (const auto& bin : frame)
            largest = std::max (largest, std::abs (bin));
    EXPECT_GT (largest, 1.0f);
    EXPECT_LT (largest, 64.0f);

    auto inverse = makeStemFft();
    istft_inner (buffers, inverse);

    double worst = 0.0;
    for (int t = 0; t < paddedSegmentLength; ++t)
        worst = std::max (worst, (double) std::abs (buffers.output[(size_t) (centrePad + t)] - segment[(size_t) t]));
    EXPECT_LT (worst, 1e-5);
}

TEST (StemStft, FramesAreCentredOnTheHop)
{
    // A unit impulse at sample 1024 · k lies in the middle of frame k: its spectrum there is
    // flat at the window's peak, 1/64.
    std::vector<float> segment ((size_t) paddedSegmentLength, 0.0f);
    const int frame = 100;
    segment[(size_t) (frame * hopLength)] = 1.0f;

    stft_buffers buffers;
    auto fft = makeStemFft();
    stft_inner (buffers, fft, segment.data());
    for (const int bin : { 0, 1, 1000, 2048 })
        EXPECT_NEAR (std::abs (buffers.frames[(size_t) frame][(size_t) bin]), 1.0f / 64.0f, 1e-6f) << bin;
    EXPECT_NEAR (std::abs (buffers.frames[(size_t) frame + 2][0]), 0.0f, 1e-7f);
}
} // namespace
