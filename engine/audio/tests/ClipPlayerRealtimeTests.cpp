// Counts the allocations a render call makes on the calling thread.
#include "engine/audio/ClipPlayer.h"
#include "engine/testing/ClipPlayerFixtures.h"

#include <gtest/gtest.h>

#include "engine/testing/AllocationCounter.h"

namespace kelvo::audio
{
namespace
{
    namespace fixtures = testing::audiofixtures;
    using units::Beats;
    using units::Tempo;
} // namespace

// Runs each mode for 1000 blocks and counts from the very first one, so all memory must be in
// place before process is first called. The 48 kHz file and the moving tempo keep the source rate
// away from the output rate throughout.
TEST (ClipPlayerRealtime, RendersAThousandBlocksWithoutAllocating)
{
    testing::ClipPlayerFixture fixture;
    auto at48 = fixture.writeWav ("noise48.wav", fixtures::noise (3), 48000.0, 2, 30 * 48000);

    struct Case
    {
        const char* name;
        bool timeStretch;
    };
    for (const auto& c : { Case { "resample", false }, Case { "stretch", true } })
    {
        SCOPED_TRACE (c.name);
        auto clip = testing::ClipPlayerFixture::makeClip (at48, { 0.0, 30.0 }, Tempo { 120.0 });
        ClipPlayer player;
        player.resampleToTempo = true;
        player.timeStretch = c.timeStretch;
        player.fadeEdges = true;
        player.fadeInLength = Beats { 0.02 };
        player.playCue = Beats { 0.5 };
        player.stopCue = Beats { 40.0 };
        player.syncTempo = Tempo { 126.0 };

        playhead::Interval<Beats> interval;
        player.setSyncSource (&interval);
        player.assignClip (clip.get());
        clip->setPitchOffset (2.0f);

        juce::AudioBuffer<float> out (2, 512);
        // At 126 BPM a block is about 0.0244 beats, so the play cue at 0.5 falls in the 21st
        // block. The jumps back to 4.0 keep the beat below 9, far from the stop cue at 40.
        const double beatsPerSample = 126.0 / 60.0 / 44100.0;
        size_t allocationsWhileCounting = 0;
        for (int i = 0; i < 1000; ++i)
        {
            // Tempo drifts, a jump every 200 blocks, a phase sync request now and then.
            player.syncTempo = Tempo { 120.0 + (i % 50) * 0.3 };
            const auto start = i % 200 == 199 ? Beats { 4.0 } : interval.end;
            interval = { start, start + Beats { beatsPerSample * 512 }, true };
            if (i % 333 == 0)
                player.needsPhaseSync = true;

            juce::dsp::AudioBlock<float> block (out);
            // Made just before process and read just after it, so the test's own work stays out of
            // the count.
            const testing::AllocationCounter counting;
            player.process (block);
            allocationsWhileCounting += counting.allocations();
        }
        EXPECT_EQ (allocationsWhileCounting, 0u);
        // A silent player could pass the count too. The buffer holds block 999, which jumped to
        // beat 4.0 (999 % 200 is 199), well past the play cue.
        EXPECT_GT (out.getMagnitude (0, 512), 0.0f) << "the test rendered sound";
        for (int ch = 0; ch < 2; ++ch)
            for (int s = 0; s < 512; ++s)
                ASSERT_TRUE (std::isfinite (out.getSample (ch, s)));
    }
}
} // namespace kelvo::audio
