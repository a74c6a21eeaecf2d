/*
 * Checks timing, start and stop, block handling and the master stage by rendering small mixes
 * offline and comparing samples and positions. Except for the bare limiter test, each one builds a
 * fixture, wraps its mix in a prepared player, then seeks or plays and renders, usually in
 * 100-frame blocks. The test itself asks for the frames, so the playhead moves just as far as it
 * renders. Status calls come through the message queue and are counted after pumping. With no
 * tempo target the mix runs at 120 BPM, which gives the 22050 frames per beat behind many expected
 * values.
 */
#include "engine/playback/Player.h"

#include "engine/testing/MessagePump.h"
#include "engine/testing/MixPlayerFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

using kelvo::mix::MasterLimiter;
using kelvo::mix::Player;
using kelvo::units::Beats;
using kelvo::units::Seconds;
namespace fx = kelvo::testing;

namespace
{
constexpr int blockSize = 100;

struct StatusCounter : Player::Listener
{
    void mixPlayStatusChanged (Player&) override { ++calls; }
    int calls = 0;
};

/** An offline player at 44100 Hz with 100-frame blocks over the fixture's mix. */
struct OfflinePlayer
{
    // The listener is added before the mix is assigned, so a status call made by the assignment
    // would be counted too and break the exact counts in the tests. The fixture is held by
    // reference and must outlive this object; the tests declare it first for that reason.
    explicit OfflinePlayer (fx::MixPlayerFixture& f)
    {
        fx::preparePlayer (player, blockSize);
        player.addListener (&status);
        player.assignMix (f.mix.get());
    }

    // Takes the mix away while the player and the listener both still exist, and before the
    // fixture that owns the mix is destroyed.
    ~OfflinePlayer() { player.assignMix (nullptr); }

    juce::AudioBuffer<float> render (int blocks) { return fx::renderPlayer (player, blocks, blockSize); }

    Player player { true };
    StatusCounter status;
};

// Adds a tempo target straight to the timeline's state, which lets a test plant values such as 0
// or NaN. The tests call it before they create the player. The null arguments mean that no undo
// manager records the change.
void addTarget (kelvo::mix::Mix& mix, double position, double bpm, bool ramp = false)
{
    // Through the node, as a stored project holds it: the timeline refuses a bad tempo itself.
    juce::ValueTree node { "TempoTarget" };
    node.setProperty ("position", position, nullptr);
    node.setProperty ("tempo", bpm, nullptr);
    node.setProperty ("ramp", ramp, nullptr);
    mix.timeline.getState().appendChild (node, nullptr);
}
} // namespace

//==============================================================================
TEST (MixPlayerTiming, BeatsAndSecondsFollowTheTempoTargets)
{
    struct Case
    {
        const char* name;
        std::vector<std::tuple<double, double, bool>> targets;
        double beatsAfterOneSecond;
    };

    // A usable tempo gives bpm / 60 beats after one second: 90 gives 1.5 and 60 gives 1. An
    // ignored target leaves the default of 120, so 2. In the fourth case both targets sit at beat
    // 0, and the bad one must not hide the good one.
    const Case cases[] = {
        { "no targets", {}, 2.0 },
        { "one target", { { 0.0, 90.0, false } }, 1.5 },
        { "a target of tempo 0 is ignored", { { 0.0, 0.0, false } }, 2.0 },
        { "tempo 0 and a usable one", { { 0.0, 0.0, false }, { 0.0, 60.0, false } }, 1.0 },
        { "a NaN tempo is ignored", { { 0.0, std::nan (""), false } }, 2.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        fx::MixPlayerFixture f;
        for (const auto& [position, bpm, ramp] : c.targets)
            addTarget (*f.mix, position, bpm, ramp);

        OfflinePlayer p { f };
        // The mix has no clips, and an empty mix stops after its first block, so the automatic
        // stop has to be off for the playhead to run a full second.
        p.player.setAutoStop (false);
        p.player.play();
        // 441 blocks of 100 frames are 44100 frames, exactly one second.
        p.render (441);

        EXPECT_NEAR (p.player.playheadPositionInBeats().count(), c.beatsAfterOneSecond, 1e-9);
        EXPECT_NEAR (p.player.playheadPositionInSecs().count(), 1.0, 1e-9);
        EXPECT_TRUE (std::isfinite (p.player.state().seconds.count()));
    }
}

TEST (MixPlayerTiming, ARampReachesBeat16At7Point75Seconds)
{
    fx::MixPlayerFixture f;
    addTarget (*f.mix, 0.0, 120.0);
    addTarget (*f.mix, 16.0, 128.0, true);

    OfflinePlayer p { f };
    p.player.seekToBeat (Beats { 16.0 });
    // At 120 BPM a beat lasts 0.5 s and at 128 BPM 0.46875 s. Their mean, 0.484375 s, times 16
    // beats gives 7.75 s.
    EXPECT_DOUBLE_EQ (p.player.playheadPositionInSecs().count(), 7.75);
    EXPECT_DOUBLE_EQ (p.player.playheadPositionInSecs().count(), f.mix->timeline.readTempoMap()->secondsAt (Beats { 16.0 }).count());

    // Rendering 7.75 s from the start arrives near beat 16: the blocks follow the ramp exactly,
    // while the elapsed seconds count a ramp with the mean of its ends' seconds per beat.
    p.player.rewind();
    p.player.setAutoStop (false);
    p.player.play();
    // 7.75 s are 341775 frames: 3417 full blocks here and the 75 frames of the short block below.
    p.render (3417);
    juce::AudioBuffer<float> rest (2, 75);
    juce::dsp::AudioBlock<float> block (rest);
    p.player.process (block);

    // The tolerance is far wider than the 1e-9 used for constant tempos because the two ways of
    // counting a ramp differ slightly.
    EXPECT_NEAR (p.player.playheadPositionInBeats().count(), 16.0, 0.015);
}

TEST (MixPlayerTiming, SeekingToAFractionFindsTheBeatOnTheTempoMap)
{
    struct Case
    {
        const char* name;
        std::optional<double> bpm;
        double mixBeats;
        double expectedBeat;
    };

    // The lengths are chosen so that each mix lasts 120 s: 240 beats at 120 BPM or 200 beats at
    // 100 BPM. Half of that is 60 s, which is beat 120 or beat 100. An empty `bpm` adds no target
    // at all, while 0.0 adds one that must be ignored.
    const Case cases[] = {
        { "no targets, 120 s", std::nullopt, 240.0, 120.0 },
        { "one target at 100 BPM, 120 s", 100.0, 200.0, 100.0 },
        { "only a target of tempo 0", 0.0, 240.0, 120.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        fx::MixPlayerFixture f;
        if (c.bpm)
            addTarget (*f.mix, 0.0, *c.bpm);

        const auto song = f.makeSong();
        f.addClip (*song, fx::beatRange (0.0, c.mixBeats));

        OfflinePlayer p { f };
        p.player.seekToFraction (0.5);

        EXPECT_NEAR (p.player.playheadPositionInBeats().count(), c.expectedBeat, 1e-9);
        EXPECT_NEAR (p.player.playheadPositionInSecs().count(), 60.0, 1e-9);
    }
}

//==============================================================================
TEST (MixPlayerStatus, PlayTellsOnceAndTheAutomaticStopOnceMoreAtTheLaterEnd)
{
    struct Case
    {
        const char* name;
        double clipEnd, blockEnd;
    };

    // Swapping the two ends shows that the player stops at the later one, whichever kind of item
    // it belongs to.
    for (const auto& c : { Case { "the clip ends last", 0.6, 0.4 }, Case { "the effect block ends last", 0.4, 0.6 } })
    {
        SCOPED_TRACE (c.name);
        fx::MixPlayerFixture f;
        const auto song = f.makeSong();
        f.addClip (*song, fx::beatRange (0.0, c.clipEnd));
        ASSERT_NE (f.addTransition (fx::beatRange (0.0, c.blockEnd)), nullptr);

        OfflinePlayer p { f };
        p.player.play();
        EXPECT_TRUE (p.player.isPlaying());
        p.render (1);
        // Waits for the first call, then delivers what is still queued: a wrong second one would be counted.
        ASSERT_TRUE (fx::pumpUntil ([&] { return p.status.calls >= 1; }));
        fx::pumpPendingMessages();
        EXPECT_EQ (p.status.calls, 1);

        int blocks = 1;
        // 0.6 beats are 13230 frames, so the 133rd block crosses the end and the 134th finds it
        // passed and stops. The bound of 1000 keeps a player that never stops from hanging the
        // test.
        while (p.player.isPlaying() && blocks < 1000)
        {
            p.render (1);
            ++blocks;
        }

        // The block that reaches the end is still rendered; the next one stops.
        const auto end = std::max (c.clipEnd, c.blockEnd);
        // A block advances 100 / 22050, about 0.0045 beats. The playhead may overshoot the end by
        // less than one such step, because the crossing block is rendered whole.
        const auto beatsPerBlock = blockSize / 22050.0;
        EXPECT_GE (p.player.playheadPositionInBeats().count(), end);
        EXPECT_LT (p.player.playheadPositionInBeats().count(), end + beatsPerBlock + 1e-9);
        EXPECT_EQ (p.player.getSequencePlayer().sequenceTransport.outer.end.count(), end);

        // Blocks processed after the stop must not announce it again, so a few more are rendered
        // before the count is checked.
        p.render (3);
        ASSERT_TRUE (fx::pumpUntil ([&] { return p.status.calls >= 2; }));
        fx::pumpPendingMessages();
        EXPECT_EQ (p.status.calls, 2);
        EXPECT_FALSE (p.player.isPlaying());
    }
}

TEST (MixPlayerStatus, AnEmptyMixPlaysOneSilentBlockAndStops)
{
    fx::MixPlayerFixture f;
    OfflinePlayer p { f };
    p.player.play();

    // The buffer starts at 0.5 so that a block written with silence can be told from one that was
    // not written. The first half must become zeros, while the second, processed after the stop,
    // must keep its 0.5.
    juce::AudioBuffer<float> buffer (2, blockSize * 2);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.5f, buffer.getNumSamples());

    juce::dsp::AudioBlock<float> whole (buffer);
    auto first = whole.getSubBlock (0, blockSize);
    auto second = whole.getSubBlock (blockSize, blockSize);
    p.player.process (first);
    EXPECT_FALSE (p.player.isPlaying());
    ASSERT_TRUE (fx::pumpUntil ([&] { return p.status.calls >= 1; }));
    p.player.process (second);

    EXPECT_EQ (buffer.getMagnitude (0, blockSize), 0.0f);
    EXPECT_EQ (buffer.getSample (0, blockSize), 0.5f) << "a stopped player does not write";
    // Waits for the second call, then delivers what is still queued: a wrong third one would be counted.
    ASSERT_TRUE (fx::pumpUntil ([&] { return p.status.calls >= 2; }));
    fx::pumpPendingMessages();
    // One call belongs to play and one to the automatic stop.
    EXPECT_EQ (p.status.calls, 2);
}

TEST (MixPlayerStatus, StopEndsPlaybackWithTheNextBlock)
{
    fx::MixPlayerFixture f;
    const auto song = f.makeSong();
    f.addClip (*song, fx::beatRange (0.0, 8.0));

    OfflinePlayer p { f };
    p.player.play();
    p.render (10);
    ASSERT_TRUE (fx::pumpUntil ([&] { return p.status.calls >= 1; }));
    p.player.stop();
    // Stopping shows in `isPlaying` at once, before another block is processed. The second status
    // call is awaited only after the blocks below.
    EXPECT_FALSE (p.player.isPlaying());
    const auto stoppedAt = p.player.playheadPositionInBeats();

    const auto after = p.render (5);
    EXPECT_EQ (after.getMagnitude (0, 0, after.getNumSamples()), 0.0f);
    // Compared exactly, without a tolerance: blocks processed while stopped must not move the
    // playhead at all.
    EXPECT_EQ (p.player.playheadPositionInBeats(), stoppedAt);
    ASSERT_TRUE (fx::pumpUntil ([&] { return p.status.calls >= 2; }));

    // Playing again continues from the same place.
    p.player.play();
    const auto resumed = p.render (1);
    // Checks the very first frame, so playback has to resume at full level with no fade from
    // silence.
    EXPECT_NEAR (resumed.getSample (0, 0), 0.25f, 1e-6f);
    // Waits for the third call, then delivers what is still queued: a wrong fourth one would be counted.
    ASSERT_TRUE (fx::pumpUntil ([&] { return p.status.calls >= 3; }));
    fx::pumpPendingMessages();
    EXPECT_EQ (p.status.calls, 3);
}

//==============================================================================
TEST (MixPlayerBlocks, ABlockThatMeetsTheHeldGuardIsLeftUntouched)
{
    fx::MixPlayerFixture f;
    const auto song = f.makeSong();
    f.addClip (*song, fx::beatRange (0.0, 8.0));

    OfflinePlayer p { f };
    p.player.play();
    p.render (3);

    juce::AudioBuffer<float> buffer (2, blockSize);
    // Random samples make any write visible, even one that only clears or scales the block.
    juce::Random random (7);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
    const juce::AudioBuffer<float> before (buffer);
    const auto position = p.player.playheadPositionInBeats();

    {
        const Player::ScopedProcessingGuard guard (p.player);
        juce::dsp::AudioBlock<float> block (buffer);
        p.player.process (block);
    }

    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (std::memcmp (before.getReadPointer (c), buffer.getReadPointer (c), sizeof (float) * blockSize), 0);
    EXPECT_EQ (p.player.playheadPositionInBeats(), position);

    // The next block continues from the same transport positions.
    const auto next = p.render (1);
    EXPECT_NEAR (next.getSample (0, 0), 0.25f, 1e-6f);
}

TEST (MixPlayerBlocks, ABlockLongerThanPreparedRendersInPieces)
{
    fx::MixPlayerFixture f;
    const auto song = f.makeSong();
    f.addClip (*song, fx::beatRange (0.0, 8.0));

    OfflinePlayer p { f };
    p.player.play();
    // One call asks for 730 frames from a player prepared for 100, which takes seven full pieces
    // and one of 30. The position check below shows that no piece is lost or counted twice.
    const auto out = fx::renderPlayer (p.player, 1, 7 * blockSize + 30);

    EXPECT_NEAR (fx::meanOf (out, 0, 0, out.getNumSamples()), 0.25f, 1e-6f);
    EXPECT_NEAR (p.player.playheadPositionInBeats().count(), (7 * blockSize + 30) / 22050.0, 1e-9);
}

//==============================================================================
TEST (MixPlayerMaster, TheLimiterHoldsJuceDefaultsUntilSetThenThePlaybackSettings)
{
    MasterLimiter limiter;
    EXPECT_EQ (limiter.getSettings(), (MasterLimiter::Settings { 0.0f, 1.0f, 1.0f, 100.0f }));

    limiter.setSettings (MasterLimiter::playbackSettings);
    EXPECT_EQ (limiter.getSettings(), (MasterLimiter::Settings { -1.0f, 6.0f, 2.0f, 30.0f }));
    EXPECT_FLOAT_EQ (juce::Decibels::decibelsToGain (limiter.getSettings().thresholdDb), 0.8912509f);

    // Sample for sample JUCE's compressor with the same settings.
    juce::dsp::Compressor<float> reference;
    reference.setThreshold (-1.0f);
    reference.setRatio (6.0f);
    reference.setAttack (2.0f);
    reference.setRelease (30.0f);
    reference.prepare ({ 44100.0, 512, 2 });
    limiter.prepare ({ 44100.0, 512, 2 });

    juce::AudioBuffer<float> ours (2, 512), theirs (2, 512);
    // The left channel peaks at 1.2, above the threshold gain of about 0.89, and the right at 0.5,
    // below it, so the comparison covers both the reduced and the untouched case.
    for (int i = 0; i < 512; ++i)
        for (int c = 0; c < 2; ++c)
            ours.setSample (c, i, (c == 0 ? 1.2f : 0.5f) * std::sin (0.05f * static_cast<float> (i)));
    theirs.makeCopyOf (ours);

    juce::dsp::AudioBlock<float> ourBlock (ours), theirBlock (theirs);
    limiter.process (ourBlock);
    reference.process (juce::dsp::ProcessContextReplacing<float> (theirBlock));

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (ours.getSample (c, i), theirs.getSample (c, i)) << c << ", " << i;

    // The sine repeats about every 126 samples, so the second half of the buffer holds two full
    // cycles and would peak near 1.2 without limiting. It also lies well past the 2 ms attack,
    // about 88 samples.
    EXPECT_LT (ours.getMagnitude (0, 256, 256), 1.1f);
}

TEST (MixPlayerMaster, MasterGainAtOrBelowMinus100DbGivesZeros)
{
    struct Case
    {
        float gaindB;
        float expected;
    };

    // -99.9 dB still gives about 2.5e-6, which the tolerance of 1e-7 can tell from zero. From -100
    // dB down the gain is exactly 0, matching the default floor of JUCE's decibel conversion.
    for (const auto& c : { Case { 0.0f, 0.25f }, Case { -6.0f, 0.25f * 0.5011872f }, Case { -99.9f, 0.25f * 1.0115795e-5f },
                           Case { -100.0f, 0.0f }, Case { -120.0f, 0.0f } })
    {
        SCOPED_TRACE (c.gaindB);
        fx::MixPlayerFixture f;
        f.mix->gaindB.setValue (c.gaindB, nullptr);
        const auto song = f.makeSong();
        f.addClip (*song, fx::beatRange (0.0, 8.0));

        OfflinePlayer p { f };
        p.player.play();
        const auto out = p.render (4);

        EXPECT_NEAR (out.getSample (1, 250), c.expected, 1e-7f);
        if (c.expected == 0.0f)
        {
            EXPECT_EQ (out.getMagnitude (0, out.getNumSamples()), 0.0f);
        }
    }
}

TEST (MixPlayerMaster, TheLimiterRunsOnlyWhileTheMixEnablesIt)
{
    for (const auto enabled : { true, false })
    {
        SCOPED_TRACE (enabled);
        fx::MixPlayerFixture f;
        f.mix->limiterEnabled.setValue (enabled, nullptr);
        const auto song = f.makeSong (fx::songOf (0.9999f));
        f.addClip (*song, fx::beatRange (0.0, 8.0));

        OfflinePlayer p { f };
        p.player.masterLimiter.setSettings (MasterLimiter::playbackSettings);
        p.player.play();
        const auto out = p.render (100);

        // The last of 10000 frames, about 227 ms in, is long past the attack. A steady 0.9999 lies
        // almost 1 dB over the -1 dB threshold, and the ratio of 6 leaves about a sixth of that:
        // near -0.83 dB, or 0.91. With the limiter off the level passes unchanged.
        const auto late = out.getSample (0, out.getNumSamples() - 1);
        if (enabled)
        {
            EXPECT_LT (late, 0.95f);
        }
        else
        {
            EXPECT_NEAR (late, 0.9999f, 1e-6f);
        }
    }
}

TEST (MixPlayerMaster, TheMasterMeterHearsEveryChannel)
{
    fx::MixPlayerFixture f;
    const auto song = f.makeSong (fx::songOf (0.5f));
    f.addClip (*song, fx::beatRange (0.0, 8.0));

    OfflinePlayer p { f };
    p.player.play();
    p.render (4);

    // A level of 0.5 is about -6.02 dB.
    EXPECT_NEAR (p.player.masterMeter.maxPeakDb(), juce::Decibels::gainToDecibels (0.5f), 0.01f);
}
