/*
 * Builds mix clips from state nodes or through the fixture, edits their properties and play
 * ranges, and compares the stored values, undo behaviour and listener calls with what is expected.
 * The fixture supplies the mix, its undo manager and songs. Edits pass through the clip's cached
 * properties, which write to its state tree and then call the players, the clip's listeners and
 * the mix. Most checks of that chain use one shared text log, so a comparison covers the order of
 * calls as well as their number. The last tests cover ownership: when forwarders held by a clip
 * are deleted, and what happens to clips taken out of the mix.
 */
#include "MixTestSupport.h"

#include "engine/audio/WaveformThumbnail.h"
#include "engine/testing/MessagePump.h"

namespace kelvo::testing
{
namespace
{
    using mix::Clip;
    using mix::Mix;
} // namespace

// Reading a missing property returns its default and must not store it, so a clip built on an
// empty node leaves just one property behind. groupId is that exception, written even at 0, and
// the write bypasses the undo manager so that opening a mix creates no undo step.
TEST (MixClipTests, AnEmptyNodeGetsTheDefaultsAndOnlyGroupIdWithoutUndo)
{
    MixFixture f;
    juce::ValueTree node { "MixClip" };
    Clip clip { node, *f.mix };

    EXPECT_EQ (clip.rangeOnMix.get(), beats (0.0, 0.0));
    EXPECT_FLOAT_EQ (clip.gain.get(), 0.0f);
    EXPECT_FALSE (clip.muted.get());
    EXPECT_EQ (clip.autoGain.get(), -1);
    EXPECT_EQ (clip.lane.get(), 0);
    EXPECT_EQ (clip.groupId.get(), 0);
    EXPECT_TRUE (clip.masterTempoOn.get());
    EXPECT_FLOAT_EQ (clip.pitchOffset.get(), 0.0f);
    EXPECT_FALSE (clip.playAtOriginalSpeed.get());
    EXPECT_FALSE (clip.stemModeEnabled.get());
    EXPECT_EQ (clip.getAudioClip(), nullptr);
    EXPECT_EQ (clip.getSource(), nullptr);

    EXPECT_EQ (node.getNumProperties(), 1);
    EXPECT_TRUE (node.hasProperty ("groupId"));
    EXPECT_EQ (static_cast<int> (node["groupId"]), 0);
    EXPECT_FALSE (f.undo().canUndo());
}

// Both nodes are copies with equal contents, so the ids can't come from anything stored in the
// node.
TEST (MixClipTests, EveryClipBuiltGetsANewUniqueIdAlsoOnCopiesOfOneNode)
{
    MixFixture f;
    const auto node = MixFixture::clipNode (nullptr, beats (0.0, 8.0), { 0.0, 4.0 });
    Clip a { node.createCopy(), *f.mix };
    Clip b { node.createCopy(), *f.mix };
    EXPECT_NE (a.getUniqueId(), b.getUniqueId());
}

TEST (MixClipTests, GainIsNotUndoableButMovesAndLaneChangesAre)
{
    MixFixture f;
    const auto song = f.makeSong();
    auto& clip = f.addClip (song.get(), beats (0.0, 8.0));
    // Adding the clip may have left undo steps, which would make the canUndo check below pass or
    // fail for the wrong reason.
    f.undo().clearUndoHistory();

    clip.gain.setValue (-6.0f, clip.gain.effectiveUndoManager());
    EXPECT_FALSE (f.undo().canUndo());

    clip.moveRangeOnMix (units::Beats { 4.0 });
    clip.changeLane (2);
    // No new transaction begins between the move and the lane change, so a single undo reverts
    // both. The gain stays at -6 because it was never part of the undo history.
    ASSERT_TRUE (f.undo().undo());
    EXPECT_EQ (clip.rangeOnMix.get(), beats (0.0, 8.0));
    EXPECT_EQ (clip.lane.get(), 0);
    EXPECT_FLOAT_EQ (clip.gain.get(), -6.0f);
}

TEST (MixClipTests, PlayStartMovesTheRangeAndTheBoundsTogetherWithoutResettingPlayers)
{
    MixFixture f;
    const auto song = f.makeSong();
    // The play range of 32 beats covers 16 seconds of audio, so one beat is 0.5 seconds. The
    // checks below convert between beats on the mix and seconds in the song at that rate.
    auto& clip = f.addClip (song.get(), beats (16.0, 48.0), { 10.0, 26.0 });
    std::vector<std::string> log;
    PlayerEvents player { log };
    clip.addPlayerListener (&player);

    // Moving the start from 16 to 32 trims 16 beats, or 8 seconds, so the bounds start goes from
    // 10 to 18 while both ends stay put. In beats of the song, 18 to 26 seconds is 36 to 52.
    clip.changePlayStart (units::Beats { 32.0 });
    EXPECT_EQ (clip.rangeOnMix.get(), beats (32.0, 48.0));
    EXPECT_EQ (clip.getAudioClip()->getBounds(), (juce::Range<double> { 18.0, 26.0 }));
    EXPECT_EQ (clip.getAudioClipBoundsInBeats(), beats (36.0, 52.0));

    // An end placed before the start empties both ranges, but in different ways. On the mix the
    // start follows the end down to 8, whereas the bounds keep their start at 18 and the end stops
    // there.
    clip.changePlayEnd (units::Beats { 8.0 });
    EXPECT_EQ (clip.rangeOnMix.get(), beats (8.0, 8.0));
    EXPECT_EQ (clip.getAudioClip()->getBounds(), (juce::Range<double> { 18.0, 18.0 }));

    // The range already starts at 8, so this move changes nothing and logs nothing. The next one
    // does, and as a move, unlike the trims above, it tells the player to reset.
    clip.moveRangeOnMix (units::Beats { 8.0 });
    clip.moveRangeOnMix (units::Beats { 12.0 });
    EXPECT_EQ (log, (std::vector<std::string> { "player: range keep", "player: range keep", "player: range reset" }));
    EXPECT_TRUE (clip.rangeChangeResetsPlayers);
}

TEST (MixClipTests, PlayRangeChangesWithoutGridOrAudioClipWriteOnlyTheRange)
{
    MixFixture f;

    auto& bare = f.addBareClip (beats (0.0, 16.0));
    bare.changePlayStart (units::Beats { 4.0 });
    bare.changePlayEnd (units::Beats { 12.0 });
    EXPECT_EQ (bare.rangeOnMix.get(), beats (4.0, 12.0));
    EXPECT_FLOAT_EQ (bare.audioThumbnailPeakAmplitude ({ 0.0, 10.0 }, true, true), 0.0f);
    // Without an AudioClip child there is nothing to attach a song to; the call must neither set a
    // source nor create the child.
    bare.replaceSourceFile (f.makeSong());
    EXPECT_EQ (bare.getSource(), nullptr);
    EXPECT_FALSE (bare.getState().getChildWithName ("AudioClip").isValid());

    auto node = MixFixture::clipNode (nullptr, beats (0.0, 16.0), { 2.0, 10.0 }, 0, 0.0);
    Clip gridless { node, *f.mix };
    // With no beat grid, beats can't be turned into seconds, so the range start moves to 8 but the
    // bounds stay at 2 to 10.
    gridless.changePlayStart (units::Beats { 8.0 });
    EXPECT_EQ (gridless.rangeOnMix.get(), beats (8.0, 16.0));
    EXPECT_EQ (gridless.getAudioClip()->getBounds(), (juce::Range<double> { 2.0, 10.0 }));
}

TEST (MixClipTests, InfoNamesTheLaneAndTheRange)
{
    MixFixture f;
    Clip clip { MixFixture::clipNode (nullptr, beats (16.0, 48.0), { 0.0, 1.0 }), *f.mix };
    EXPECT_EQ (clip.info(), "Clip lane: 0, [16, 48]");
    clip.moveRangeOnMix (units::Beats { 16.5 });
    EXPECT_EQ (clip.info(), "Clip lane: 0, [16.5, 48.5]");
}

// Auto gain is the mix's target of -14 LUFS minus the first loudness value, so a song at -12 gets
// -2 dB, added to the clip's own 1.5 dB for -0.5 dB. Mode -1 also weighs peak and loudness before
// applying it, 1 skips those conditions, and 0 turns it off. Even mode 1 adds nothing when the
// loudness is unknown or at its floor.
TEST (MixClipTests, TotalGainAddsTheAutoGainOnlyWhenItApplies)
{
    struct Case
    {
        const char* name;
        int mode;
        std::optional<musical::LoudnessSummary> loudness;
        bool mixSwitch;
        float expecteddB;
    };

    const musical::LoudnessSummary loud { -12.0f, -10.0f, -3.0f };
    const musical::LoudnessSummary hot { -12.0f, -10.0f, -0.5f };
    const musical::LoudnessSummary quiet { -45.0f, -40.0f, -20.0f };

    const std::vector<Case> cases {
        { "automatic, -3 dB peak, -12 LUFS", -1, loud, true, -2.0f + 1.5f },
        { "automatic, -0.5 dB peak", -1, hot, true, 1.5f },
        { "automatic, too quiet", -1, quiet, true, 1.5f },
        { "on whatever the song", 1, hot, true, -2.0f + 1.5f },
        { "off", 0, loud, true, 1.5f },
        { "mix switch off", -1, loud, false, 1.5f },
        { "loudness unknown", 1, std::nullopt, true, 1.5f },
        { "silent song at the loudness floor", 1, musical::LoudnessSummary {}, true, 1.5f },
    };

    for (const auto& c : cases)
    {
        MixFixture f;
        const auto song = f.makeSong ({ .loudness = c.loudness });
        auto& clip = f.addClip (song.get(), beats (0.0, 8.0));
        clip.autoGain.setValue (c.mode, nullptr);
        clip.gain.setValue (1.5f, nullptr);
        f.mix->autoGain.setValue (c.mixSwitch, nullptr);

        EXPECT_FLOAT_EQ (clip.totalGaindB(), c.expecteddB) << c.name;
        // The display scale is linear in decibels: -60 dB gives 0, 0 dB gives 1, and 1.5 dB gives
        // 1.025, so values above 1 are valid.
        EXPECT_FLOAT_EQ (clip.displayGainFactor(), (c.expecteddB + 60.0f) / 60.0f) << c.name;
    }
}

TEST (MixClipTests, PropertyReactionsTellPlayersUnderTheLockThenListenersThenTheMix)
{
    MixFixture f;
    const auto song = f.makeSong();
    auto& clip = f.addClip (song.get(), beats (0.0, 8.0));

    // Player, clip listener and mix listener write to the same log, which is what makes the order
    // between them testable.
    std::vector<std::string> log;
    PlayerEvents player { log };
    ClipEvents listener { log };
    clip.addPlayerListener (&player);
    clip.addListener (&listener);

    struct MixLog : Mix::Listener
    {
        explicit MixLog (std::vector<std::string>& l) : log (l) {}
        void mixClipsAddedOrRemoved (const Mix&) override { log.push_back ("mix clips"); }
        void mixClipPlayRangesChanged (const Mix&) override { log.push_back ("mix playRanges"); }
        std::vector<std::string>& log;
    } mixLog { log };
    f.mix->addListener (&mixLog);

    struct Case
    {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> expected;
    };

    // The cases run in turn on one clip, and a property set to the value it already has sends no
    // change. A new case therefore needs a value that differs from the default and from what
    // earlier cases left.
    const std::vector<Case> cases {
        { "stemModeEnabled", [&] { clip.stemModeEnabled.setValue (true, nullptr); },
          { "player: stems", "clip changed", "mix clips" } },
        { "masterTempoOn", [&] { clip.masterTempoOn.setValue (false, nullptr); }, { "player: masterTempo", "clip changed" } },
        { "rangeOnMix", [&] { clip.moveRangeOnMix (units::Beats { 4.0 }); },
          { "player: range reset", "clip changed", "mix playRanges" } },
        { "gain", [&] { clip.gain.setValue (-3.0f, nullptr); }, { "clip changed", "mix playRanges" } },
        { "muted", [&] { clip.muted.setValue (true, nullptr); }, {} },
        { "pitchOffset", [&] { clip.pitchOffset.setValue (2.0f, nullptr); }, { "clip changed" } },
    };

    for (const auto& c : cases)
    {
        log.clear();
        c.change();
        EXPECT_EQ (log, c.expected) << c.name;
    }

    // Reads the value left by the last case: the clip's pitch offset must also have reached its
    // audio clip.
    EXPECT_FLOAT_EQ (clip.getAudioClip()->getPitchOffset(), 2.0f);
    f.mix->removeListener (&mixLog);
}

TEST (MixClipTests, RangeForRenderingFollowsEveryChangeIncludingUndo)
{
    MixFixture f;
    const auto song = f.makeSong();
    auto& clip = f.addClip (song.get(), beats (0.0, 8.0));
    // Separates the move from the adding of the clip; otherwise the undo below would take the clip
    // away as well.
    f.undo().beginNewTransaction();

    clip.moveRangeOnMix (units::Beats { 16.0 });
    EXPECT_EQ (clip.getRangeOnMixForRendering(), beats (16.0, 24.0));
    ASSERT_TRUE (f.undo().undo());
    EXPECT_EQ (clip.getRangeOnMixForRendering(), beats (0.0, 8.0));
}

TEST (MixClipTests, PeakAmplitudeIsLimitedToTheBoundsAndScaledByTheGain)
{
    MixFixture f;
    const auto song = f.makeSong ({ .seconds = 4.0 });
    auto& clip = f.addClip (song.get(), beats (0.0, 4.0), { 1.0, 3.0 });
    auto& cache = *clip.getAudioClip()->getFileCache();
    cache.startLoadingThumbnail (0, f.formats, f.pool.getThumbnailCache(), false);
    // The thumbnail loads in the background and needs the message loop to run, so the peaks are
    // read only once it is complete.
    ASSERT_TRUE (pumpUntil ([&] { return cache.getThumbnail()->isFullyLoaded(); }, 20000));

    clip.autoGain.setValue (0, nullptr);
    const auto peak = clip.audioThumbnailPeakAmplitude ({ 0.0, 4.0 }, false, false);
    EXPECT_NEAR (peak, 0.5f, 0.05f);
    // The span from 3.5 to 4 seconds lies outside the bounds of 1 to 3, so the peak is 0. With the
    // last argument true, the bounds are ignored and the same span has signal.
    EXPECT_FLOAT_EQ (clip.audioThumbnailPeakAmplitude ({ 3.5, 4.0 }, false, false), 0.0f);
    EXPECT_GT (clip.audioThumbnailPeakAmplitude ({ 3.5, 4.0 }, false, true), 0.4f);

    // Auto gain is off, so the total is -60 dB, where the display factor is 0 and the scaled peak
    // vanishes.
    clip.gain.setValue (-60.0f, nullptr);
    EXPECT_FLOAT_EQ (clip.audioThumbnailPeakAmplitude ({ 0.0, 4.0 }, true, false), 0.0f);
}

TEST (MixClipTests, DestroyingAClipDeletesItsForwardersWithoutCallingThem)
{
    MixFixture f;
    auto clip = std::make_unique<Clip> (MixFixture::clipNode (nullptr, beats (0.0, 8.0), { 0.0, 4.0 }), *f.mix);
    bool destroyed = false;
    int calls = 0;
    // The clip takes ownership of the raw pointer. The flags are locals declared outside the clip,
    // so the forwarder can still write to them while it is being destroyed.
    clip->ownedListeners.add (new OwnedClipForwarder (destroyed, calls));

    clip.reset();
    EXPECT_TRUE (destroyed);
    EXPECT_EQ (calls, 0);
}

TEST (MixClipTests, RemovedClipsWithForwardersAreParkedUntilTheMixGoes)
{
    MixFixture f;
    const auto song = f.makeSong();
    auto& observed = f.addClip (song.get(), beats (0.0, 8.0));
    f.addClip (song.get(), beats (8.0, 16.0));
    bool destroyed = false;
    int calls = 0;
    observed.ownedListeners.add (new OwnedClipForwarder (destroyed, calls));

    // After the first removal the second clip moves to index 0. Only the clip with a forwarder is
    // parked, hence a count of 1, and its forwarder lives until the mix is destroyed.
    f.mix->removeClip (0, false, true);
    f.mix->removeClip (0, false, true);
    EXPECT_EQ (f.mix->getParkedClips().size(), 1u);
    EXPECT_FALSE (destroyed);

    f.mix.reset();
    EXPECT_TRUE (destroyed);
}
} // namespace kelvo::testing
