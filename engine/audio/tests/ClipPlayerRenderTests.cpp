/*
 * Renders known files through a ClipPlayer and compares the output with the files' own samples,
 * mostly with exact equality, so that being one frame off fails. The players get a null stretcher
 * factory, which leaves reading, resampling, cues, loops and fades under test. A player either
 * runs freely once `playing` is set, or follows a BeatClock whose interval it holds by address;
 * the clock must then be moved before each block is rendered. Exact comparison needs a file at the
 * output rate and a speed ratio of 1, so the synced tests use 120 BPM for both clip and player.
 */
#include "engine/audio/ClipPlayer.h"
#include "engine/testing/ClipPlayerFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelvo::audio
{
namespace
{
    namespace fixtures = testing::audiofixtures;
    using units::Beats;
    using units::Tempo;

    constexpr double rate = 44100.0;
    constexpr int blockSize = 512;
    // Two beats a second over 44100 samples: one beat is 22050 samples, and a block of 512 is
    // about 0.0232 beats.
    constexpr double beatsPerSample120 = 2.0 / rate; // at 120 BPM

    /** The file's samples as its reader returns them, the reference for exact comparisons. */
    juce::AudioBuffer<float> readWhole (const FileCache& cache)
    {
        juce::AudioFormatManager formats;
        // The basic formats serve the WAV files and also the Ogg file of the last test.
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (cache.getFile().getLocalFile()));
        juce::AudioBuffer<float> samples ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&samples, 0, (int) reader->lengthInSamples, 0, true, true);
        return samples;
    }

    /** An owner's beat interval that moves on by whole blocks, as a sequence transport does. */
    struct BeatClock
    {
        playhead::Interval<Beats> interval;
        double beatsPerSample = beatsPerSample120;

        void next (int numSamples)
        {
            // Each interval starts exactly where the last one ended, so the player sees no gap.
            // The first call starts from the default interval's end, which the tests count as beat
            // 0.
            interval = { interval.end, interval.end + Beats { beatsPerSample * numSamples }, true };
        }
        void jumpTo (Beats start, int numSamples)
        {
            // The flag stays true, as in next(), so a jump shows only as a gap between the end of
            // one interval and the start of the following one.
            interval = { start, start + Beats { beatsPerSample * numSamples }, true };
        }
    };
} // namespace

class ClipPlayerRender : public ::testing::Test
{
protected:
    // The order of these members matters: the ramp is written through the fixture, and the samples
    // are read from the ramp, each in its initialiser.
    testing::ClipPlayerFixture fixture;
    // Every frame distinct, so that a comparison shows which source frame was played.
    std::shared_ptr<FileCache> ramp = fixture.writeWav ("ramp.wav", fixtures::ramp (1 << 21), rate, 2, 20 * (int) rate);
    // Read back from the file rather than computed again, so any rounding in the file format is
    // the same on both sides and == can be used.
    juce::AudioBuffer<float> rampSamples = readWhole (*ramp);

    /** A player that follows `clock` at 120 BPM and plays the clip from `playCue` on. */
    void prepareSynced (ClipPlayer& player, BeatClock& clock, Clip& clip, Beats playCue)
    {
        // The tests that call this make their clips at 120 BPM as well, which gives a ratio of 1
        // and one source frame per output sample. The clip is assigned last, when tempo, cue and
        // sync source are already in place.
        player.syncTempo = Tempo { 120.0 };
        player.playCue = playCue;
        player.setSyncSource (&clock.interval);
        player.assignClip (&clip);
    }
};

// Measures the speed from outside, as source frames read per output sample, for fixed ratios and
// for ratios that come from the tempo.
TEST_F (ClipPlayerRender, SpeedRatioIsLimitedToOneFifthToFive)
{
    struct Case
    {
        const char* name;
        double fixedSpeedRatio;
        std::optional<Tempo> syncTempo;
        bool beatMap;
        double expectedRatio;
    };
    // A tempo of 150 over a clip at 120 gives 1.25, inside the limits. A clip without a beat map
    // has no tempo to divide by and must end at the upper limit, as must a ratio that is not a
    // number, which an ordinary comparison with the limits would let through.
    const Case cases[] = {
        { "ten", 10.0, std::nullopt, true, 5.0 },
        { "tenth", 0.1, std::nullopt, true, 0.2 },
        { "songTempoZero", 1.0, Tempo { 120.0 }, false, 5.0 },
        { "followsTempo", 1.0, Tempo { 150.0 }, true, 1.25 },
        { "notANumber", std::nan (""), std::nullopt, true, 5.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto clip = testing::ClipPlayerFixture::makeClip (ramp, { 0.0, 20.0 }, c.beatMap ? std::optional (Tempo { 120.0 }) : std::nullopt);
        ClipPlayer player (nullptr);
        player.resampleToTempo = true;
        player.fixedSpeedRatio = c.fixedSpeedRatio;
        player.syncTempo = c.syncTempo;
        player.assignClip (clip.get());
        player.playing = true;

        // The first block is rendered before measuring, so that whatever the start does to the
        // read position is not taken for speed.
        testing::renderBlocks (player, 2, blockSize, 1);
        const double before = player.getReadPosition();
        testing::renderBlocks (player, 2, blockSize, 4);
        // Over 2048 output samples the tolerance of 1/512 allows four source frames of difference,
        // room for reads that do not end exactly on a block.
        EXPECT_NEAR ((player.getReadPosition() - before) / (4 * blockSize), c.expectedRatio, 1.0 / blockSize);
    }
}

// Both output channels must equal the file's single channel. The 2048 samples rendered stay well
// inside the 10000 frames of the clip, so its end plays no part.
TEST_F (ClipPlayerRender, MonoFileFillsEveryChannel)
{
    auto mono = fixture.writeWav ("mono.wav", fixtures::noise (7), rate, 1, 10000);
    const auto reference = readWhole (*mono);
    auto clip = testing::ClipPlayerFixture::makeClip (mono, { 0.0, 10000 / rate });
    ClipPlayer player (nullptr);
    player.assignClip (clip.get());
    player.playing = true;

    const auto out = testing::renderBlocks (player, 2, blockSize, 4);
    for (int i = 0; i < out.getNumSamples(); ++i)
    {
        ASSERT_EQ (out.getSample (0, i), reference.getSample (0, i)) << i;
        ASSERT_EQ (out.getSample (1, i), reference.getSample (0, i)) << i;
    }
}

TEST_F (ClipPlayerRender, ReadsThroughTheLoopAndOutsideTheFileAsSilence)
{
    auto clip = testing::ClipPlayerFixture::makeClip (ramp, { 0.0, 20.0 });
    ClipPlayer player (nullptr);
    // Given in seconds and turned into frames by the player: 1000 up to but not including 1100. It
    // is set before the clip is assigned, and the player must take it over at that point.
    clip->setLoop (juce::Range<double> (1000 / rate, 1100 / rate), true);
    player.assignClip (clip.get());
    ASSERT_TRUE (player.looping.load());
    EXPECT_EQ (player.getLoopRange(), (juce::Range<int64_t> (1000, 1100)));

    struct Case
    {
        const char* name;
        bool looping;
        int64_t from;
        int count;
        std::function<int64_t (int)> expectedFrame; // -1: silence
    };
    const auto length = (int64_t) rampSamples.getNumSamples();
    // With the loop on, a position folds by the loop length of 100: 1350 lies 350 past the loop
    // start, 350 % 100 is 50, so reading begins at 1050. The read of 330 frames from 1050 wraps at
    // i = 50, 150, 250 and so on. With the loop off, frames before 0 or from the file's length on
    // are silence.
    const Case cases[] = {
        { "acrossTheLoopEnd", true, 1050, 130, [] (int i) { return i < 50 ? 1050 + i : 1000 + (i - 50); } },
        { "loopShorterThanTheRead", true, 1050, 330, [] (int i) { return 1000 + (50 + i) % 100; } },
        { "pastTheLoopIsFoldedBack", true, 1350, 20, [] (int i) { return 1050 + i; } },
        { "beforeTheFile", false, -100, 300, [] (int i) { return i < 100 ? -1 : i - 100; } },
        { "pastTheFile", false, length - 50, 100, [length] (int i) { return i < 50 ? length - 50 + i : -1; } },
    };

    // Longer than the largest request of 330, so the sample just past each request exists and can
    // be checked.
    juce::AudioBuffer<float> buffer (2, 400);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Switches only the player's flag; the loop range taken from the clip stays as it was for
        // the next case.
        player.looping = c.looping;
        player.seekTo ((double) c.from);
        buffer.clear();
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 9.0f, buffer.getNumSamples());

        // Called directly, without rendering, so the frames arrive as read. The 9.0 filled in
        // beforehand lies outside the range of the file's samples, which exposes both a silent
        // part left unwritten and a write past the request.
        player.readSource (buffer, c.count);
        for (int i = 0; i < c.count; ++i)
        {
            const auto frame = c.expectedFrame (i);
            const float expected = frame < 0 ? 0.0f : rampSamples.getSample (0, (int) frame);
            ASSERT_EQ (buffer.getSample (0, i), expected) << "sample " << i;
        }
        EXPECT_EQ (buffer.getSample (0, c.count), 9.0f) << "nothing is written past the request";
    }
}

TEST_F (ClipPlayerRender, RepositionPutsTheFirstOutputOnTheSeekPosition)
{
    auto at48 = fixture.writeWav ("ramp48.wav", fixtures::ramp (1 << 21), 48000.0, 2, 100000);
    const auto reference = readWhole (*at48);
    auto clip = testing::ClipPlayerFixture::makeClip (at48, { 0.0, 100000 / 48000.0 });
    ClipPlayer player (nullptr);
    player.assignClip (clip.get());
    // Without interpolators the source would be copied frame by frame and the test would prove
    // nothing about their delay.
    ASSERT_GT (player.getNumInterpolators(), 0);

    player.seekTo (12345.0);
    player.playing = true;
    const auto out = testing::renderBlocks (player, 2, blockSize, 1);
    // Only the first sample can be compared exactly. Each output sample moves 48000 / 44100, about
    // 1.088 frames, through the file, so the next one already falls between two frames.
    EXPECT_EQ (out.getSample (0, 0), reference.getSample (0, 12345));
    EXPECT_EQ (out.getSample (1, 0), reference.getSample (1, 12345));
}

TEST_F (ClipPlayerRender, PlayCueInsideABlockStartsOnItsSampleAtTheClipStart)
{
    auto clip = testing::ClipPlayerFixture::makeClip (ramp, { 0.0, 20.0 }, Tempo { 120.0 });
    ClipPlayer player (nullptr);
    BeatClock clock;
    // The cue lies 100 samples into the first block, so output sample 100 must be frame 0 of the
    // file and sample 612 frame 512, with no break at the block boundary.
    prepareSynced (player, clock, *clip, Beats { 100 * beatsPerSample120 });

    const auto out = testing::renderBlocks (player, 2, blockSize, 2, [&] (int) { clock.next (blockSize); });
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (out.getSample (0, i), 0.0f) << i;
    for (int i = 100; i < out.getNumSamples(); ++i)
        ASSERT_EQ (out.getSample (0, i), rampSamples.getSample (0, i - 100)) << i;
    // Of the 1024 samples rendered, 924 belong to the clip, which puts the playhead at about 0.021
    // s.
    EXPECT_NEAR (clip->getPlayheadPositionInSecs(), (2 * blockSize - 100) / rate, 1e-6);
}

TEST_F (ClipPlayerRender, StartAndStopInOneBlockRenderOnlyBetweenThem)
{
    auto clip = testing::ClipPlayerFixture::makeClip (ramp, { 0.0, 20.0 }, Tempo { 120.0 });
    ClipPlayer player (nullptr);
    BeatClock clock;
    // Set before prepareSynced, which assigns the clip. Cues at 100 and 300 leave 200 audible
    // samples, all in the first block; the second block must be silent.
    player.stopCue = Beats { 300 * beatsPerSample120 };
    prepareSynced (player, clock, *clip, Beats { 100 * beatsPerSample120 });

    const auto out = testing::renderBlocks (player, 2, blockSize, 2, [&] (int) { clock.next (blockSize); });
    for (int i = 0; i < out.getNumSamples(); ++i)
    {
        const float expected = i >= 100 && i < 300 ? rampSamples.getSample (0, i - 100) : 0.0f;
        ASSERT_EQ (out.getSample (0, i), expected) << i;
    }
    EXPECT_FLOAT_EQ (clip->getPlayheadPositionInSecs(), -1.0f) << "inactive after its stop";
}

TEST_F (ClipPlayerRender, EdgeFadesFollowARaisedCosine)
{
    // The clip starts 1 s into the file, so that the lead-in before its start has audio.
    auto dc = fixture.writeWav ("dc.wav", [] (int, juce::int64) { return 0.5f; }, rate, 2, 5 * (int) rate);
    auto clip = testing::ClipPlayerFixture::makeClip (dc, { 1.0, 4.0 }, Tempo { 120.0 });
    ClipPlayer player (nullptr);
    BeatClock clock;
    const double start = 1.0, end = 3.0;
    // At 120 BPM a beat lasts half a second, so the fade is 0.02 beats or 441 samples.
    const double fade = 0.01 / (60.0 / 120.0); // 10 ms in beats
    player.fadeEdges = true;
    player.fadeInLength = Beats { fade };
    player.stopCue = Beats { end };
    prepareSynced (player, clock, *clip, Beats { start });

    // 3.2 beats are 70560 samples, cut down to 137 whole blocks. They end near beat 3.18, so the
    // silence after the stop is checked too.
    const int numBlocks = (int) (3.2 / beatsPerSample120 / blockSize);
    const auto out = testing::renderBlocks (player, 2, blockSize, numBlocks, [&] (int) { clock.next (blockSize); });

    auto w = [] (double x) { return x <= 0 ? 0.0 : x >= 1 ? 1.0 : 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * x); };
    for (int i = 0; i < out.getNumSamples(); ++i)
    {
        const double p = i * beatsPerSample120;
        // The fade in lies before the play cue, from beat 0.98 to 1.0, and the fade out ends on
        // the stop cue, from 2.98 to 3.0. At beat 0.99 the first factor is w(0.5) = 0.5 and the
        // second is 1, so the 0.5 in the file comes out as 0.25.
        const double gain = p >= end ? 0.0 : w ((p - (start - fade)) / fade) * w ((end - p) / fade);
        ASSERT_NEAR (out.getSample (0, i), 0.5 * gain, 1e-6) << "sample " << i << " at beat " << p;
        ASSERT_EQ (out.getSample (1, i), out.getSample (0, i));
    }
}

// Jumps forwards and then backwards while the clip plays. No phase sync is requested, so the
// player must notice the gap in the beats itself and be in place from the block's first sample.
TEST_F (ClipPlayerRender, JumpPhaseSyncsWithinItsBlock)
{
    auto clip = testing::ClipPlayerFixture::makeClip (ramp, { 0.0, 20.0 }, Tempo { 120.0 });
    ClipPlayer player (nullptr);
    BeatClock clock;
    prepareSynced (player, clock, *clip, Beats { 0.0 });
    testing::renderBlocks (player, 2, blockSize, 4, [&] (int) { clock.next (blockSize); });

    for (const double target : { 10.0, 3.0 })
    {
        SCOPED_TRACE (target);
        clock.jumpTo (Beats { target }, blockSize);
        // Rendered without a callback, because moving the clock here would replace the interval
        // that jumpTo has just set.
        const auto out = testing::renderBlocks (player, 2, blockSize, 1);
        // A beat is half a second, so beat 10 is frame 220500 and beat 3 is frame 66150.
        const int frame = (int) std::lround (target * 0.5 * rate);
        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (out.getSample (0, i), rampSamples.getSample (0, frame + i)) << i;
        clock.next (blockSize);
    }
}

TEST_F (ClipPlayerRender, ABlockLongerThanPreparedRendersInPieces)
{
    for (const bool synced : { false, true })
    {
        SCOPED_TRACE (synced ? "synced" : "free-running");
        auto clip = testing::ClipPlayerFixture::makeClip (ramp, { 0.0, 20.0 }, Tempo { 120.0 });
        ClipPlayer player (nullptr);
        BeatClock clock;
        // Sample 700 lies in the second half of the first 1024-sample block, so the cue must still
        // land on its sample when the block is split at 512.
        const int cue = synced ? 700 : 0;
        if (synced)
            prepareSynced (player, clock, *clip, Beats { cue * beatsPerSample120 });
        else
            player.assignClip (clip.get());
        player.playing = true;

        const auto out = testing::renderBlocks (player, 2, 2 * blockSize, 2, [&] (int) { clock.next (2 * blockSize); });
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_EQ (out.getSample (0, i), i < cue ? 0.0f : rampSamples.getSample (0, i - cue)) << i;
    }
}

TEST_F (ClipPlayerRender, EmptyLoopPlaysThrough)
{
    auto clip = testing::ClipPlayerFixture::makeClip (ramp, { 0.0, 20.0 });
    ClipPlayer player (nullptr);
    // A loop of no length offers nothing to fold a position into, and taking a remainder by its
    // length would divide by zero. Starting 100 frames before it, at 21950, makes playback cross
    // frame 22050 within the first block.
    clip->setLoop (juce::Range<double> (0.5, 0.5), true);
    player.assignClip (clip.get());
    player.seekTo (0.5 * rate - 100);
    player.playing = true;

    const auto out = testing::renderBlocks (player, 2, blockSize, 2);
    for (int i = 0; i < out.getNumSamples(); ++i)
        ASSERT_EQ (out.getSample (0, i), rampSamples.getSample (0, (int) (0.5 * rate) - 100 + i)) << i;
}
} // namespace kelvo::audio

namespace kelvo::audio
{
TEST_F (ClipPlayerRender, OfflinePlayerWaitsForACompressedFileToDecode)
{
    const auto file = fixture.folder.file ("compressed.ogg");
    ASSERT_TRUE (fixtures::writeWithJuce (file, fixtures::sine (440.0, rate), rate, 2, 5 * (int) rate));
    auto cache = fixture.pool.addFile (File (juce::URL (file)));
    ASSERT_NE (cache, nullptr);
    // Decoded from the same Ogg file that the player reads, so the losses of the compression are
    // in both and the samples can still be compared exactly.
    const auto reference = readWhole (*cache);

    auto clip = testing::ClipPlayerFixture::makeClip (cache, { 4.0, 5.0 });
    ClipPlayer player (nullptr);
    // Makes the render call wait for data instead of going on without it, which this test depends
    // on: the first sample it checks is frame 176400, four seconds into the file.
    player.waitForDecodedData = true;
    player.assignClip (clip.get());
    ASSERT_NE (cache->getSharedReader()->cached, nullptr) << "compressed files are read through the memory cache";
    player.playing = true;

    // The first block comes straight after assignment, long before the caching thread has
    // reached the clip's last second.
    const auto out = testing::renderBlocks (player, 2, blockSize, 1);
    for (int i = 0; i < blockSize; ++i)
        ASSERT_EQ (out.getSample (0, i), reference.getSample (0, 4 * (int) rate + i)) << i;
}
} // namespace kelvo::audio
