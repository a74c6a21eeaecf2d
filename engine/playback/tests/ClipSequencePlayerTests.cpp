/*
 * Follows the fixed set of layers that play a mix's clips as they move between being free, loaded
 * and active. Tests build a mix, render it in short blocks and call loader passes by hand, then
 * ask which clips are held or active and compare samples with the constant levels of the songs.
 * After nearly every step they also check that each layer is in exactly one place. Offline players
 * load what they need while rendering; the device player at the end leaves that to its loader, so
 * its test has to wait for sound.
 */
#include "engine/playback/Player.h"

#include "engine/core/Log.h"
#include "engine/testing/MixPlayerFixtures.h"

#include <gtest/gtest.h>

using kelvo::mix::ClipSequencePlayer;
using kelvo::mix::Player;
using kelvo::units::Beats;
namespace fx = kelvo::testing;

namespace
{
constexpr int blockSize = 100;
constexpr double beatsPerBlock = blockSize / 22050.0;

/** The clips that some layer holds, anywhere in the pool. */
std::vector<const kelvo::mix::Clip*> heldClips (ClipSequencePlayer& sequencePlayer)
{
    std::vector<const kelvo::mix::Clip*> clips;
    for (size_t i = 0; i < ClipSequencePlayer::numLayers; ++i)
        if (const auto* clip = sequencePlayer.getLayer (i).getClip())
            clips.push_back (clip);
    return clips;
}

// Compares addresses, so two clips of the same song over the same range still count as different.
bool holds (ClipSequencePlayer& sequencePlayer, const kelvo::mix::Clip& clip)
{
    const auto clips = heldClips (sequencePlayer);
    return std::find (clips.begin(), clips.end(), &clip) != clips.end();
}

// Narrower than holds(): a clip can be loaded in a layer that is waiting and not yet active.
bool isActive (ClipSequencePlayer& sequencePlayer, const kelvo::mix::Clip& clip)
{
    const auto& active = sequencePlayer.getActiveLayers();
    return std::any_of (active.begin(), active.end(), [&clip] (const auto* layer) { return layer->getClip() == &clip; });
}

// A count of 0 means a layer was lost and can't be used again; a count of 2 means two owners could
// use it at once. The step's name tells which transition broke the rule.
void expectEveryLayerInOnePlace (ClipSequencePlayer& sequencePlayer, const char* step)
{
    const auto counts = sequencePlayer.countLayerPlaces();
    for (size_t i = 0; i < counts.size(); ++i)
        EXPECT_EQ (counts[i], 1) << "layer " << i << " after " << step;
}

// Must be declared after the fixture, so that it is destroyed first and lets go of the mix while
// the mix still exists.
struct PlayerOnMix
{
    PlayerOnMix (fx::MixPlayerFixture& f, bool offline) : player (offline)
    {
        // Prepared before the mix is assigned, so that block size and rate are known when the
        // first clips are loaded.
        fx::preparePlayer (player, blockSize);
        player.assignMix (f.mix.get());
    }

    ~PlayerOnMix() { player.assignMix (nullptr); }

    ClipSequencePlayer& sequence() { return player.getSequencePlayer(); }

    Player player;
};
} // namespace

//==============================================================================
TEST (ClipSequencePlayerLayers, MoreClipsToStartThanLayersLogTheCountsAndLoadNone)
{
    fx::MixPlayerFixture f;
    const auto song = f.makeSong();
    // One clip more than the 16 layers, all starting at beat 0 and spread over four lanes, so they
    // are all wanted at the same time.
    for (int i = 0; i < 17; ++i)
        f.addClip (*song, fx::beatRange (0.0, 4.0), i % 4);

    std::vector<juce::String> errors;
    const kelvo::core::ScopedLogCapture capture ([&errors] (auto kind, const juce::String& line) {
        if (kind == kelvo::core::ScopedLogCapture::Kind::error)
            errors.push_back (kelvo::core::errorLine (line));
    });

    PlayerOnMix p { f, true };
    p.player.play();
    const auto out = fx::renderPlayer (p.player, 2, blockSize);

    ASSERT_FALSE (errors.empty());
    // The failure may be logged more than once, but always with the same counts: the refused load
    // uses up no layers.
    for (const auto& line : errors)
        EXPECT_EQ (line, ":: Engine: ERROR: Failed to load and activate layers. (unloadedLayers: 16, clipsToLoad: 17)");

    // All or nothing: the 16 clips that would have fitted are not loaded either, and the output is
    // silent.
    EXPECT_TRUE (heldClips (p.sequence()).empty());
    EXPECT_EQ (out.getMagnitude (0, out.getNumSamples()), 0.0f);
    expectEveryLayerInOnePlace (p.sequence(), "the refused load");
}

TEST (ClipSequencePlayerLayers, AClipStartingWithinTenMillisecondsAfterABlockIsActiveInIt)
{
    struct Case
    {
        double millisecondsAfter;
        // Checked after the second block, the one that ends shortly before the clip starts.
        bool activeInFirstBlock;
    };

    // Blocks of 1024 frames (23 ms): the clip starts a few milliseconds after the second.
    constexpr int longBlock = 1024;

    for (const auto& c : { Case { 5.0, true }, Case { 9.0, true }, Case { 11.0, false } })
    {
        SCOPED_TRACE (c.millisecondsAfter);
        fx::MixPlayerFixture f;
        const auto song = f.makeSong();
        // Dividing by 500 turns milliseconds into beats. For 5 ms the start is 2048 / 22050 +
        // 0.01, about 0.103 beats.
        const auto start = 2.0 * longBlock / 22050.0 + c.millisecondsAfter / 500.0;
        auto& clip = f.addClip (*song, fx::beatRange (start, start + 4.0));

        Player player { true };
        fx::preparePlayer (player, longBlock);
        player.assignMix (f.mix.get());
        player.play();

        // After the first block the clip is still more than 23 ms away, outside the ten
        // milliseconds in each case.
        fx::renderPlayer (player, 1, longBlock);
        EXPECT_FALSE (isActive (player.getSequencePlayer(), clip));

        fx::renderPlayer (player, 1, longBlock);
        EXPECT_EQ (isActive (player.getSequencePlayer(), clip), c.activeInFirstBlock);
        player.assignMix (nullptr);
    }
}

// Covers a clip that is playing, one that is loaded and waiting, and one that must survive the
// removal of the others.
TEST (ClipSequencePlayerLayers, RemovingAClipFreesItsLayerWhereverItIs)
{
    fx::MixPlayerFixture f;
    const auto songA = f.makeSong (fx::songOf (0.25f, "a"));
    const auto songB = f.makeSong (fx::songOf (0.125f, "b"));
    f.addClip (*songA, fx::beatRange (0.0, 8.0));
    f.addClip (*songB, fx::beatRange (1.0, 8.0), 1);
    f.addClip (*songB, fx::beatRange (2.0, 8.0), 2);

    PlayerOnMix p { f, true };
    expectEveryLayerInOnePlace (p.sequence(), "assignMix");

    p.player.play();
    // Four blocks take the playhead to about beat 0.018, so only the clip at beat 0 has started.
    fx::renderPlayer (p.player, 4, blockSize);
    expectEveryLayerInOnePlace (p.sequence(), "the first blocks");

    // The clip at beat 1 waits in the loaded queue after a loader pass that looks ahead.
    p.sequence().loaderPass();
    ASSERT_TRUE (holds (p.sequence(), f.mix->clipSequence.getClip (1)));
    expectEveryLayerInOnePlace (p.sequence(), "the loader pass");

    // The pointer is taken first because removal shifts the indices. Afterwards just its address
    // is compared.
    const auto* playing = &f.mix->clipSequence.getClip (0);
    f.mix->removeClip (0, false, true);
    EXPECT_FALSE (holds (p.sequence(), *playing));
    expectEveryLayerInOnePlace (p.sequence(), "removing the playing clip");

    // Index 0 again: the clip that started at beat 1 has moved up after the first removal.
    const auto* queued = &f.mix->clipSequence.getClip (0);
    f.mix->removeClip (0, false, true);
    EXPECT_FALSE (holds (p.sequence(), *queued));
    expectEveryLayerInOnePlace (p.sequence(), "removing the queued clip");

    // The playhead is still well before beat 2, where the remaining clip starts, so silence is
    // expected.
    const auto out = fx::renderPlayer (p.player, 2, blockSize);
    EXPECT_EQ (out.getMagnitude (0, out.getNumSamples()), 0.0f);
    expectEveryLayerInOnePlace (p.sequence(), "the blocks after");

    // The clip at beat 2 still plays when the playhead gets there.
    p.player.seekToBeat (Beats { 2.5 });
    const auto later = fx::renderPlayer (p.player, 1, blockSize);
    EXPECT_NEAR (later.getSample (0, 50), 0.125f, 1e-6f);
    expectEveryLayerInOnePlace (p.sequence(), "the seek");
}

TEST (ClipSequencePlayerLayers, ALayerRetiresAtItsClipsEndAndReturnsToTheFreeLayers)
{
    fx::MixPlayerFixture f;
    const auto song = f.makeSong();
    // 0.05 beats are 1102.5 frames, so the clip ends in the twelfth block. It is checked after 5
    // blocks, while it plays, and after 15, when it is over.
    auto& clip = f.addClip (*song, fx::beatRange (0.0, 0.05));

    PlayerOnMix p { f, true };
    // The clip is the whole mix, and the blocks rendered after its end are what this test is
    // about.
    p.player.setAutoStop (false);
    p.player.play();
    fx::renderPlayer (p.player, 5, blockSize);
    EXPECT_TRUE (isActive (p.sequence(), clip));
    fx::renderPlayer (p.player, 10, blockSize);
    EXPECT_FALSE (isActive (p.sequence(), clip));
    expectEveryLayerInOnePlace (p.sequence(), "the end of the clip");

    // Retiring happens in two stages: rendering takes the layer out of the active ones, and after
    // a loader pass it holds no clip and is free again.
    p.sequence().loaderPass();
    EXPECT_TRUE (heldClips (p.sequence()).empty());
    EXPECT_EQ (p.sequence().getFreeLayers().size(), ClipSequencePlayer::numLayers);
}

TEST (ClipSequencePlayerLayers, ALoaderPassLooksFourBeatsAheadWhileRenderingAndAQuarterBeatFromTheHintWhenIdle)
{
    struct Case
    {
        const char* name;
        bool rendering;
        double hint;
        double clipStart;
        bool loaded;
    };

    const Case cases[] = {
        { "rendering: just inside 4 beats", true, 0.0, 3.99, true },
        { "rendering: beyond 4 beats", true, 0.0, 4.2, false },
        { "idle: just inside a quarter beat", false, 10.0, 10.2, true },
        { "idle: beyond a quarter beat", false, 10.0, 10.3, false },
        { "idle: the hint lies inside the clip", false, 10.0, 9.0, true },
        { "idle: a clip before the hint", false, 10.0, 2.0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        fx::MixPlayerFixture f;
        const auto song = f.makeSong();
        // The clip at 9.0 gets two beats so that it reaches 11.0 and covers the hint at 10.0. The
        // one at 2.0 ends at 3.5, long before it.
        auto& clip = f.addClip (*song, fx::beatRange (c.clipStart, c.clipStart + (c.clipStart < 10.0 && c.clipStart > 5.0 ? 2.0 : 1.5)));

        PlayerOnMix p { f, true };
        p.player.setAutoStop (false);

        if (c.rendering)
        {
            p.player.play();
            // One block puts the playhead at about 0.0045, so four beats ahead ends near 4.005: a
            // start at 3.99 is inside and 4.2 is not.
            fx::renderPlayer (p.player, 1, blockSize);
        }
        else
        {
            p.player.setNextPlayheadPositionHint (Beats { c.hint });
            fx::renderPlayer (p.player, 1, blockSize);
        }

        // The rendering flag selects the distance a pass looks ahead, so a wrong flag would make
        // the result below meaningless.
        ASSERT_EQ (p.sequence().rendering.load(), c.rendering);
        p.sequence().loaderPass();
        EXPECT_EQ (holds (p.sequence(), clip), c.loaded);
        expectEveryLayerInOnePlace (p.sequence(), "the pass");
    }
}

TEST (ClipSequencePlayerLayers, TheIdlePlayerKeepsOnlyWhatLiesNearTheHint)
{
    fx::MixPlayerFixture f;
    const auto song = f.makeSong();
    auto& near = f.addClip (*song, fx::beatRange (10.0, 12.0));
    auto& far = f.addClip (*song, fx::beatRange (20.0, 22.0));

    PlayerOnMix p { f, true };
    p.player.setNextPlayheadPositionHint (Beats { 20.0 });
    p.sequence().loaderPass();
    fx::renderPlayer (p.player, 1, blockSize);
    EXPECT_TRUE (holds (p.sequence(), far));

    // Moving the hint back by ten beats must load one clip and also give up the other, or idle
    // layers would pile up with each move.
    p.player.setNextPlayheadPositionHint (Beats { 10.0 });
    fx::renderPlayer (p.player, 1, blockSize);
    p.sequence().loaderPass();
    EXPECT_TRUE (holds (p.sequence(), near));
    EXPECT_FALSE (holds (p.sequence(), far));
    expectEveryLayerInOnePlace (p.sequence(), "the hint moved");

    // Starting there plays the prepared clip from the first block.
    p.player.seekToBeat (Beats { 10.0 });
    p.player.play();
    const auto out = fx::renderPlayer (p.player, 1, blockSize);
    // Sample 10 of the very first block already has the song's level, so no block was lost to
    // loading.
    EXPECT_NEAR (out.getSample (0, 10), 0.25f, 1e-6f);
}

TEST (ClipSequencePlayerLayers, AJumpRetiresWhatItLeavesAndLoadsWhatItFinds)
{
    fx::MixPlayerFixture f;
    const auto songA = f.makeSong (fx::songOf (0.25f, "a"));
    const auto songB = f.makeSong (fx::songOf (0.125f, "b"));
    auto& first = f.addClip (*songA, fx::beatRange (0.0, 8.0));
    auto& second = f.addClip (*songB, fx::beatRange (32.0, 40.0));

    PlayerOnMix p { f, true };
    p.player.play();
    fx::renderPlayer (p.player, 2, blockSize);
    EXPECT_TRUE (isActive (p.sequence(), first));

    // Beat 33 lies inside the second clip, which has to start from its middle. It was more than
    // four beats away before the jump, so it could not have been loaded ahead.
    p.player.seekToBeat (Beats { 33.0 });
    const auto out = fx::renderPlayer (p.player, 2, blockSize);

    EXPECT_FALSE (isActive (p.sequence(), first));
    EXPECT_TRUE (isActive (p.sequence(), second));
    // Frame 150 is in the second of the two blocks. No loader pass is called in this test:
    // rendering offline brings in the layer itself.
    EXPECT_NEAR (out.getSample (0, 150), 0.125f, 1e-6f);
    expectEveryLayerInOnePlace (p.sequence(), "the jump");
}

TEST (ClipSequencePlayerLayers, UnplayableClipsAreNeverLoaded)
{
    fx::MixPlayerFixture f;
    const auto song = f.makeSong();
    auto& missing = f.addClip (*song, fx::beatRange (0.0, 8.0));
    // The clip stays in the mix while its file disappears. The refresh makes the song notice, and
    // only then is the player given the mix.
    song->getURL().getLocalFile().deleteFile();
    song->refreshExistsOnDisk();

    PlayerOnMix p { f, true };
    p.player.play();
    const auto out = fx::renderPlayer (p.player, 2, blockSize);

    EXPECT_FALSE (holds (p.sequence(), missing));
    EXPECT_EQ (out.getMagnitude (0, out.getNumSamples()), 0.0f);
}

//==============================================================================
TEST (ClipSequencePlayerDevice, TheDeviceThreadLeavesLoadingToTheLoader)
{
    fx::MixPlayerFixture f;
    const auto songA = f.makeSong (fx::songOf (0.25f, "a"));
    const auto songB = f.makeSong (fx::songOf (0.125f, "b"));
    f.addClip (*songA, fx::beatRange (0.0, 8.0));
    auto& later = f.addClip (*songB, fx::beatRange (64.0, 72.0));

    // The counter is static and shared by all players in the process, so the test compares it with
    // its earlier value instead of zero.
    const auto loadsBefore = ClipSequencePlayer::getLoadsOnDeviceRenderThread();
    PlayerOnMix p { f, false };
    EXPECT_TRUE (p.sequence().isLoaderRunning());

    p.player.play();
    fx::renderPlayer (p.player, 2, blockSize);

    // After a jump to an unprepared clip the device wakes the loader and stays silent until
    // the layer arrives.
    p.player.seekToBeat (Beats { 65.0 });
    bool heard = false;
    // Gives the loader at least 800 ms in all. Even 400 blocks move the playhead by less than two
    // beats, from 65 to below 67, so it can't run past the clip's end at 72.
    for (int i = 0; i < 400 && ! heard; ++i)
    {
        const auto out = fx::renderPlayer (p.player, 1, blockSize);
        // The song's level is 0.125, and the last frame is used so that a block in which the sound
        // has only just begun counts as heard.
        heard = out.getSample (0, blockSize - 1) > 0.1f;
        if (! heard)
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    EXPECT_TRUE (heard);
    EXPECT_TRUE (isActive (p.sequence(), later));
    // The clip became audible without a single load on the device's render thread, where loading
    // could hold up the audio.
    EXPECT_EQ (ClipSequencePlayer::getLoadsOnDeviceRenderThread(), loadsBefore);
}
