/*
 * Checks how clip gain, automatic gain, stems, lanes, mute and solo shape what a mix player
 * renders and meters. Apart from the automatic gain test, which calls the gain calculation
 * directly, the tests build a mix in a fixture, render four blocks through a player and look at
 * samples or meters. Each case gets its own fixture and player, so no playback position or meter
 * peak carries over.
 */
#include "engine/playback/Player.h"

#include "engine/testing/MixPlayerFixtures.h"

#include <gtest/gtest.h>

using kelvo::mix::ClipSequencePlayer;
using kelvo::mix::Player;
using kelvo::musical::LoudnessSummary;
namespace fx = kelvo::testing;

namespace
{
// Four blocks make 400 samples, so sample 250, which the tests read, lies in the middle of the
// third block.
constexpr int blockSize = 100;

// The mix is assigned after preparing and before playing, and detached once the audio is rendered.
// The caller passes in the player so that its meters can still be read afterwards.
juce::AudioBuffer<float> playOffline (fx::MixPlayerFixture& f, int blocks, Player& player)
{
    fx::preparePlayer (player, blockSize);
    player.assignMix (f.mix.get());
    player.play();
    auto out = fx::renderPlayer (player, blocks, blockSize);
    player.assignMix (nullptr);
    return out;
}
} // namespace

TEST (LayerBusRendering, AutomaticGainFollowsModeLoudnessAndTheMixSwitch)
{
    // Mode 1 is on, 0 off and -1 automatic. When automatic gain applies, the result is the clip
    // gain plus the target minus the first loudness value: -3 + (-10 - (-12)) = -1 dB, and for the
    // quiet song -3 + 35 = 32 dB. Otherwise the clip gain of -3 dB stands alone. In automatic mode
    // a peak of -0.5 dB rules out the 2 dB boost, while a peak of -3 dB leaves room for it.
    struct Case
    {
        const char* name;
        int mode;
        std::optional<LoudnessSummary> loudness;
        bool mixAutoGain;
        float expectedDb;
    };

    // Clip gain -3 dB, target -10 LUFS.
    const Case cases[] = {
        { "on", 1, LoudnessSummary { -12.0f, -10.0f, -3.0f }, true, -1.0f },
        { "on, quiet song", 1, LoudnessSummary { -45.0f, -40.0f, -20.0f }, true, 32.0f },
        { "on, silent song at the floor", 1, LoudnessSummary { -300.0f, -300.0f, -100.0f }, true, -3.0f },
        { "automatic", -1, LoudnessSummary { -12.0f, -10.0f, -3.0f }, true, -1.0f },
        { "automatic, peak too high", -1, LoudnessSummary { -12.0f, -10.0f, -0.5f }, true, -3.0f },
        { "automatic, too quiet", -1, LoudnessSummary { -45.0f, -40.0f, -20.0f }, true, -3.0f },
        { "off", 0, LoudnessSummary { -12.0f, -10.0f, -3.0f }, true, -3.0f },
        { "mix switch off", 1, LoudnessSummary { -12.0f, -10.0f, -3.0f }, false, -3.0f },
        { "not measured", 1, std::nullopt, true, -3.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        fx::MixPlayerFixture f;
        f.mix->targetLufs.setValue (-10.0f, nullptr);
        f.mix->autoGain.setValue (c.mixAutoGain, nullptr);
        const auto song = f.makeSong();
        song->setLoudness (c.loudness);
        auto& clip = f.addClip (*song, fx::beatRange (0.0, 8.0));
        clip.gain.setValue (-3.0f, nullptr);
        clip.autoGain.setValue (c.mode, nullptr);

        EXPECT_FLOAT_EQ (ClipSequencePlayer::layerGaindB (clip, *f.mix, song.get()), c.expectedDb);
    }
}

TEST (LayerBusRendering, ClipGainAtOrBelowMinus60DbIsSilentAndTheOfflinePlayerNeverMeters)
{
    for (const auto gaindB : { -59.0f, -60.0f })
    {
        SCOPED_TRACE (gaindB);
        fx::MixPlayerFixture f;
        const auto song = f.makeSong();
        f.addClip (*song, fx::beatRange (0.0, 8.0)).gain.setValue (gaindB, nullptr);

        Player player { true };
        const auto out = playOffline (f, 4, player);

        // One check serves both cases: -59 dB must still give a positive sample, -60 dB must not.
        EXPECT_EQ (out.getSample (0, 250) > 0.0f, gaindB > -60.0f);
        // The meters must stay at their -60 dB floor even in the -59 dB case, where there is
        // sound.
        for (size_t meter = 0; meter < 8; ++meter)
            EXPECT_EQ (player.getSequencePlayer().laneMeters[meter].maxPeakDb(), -60.0f);
    }
}

TEST (LayerBusRendering, AStemLayerWithoutABusIsTheSumOfItsStems)
{
    for (const auto stems : { true, false })
    {
        SCOPED_TRACE (stems);
        fx::MixPlayerFixture f;
        auto spec = fx::songOf (0.5f);
        // Each value doubles the one before, so a missing or repeated stem changes the sum of
        // 0.15; without the third it would be 0.11. The full song's 0.5 tells the two modes apart.
        spec.stemValues = std::array<float, 4> { 0.01f, 0.02f, 0.04f, 0.08f };
        const auto song = f.makeSong (spec);
        auto& clip = f.addClip (*song, fx::beatRange (0.0, 8.0));
        clip.stemModeEnabled.setValue (stems, nullptr);

        Player player { true };
        const auto out = playOffline (f, 4, player);
        EXPECT_NEAR (out.getSample (1, 250), stems ? 0.15f : 0.5f, 1e-5f);
    }
}

TEST (LayerBusRendering, LanesOutsideTheMixsFourAreRenderedButNeitherHeardNorMetered)
{
    for (const auto lane : { 7, -1 })
    {
        SCOPED_TRACE (lane);
        fx::MixPlayerFixture f;
        const auto song = f.makeSong();
        f.addClip (*song, fx::beatRange (0.0, 8.0), lane);
        // A gain of -100 dB makes this clip silent, so anything heard in the output could only
        // come from the lane outside the mix.
        f.addClip (*song, fx::beatRange (0.0, 8.0), 0).gain.setValue (-100.0f, nullptr);

        Player player { false };
        const auto out = playOffline (f, 4, player);
        EXPECT_EQ (out.getMagnitude (0, out.getNumSamples()), 0.0f);
        EXPECT_FALSE (ClipSequencePlayer::isLaneAudible (*f.mix, lane));
    }
}

TEST (LayerBusRendering, MuteSoloAndDeactivatedDecideWhatIsHeardAndMetered)
{
    // Solo wins over mute, and a solo on another lane silences this one. Neither mute nor solo
    // stops the meter, but a deactivated clip leaves it without signal.
    struct Case
    {
        const char* name;
        bool mute0, solo0, solo1, clipMuted;
        bool heard, metered;
    };

    const Case cases[] = {
        { "plain", false, false, false, false, true, true },
        { "muted lane is still metered", true, false, false, false, false, true },
        { "soloed lane is heard even when muted", true, true, false, false, true, true },
        { "another lane soloed", false, false, true, false, false, true },
        { "deactivated clip", false, false, false, true, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        fx::MixPlayerFixture f;
        const auto song = f.makeSong();
        auto& clip = f.addClip (*song, fx::beatRange (0.0, 8.0), 0);
        clip.muted.setValue (c.clipMuted, nullptr);
        f.mix->lanes[0].mute.setValue (c.mute0, nullptr);
        f.mix->lanes[0].solo.setValue (c.solo0, nullptr);
        f.mix->lanes[1].solo.setValue (c.solo1, nullptr);

        // Built with false because a player built with true keeps its meters at the floor.
        Player player { false };
        const auto out = playOffline (f, 4, player);

        EXPECT_EQ (out.getSample (0, 250) > 0.2f, c.heard);
        // Both meters of the lane are checked, so a signal reaching just one of them fails the
        // case.
        EXPECT_EQ (player.laneMeter (0, 0).maxPeakDb() > -20.0f, c.metered);
        EXPECT_EQ (player.laneMeter (0, 1).maxPeakDb() > -20.0f, c.metered);
    }
}
