/*
 * Checks what a clip player sets up when a clip is assigned to it: resamplers, a stretcher, buffer
 * sizes, the sample range, the read position and the flags for a pending reposition or phase sync.
 * The player gets its stretchers from a factory, which here makes fakes with chosen latencies that
 * write their calls to a log in the fixture. Flags are set before the clip is assigned, because
 * the preparation depends on them, and assigning null detaches the clip again. Two tests also
 * render blocks, to see the rate handed to the stretcher and the silence from a file that has been
 * deleted.
 */
#include "engine/audio/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/testing/ClipPlayerFixtures.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace kelvo::audio
{
namespace
{
    namespace fixtures = testing::audiofixtures;
    using units::Beats;

    /** What a fake stretcher was asked to do. */
    struct StretcherLog
    {
        int configured = 0;
        int channels = 0;
        double sampleRate = 0;
        int blockSamples = 0;
        int intervalSamples = 0;
        std::vector<bool> pitchMayVaryAtConfigure; // one entry for each stretcher configured
        // Starts as true, so a player that never sets it counts as one whose pitch may vary.
        bool pitchMayVary = true;
        std::vector<std::pair<int, double>> processCalls; // input frames, the steady rate given
        double playbackRate = 0.0;
    };

    class FakeStretcher final : public Stretcher
    {
    public:
        FakeStretcher (StretcherLog& l, int in, int out) : log (l), inputFrames (in), outputFrames (out) {}

        void configure (int numChannels, double sampleRate, int blockSamples, int intervalSamples) override
        {
            ++log.configured;
            log.channels = numChannels;
            log.sampleRate = sampleRate;
            log.blockSamples = blockSamples;
            log.intervalSamples = intervalSamples;
            // Copies the setting as it is now. A player that set it only after configuring would
            // leave the old value in the list.
            log.pitchMayVaryAtConfigure.push_back (log.pitchMayVary);
        }
        void reset() override {}
        int inputLatency() const override { return inputFrames; }
        int outputLatency() const override { return outputFrames; }
        void setTransposeFactor (double) override {}
        void setPitchMayVary (bool mayVary) override { log.pitchMayVary = mayVary; }
        void setPlaybackRate (double rate) override { log.playbackRate = rate; }
        void seek (const float* const*, int, double) override {}
        void process (const float* const*, int numInputFrames, float* const*, int) override
        {
            // Pairs the input length with the rate set last, so the rate has to be set before the
            // chunk it is meant for. The output is left untouched.
            log.processCalls.emplace_back (numInputFrames, log.playbackRate);
        }

    private:
        // A reference to the test's log, which must outlive the player that owns this stretcher.
        StretcherLog& log;
        const int inputFrames, outputFrames;
    };

    StretcherFactory fakeFactory (StretcherLog& log, int inputLatency, int outputLatency)
    {
        // Each call makes a new stretcher, but all of them write to the same log, so the counts
        // add up when a player asks for more than one.
        return [&log, inputLatency, outputLatency] { return std::make_unique<FakeStretcher> (log, inputLatency, outputLatency); };
    }
} // namespace

class ClipPlayerPreparation : public ::testing::Test
{
protected:
    // Comes first because the files below are written through it while the fixture is being built.
    testing::ClipPlayerFixture fixture;
    // One second of sound, as are the next two; only the sample rate differs, and this one matches
    // the 44.1 kHz the players run at.
    std::shared_ptr<FileCache> at44 = fixture.writeWav ("44.wav", fixtures::sine (440.0, 44100.0), 44100.0, 2, 44100);
    std::shared_ptr<FileCache> at48 = fixture.writeWav ("48.wav", fixtures::sine (440.0, 48000.0), 48000.0, 2, 48000);
    std::shared_ptr<FileCache> at22 = fixture.writeWav ("22.wav", fixtures::sine (440.0, 22050.0), 22050.0, 2, 22050);
    StretcherLog stretcherLog;
};

TEST_F (ClipPlayerPreparation, BuildsResamplersStretcherAndBuffersForTheFileAndFlags)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<FileCache> cache;
        bool resampleToTempo, timeStretch;
        int inputLatency, outputLatency;
        double ratio;
        int interpolators;
        bool stretcher;
        ClipPlayer::BufferSizes sizes;
    };
    // The ratio is the file's rate over 44100, so a 22050 Hz file gives 0.5. The two interpolators
    // are one for each channel, needed when the rates differ or the tempo is followed by
    // resampling. For the 48 kHz file without flags, 512 * 1.0884 = 557.3 is rounded up to 558.
    // Either flag raises 512 to 2560 and 65 to 321, which is 5 * 64 + 1, and a long stretcher
    // latency raises the first two sizes further.
    const Case cases[] = {
        { "sameRate", at44, false, false, 0, 0, 1.0, 0, false, { 520, 512, 65, 64 } },
        { "sameRateResampleToTempo", at44, true, false, 0, 0, 1.0, 2, false, { 2568, 2560, 321, 64 } },
        { "higherRate", at48, false, false, 0, 0, 48000.0 / 44100.0, 2, false, { 566, 558, 65, 64 } },
        { "lowerRate", at22, false, false, 0, 0, 0.5, 2, false, { 1032, 1024, 65, 64 } },
        { "sameRateTimeStretch", at44, false, true, 100, 100, 1.0, 0, true, { 2568, 2560, 321, 64 } },
        { "higherRateBothFlagsLongLatency", at48, true, true, 3000, 1000, 48000.0 / 44100.0, 2, true, { 16334, 16326, 321, 64 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The log is shared by the cases, so its counts must start at zero for each.
        stretcherLog = {};
        auto clip = testing::ClipPlayerFixture::makeClip (c.cache, { 0.0, 1.0 });
        ClipPlayer player (fakeFactory (stretcherLog, c.inputLatency, c.outputLatency));
        player.resampleToTempo = c.resampleToTempo;
        player.timeStretch = c.timeStretch;
        // The preparation happens inside this call, so the checks below need no rendered block.
        player.assignClip (clip.get());

        EXPECT_DOUBLE_EQ (player.getSampleRateRatio(), c.ratio);
        EXPECT_EQ (player.getNumInterpolators(), c.interpolators);
        EXPECT_EQ (player.getStretcher() != nullptr, c.stretcher);
        EXPECT_EQ (player.getBufferSizes(), c.sizes);
        if (c.stretcher)
        {
            EXPECT_EQ (stretcherLog.configured, 1);
            EXPECT_EQ (stretcherLog.channels, 2);
            // Holds for the 48 kHz file too: the stretcher is configured with the output's rate,
            // not the file's.
            EXPECT_EQ (stretcherLog.sampleRate, 44100.0);
            // 5292 samples are 120 ms at 44.1 kHz, and the interval of 1323 is 30 ms, a quarter of
            // that.
            EXPECT_EQ (stretcherLog.blockSamples, 5292);
            EXPECT_EQ (stretcherLog.intervalSamples, 1323);
        }
        else
        {
            EXPECT_EQ (stretcherLog.configured, 0);
        }
        player.assignClip (nullptr);
    }
}

TEST_F (ClipPlayerPreparation, OnlyAnOfflineOwnersUntransposedClipGetsAStretcherWithAFixedPitch)
{
    struct Case
    {
        const char* name;
        bool pitchFixedWhileRendering, primeOffThread;
        float semitones;
        bool expectedMayVary;
    };
    // The pitch is fixed only when the owner allows it and the clip is not transposed. The second
    // row shows that a quarter of a semitone down is enough to let it vary, and the third that an
    // untransposed clip alone does not fix it.
    const Case cases[] = {
        { "offlineUntransposed", true, false, 0.0f, false },
        { "offlineTransposed", true, false, -0.25f, true },
        { "deviceUntransposed", false, true, 0.0f, true },
        { "deviceTransposed", false, true, 3.0f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        stretcherLog = {};
        auto clip = testing::ClipPlayerFixture::makeClip (at44, { 0.0, 1.0 });
        // Set before the clip is assigned, as that is when the stretcher is configured and the
        // choice is made.
        clip->setPitchOffset (c.semitones);
        ClipPlayer player (fakeFactory (stretcherLog, 100, 100));
        player.timeStretch = true;
        player.pitchFixedWhileRendering = c.pitchFixedWhileRendering;
        player.primeStretcherOffThread = c.primeOffThread;
        player.assignClip (clip.get());

        // A device's player also makes the loader's spare; every one is asked the same.
        ASSERT_EQ (stretcherLog.pitchMayVaryAtConfigure.size(), c.primeOffThread ? 2u : 1u);
        for (const bool mayVary : stretcherLog.pitchMayVaryAtConfigure)
            EXPECT_EQ (mayVary, c.expectedMayVary);
        player.assignClip (nullptr);
    }
}

TEST_F (ClipPlayerPreparation, TheStretcherIsGivenTheSteadyRateNotEachChunksRounding)
{
    auto clip = testing::ClipPlayerFixture::makeClip (at44, { 0.0, 1.0 });
    ClipPlayer player (fakeFactory (stretcherLog, 100, 100));
    player.timeStretch = true;
    player.fixedSpeedRatio = 1.05;
    player.assignClip (clip.get());
    player.playing = true;

    juce::AudioBuffer<float> buffer (2, 512);
    for (int block = 0; block < 4; ++block)
    {
        // A tempo change half-way reaches the stretcher with the next chunk.
        if (block == 2)
            player.fixedSpeedRatio = 1.1;
        juce::dsp::AudioBlock<float> audio (buffer);
        player.process (audio);
    }

    // The reposition's latency run, then 8 chunks of 64 frames a block, each taking 67 or 68
    // frames at the first rate, 70 or 71 at the second.
    ASSERT_EQ (stretcherLog.processCalls.size(), 33u);
    // Collects the distinct input lengths, to prove that the chunks really differ while the rate
    // they are given does not.
    std::set<int> inputFrames;
    for (size_t call = 0; call < stretcherLog.processCalls.size(); ++call)
    {
        const auto [frames, rate] = stretcherLog.processCalls[call];
        // Call 0 is the latency run, calls 1 to 16 are the first two blocks and calls 17 to 32 the
        // last two.
        EXPECT_DOUBLE_EQ (rate, call <= 16 ? 1.05 : 1.1) << "call " << call;
        // Call 0 is left out because its length comes from the latency and not from a chunk.
        if (call > 0 && call <= 16)
            inputFrames.insert (frames);
    }
    // 64 * 1.05 = 67.2, so a chunk takes 67 or 68 whole frames. A rate worked out from a single
    // chunk would jump between 67 / 64 = 1.047 and 68 / 64 = 1.0625.
    EXPECT_EQ (inputFrames, (std::set<int> { 67, 68 })) << "the chunks round the rate differently";
}

TEST_F (ClipPlayerPreparation, TakesBoundsAndPositionFromTheClip)
{
    // Clips outlive the players attached to them.
    auto clip = testing::ClipPlayerFixture::makeClip (at48, { 0.25, 0.75 }, units::Tempo { 120.0 });
    ClipPlayer player (fakeFactory (stretcherLog, 0, 0));
    player.assignClip (clip.get());

    // Counted in the file's own samples: 0.25 * 48000 = 12000 and 0.75 * 48000 = 36000.
    EXPECT_EQ (player.getSampleRange(), (juce::Range<int64_t> (12000, 36000)));
    // At 120 bpm a beat lasts 0.5 s, so 0.25 s is beat 0.5 and 0.75 s is beat 1.5.
    EXPECT_EQ (player.getSourceBeatRange(), (juce::Range<Beats> (Beats { 0.5 }, Beats { 1.5 })));
    EXPECT_DOUBLE_EQ (player.getReadPosition(), 12000.0) << "free-running players start at the clip's start";
    // The clip learns the position when it is assigned, before a block is rendered: 12000 / 48000
    // = 0.25 s.
    EXPECT_FLOAT_EQ (clip->getPlayheadPositionInSecs(), 0.25f);
    EXPECT_TRUE (player.needsReposition);
    // Without a sync source there is no beat position to align with, so only the reposition is
    // pending.
    EXPECT_FALSE (player.needsPhaseSync.load());

    // Bounds past 2^31 samples (here 13.9 hours at 48 kHz) keep their exact sample positions.
    auto longClip = testing::ClipPlayerFixture::makeClip (at48, { 0.5, 50000.0 });
    ClipPlayer longPlayer (fakeFactory (stretcherLog, 0, 0));
    longPlayer.assignClip (longClip.get());
    // 50000 * 48000 = 2400000000 does not fit in a 32-bit int. The range also keeps this end
    // although the file lasts only one second.
    EXPECT_EQ (longPlayer.getSampleRange(), (juce::Range<int64_t> (24000, 2'400'000'000)));

    // Under a transport the beat position decides where to read.
    playhead::Interval<Beats> interval;
    ClipPlayer synced (fakeFactory (stretcherLog, 0, 0));
    synced.setSyncSource (&interval);
    synced.assignClip (clip.get());
    EXPECT_TRUE (synced.needsPhaseSync.load());
}

TEST_F (ClipPlayerPreparation, PlayheadIsMinusOneAfterTheLastPlayerDetaches)
{
    auto clip = testing::ClipPlayerFixture::makeClip (at44, { 0.5, 1.0 });
    ClipPlayer first (fakeFactory (stretcherLog, 0, 0)), second (fakeFactory (stretcherLog, 0, 0));
    first.assignClip (clip.get());
    second.assignClip (clip.get());
    EXPECT_EQ (clip->getNumPlayerListeners(), 2);

    first.assignClip (nullptr);
    EXPECT_FLOAT_EQ (clip->getPlayheadPositionInSecs(), 0.5f) << "one player is still attached";
    EXPECT_FALSE (first.hasView());
    // Detaching also resets the range and the read position, so nothing of the old clip is carried
    // over to the next one.
    EXPECT_EQ (first.getSampleRange(), (juce::Range<int64_t>()));
    EXPECT_DOUBLE_EQ (first.getReadPosition(), 0.0);

    {
        // Goes out of scope while still attached. If its destructor did not leave the clip's list,
        // the clip would go on calling a player that no longer exists.
        ClipPlayer third (fakeFactory (stretcherLog, 0, 0));
        third.assignClip (clip.get());
    }
    EXPECT_FLOAT_EQ (clip->getPlayheadPositionInSecs(), 0.5f) << "a destroyed player leaves the list too";

    second.assignClip (nullptr);
    EXPECT_FLOAT_EQ (clip->getPlayheadPositionInSecs(), -1.0f);
    EXPECT_EQ (clip->getNumPlayerListeners(), 0);
}

TEST_F (ClipPlayerPreparation, SyncSourceSetsTheTransportCues)
{
    ClipPlayer player (fakeFactory (stretcherLog, 0, 0));
    player.playCue = Beats { 8.0 };
    player.stopCue = Beats { 16.0 };
    player.fadeInLength = Beats { 0.5 };
    const playhead::Interval<Beats> interval { Beats { 2.0 }, Beats { 2.5 }, true };

    player.setSyncSource (&interval);
    ASSERT_NE (player.getTransport(), nullptr);
    // 8 - 0.5 = 7.5: the cue moves forward by the fade-in length, so a fade that begins there is
    // complete at beat 8. The stop cue is not moved.
    EXPECT_EQ (player.getTransport()->playCue(), Beats { 7.5 });
    EXPECT_EQ (player.getTransport()->stopCue(), Beats { 16.0 });
    EXPECT_EQ (player.getTransport()->inner, interval);
    EXPECT_TRUE (player.needsReposition);
    EXPECT_TRUE (player.needsPhaseSync.load());

    player.setSyncSource (nullptr);
    EXPECT_EQ (player.getTransport(), nullptr);
    // Removing the source also takes back the phase sync that setting it had asked for.
    EXPECT_FALSE (player.needsPhaseSync.load());
    // The fade-in length is cleared along with the source, so a caller who sets a new source has
    // to set the length again.
    EXPECT_EQ (player.fadeInLength, Beats {});
}

TEST_F (ClipPlayerPreparation, UnopenableFileRendersSilenceWithoutAMessage)
{
    auto cache = fixture.writeWav ("vanishing.wav", fixtures::sine (440.0, 44100.0), 44100.0, 2, 4410);
    // Deleted only after the pool has taken the file in, so the cache still has its details and
    // opening fails later, when the samples are wanted.
    ASSERT_TRUE (cache->getFile().getLocalFile().deleteFile());

    juce::StringArray errors;
    core::ScopedLogCapture capture ([&] (auto kind, const juce::String& line) {
        if (kind == core::ScopedLogCapture::Kind::error)
            errors.add (line);
    });

    auto clip = testing::ClipPlayerFixture::makeClip (cache, { 0.0, 0.1 });
    ClipPlayer player (fakeFactory (stretcherLog, 0, 0));
    player.assignClip (clip.get());
    // The view exists even though its file is gone, so the silence below comes from a failed read
    // and not from a player without a clip.
    EXPECT_TRUE (player.hasView());

    player.playing = true;
    juce::AudioBuffer<float> out (2, 512);
    // Filled with ones first, so the silence checked below must have been written by the player
    // and is not just an untouched buffer.
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (out.getWritePointer (c), 1.0f, 512);
    juce::dsp::AudioBlock<float> block (out);
    player.process (block);

    EXPECT_EQ (out.getMagnitude (0, 512), 0.0f);
    EXPECT_TRUE (errors.isEmpty()) << errors.joinIntoString ("\n");
}
} // namespace kelvo::audio
