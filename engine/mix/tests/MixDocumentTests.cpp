/*
 * Checks the mix as a document: the state tree it creates or completes, its settings and lanes,
 * its notifications and its duration. Setting a property writes to the tree, and the reaction to
 * that change notifies the mix's listeners, directly or, while a batch token is alive, once when
 * the outermost token ends. Most tests use a fresh fixture and a listener that logs event names,
 * so they check both which events arrive and how often. Duration is derived from the ends of clips
 * and effect blocks together with the tempo targets of the timeline.
 */
#include "MixTestSupport.h"

#include "engine/mix/TempoTarget.h"

#include <cmath>

namespace kelvo::testing
{
namespace
{
    using mix::Mix;

    // Keeps the order of the children, so comparisons also fail when a child sits in the wrong
    // place.
    std::vector<juce::String> childTypes (const juce::ValueTree& node)
    {
        std::vector<juce::String> types;

        for (const auto& child : node)
            types.push_back (child.getType().toString());

        return types;
    }
} // namespace

TEST (MixDocumentTests, FreshMixHasNoPropertiesTheFourChildrenAndItsDefaults)
{
    MixFixture f;
    const auto& mix = *f.mix;

    EXPECT_EQ (mix.state.getType().toString(), "Mix");
    EXPECT_EQ (mix.state.getNumProperties(), 0);
    EXPECT_EQ (childTypes (mix.state), (std::vector<juce::String> { "MixClips", "Timeline", "Structure", "EffectBlocks" }));

    // There are always four lane objects here, while numLanes says how many are in use. Code that
    // walks the lanes also meets the one beyond the count.
    EXPECT_EQ (mix.numLanes.get(), 3);
    EXPECT_EQ (mix.lanes.size(), 4u);
    EXPECT_FLOAT_EQ (mix.targetLufs.get(), -14.0f);
    EXPECT_FLOAT_EQ (mix.gaindB.get(), 0.0f);
    EXPECT_TRUE (mix.autoGain.get());
    EXPECT_TRUE (mix.limiterEnabled.get());
    EXPECT_EQ (mix.defaultTransitionLength.get(), 16);
    // The preset id is kept in percent-escaped form, with %20 for the space.
    EXPECT_EQ (mix.defaultTransitionPresetId.get(), "X%20Fade.mtp");

    for (const auto& lane : mix.lanes)
    {
        EXPECT_EQ (lane.collapsed.get(), lane.index == 2) << "lane " << lane.index;
        EXPECT_FALSE (lane.mute.get());
        EXPECT_FALSE (lane.solo.get());
    }

    EXPECT_FALSE (mix.anyLaneSoloed.load());
    EXPECT_FALSE (f.mix->undoContext.undoManager.canUndo());
}

TEST (MixDocumentTests, StoredTreeKeepsItsValuesAndGetsMissingChildrenAtTheEndWithoutUndo)
{
    MixFixture f;
    auto stored = juce::ValueTree::fromXml (R"(<Mix numLanes="4" targetLufs="-9.0" lane3solo="1" lane2collapsed="0">
                                                 <EffectBlocks/><Foreign keep="yes"/></Mix>)");
    // The tree is a shared handle: the mix works on the same node as `stored`, so children it adds
    // can be seen through that variable.
    Mix mix { f.library, f.pool, stored };

    EXPECT_EQ (mix.numLanes.get(), 4);
    EXPECT_FLOAT_EQ (mix.targetLufs.get(), -9.0f);
    // A stored 0 must win over the default, which is collapsed for lane 2.
    EXPECT_FALSE (mix.lanes[2].collapsed.get());
    EXPECT_TRUE (mix.anyLaneSoloed.load());
    // Missing children go after those already there, in a different order from a fresh mix, so
    // children must be looked up by type and not by position. The unknown Foreign node and its
    // property survive.
    EXPECT_EQ (childTypes (stored), (std::vector<juce::String> { "EffectBlocks", "Foreign", "Timeline", "Structure", "MixClips" }));
    EXPECT_EQ (stored.getChildWithName ("Foreign").getNumProperties(), 1);
    EXPECT_FALSE (mix.undoContext.undoManager.canUndo());
}

TEST (MixDocumentTests, SettingsNotifyAsTheirKindSays)
{
    struct Case
    {
        const char* name;
        std::function<void (Mix&)> change;
        std::vector<std::string> expected;
    };

    // Values that affect the clips' gain or audibility, such as the loudness target or a solo,
    // report play ranges, and the lane count reports clips. The empty lists are deliberate: those
    // settings change without telling the listeners. Each value differs from its default, since an
    // unchanged property would send nothing in any case.
    const std::vector<Case> cases {
        { "gaindB", [] (Mix& m) { m.gaindB.setValue (-6.0f, nullptr); }, {} },
        { "limiterEnabled", [] (Mix& m) { m.limiterEnabled.setValue (false, nullptr); }, {} },
        { "targetLufs", [] (Mix& m) { m.targetLufs.setValue (-10.0f, nullptr); }, { "playRanges" } },
        { "autoGain", [] (Mix& m) { m.autoGain.setValue (false, nullptr); }, { "playRanges" } },
        { "numLanes", [] (Mix& m) { m.numLanes.setValue (4, m.numLanes.effectiveUndoManager()); }, { "clips" } },
        { "lane1solo", [] (Mix& m) { m.lanes[1].solo.setValue (true, nullptr); }, { "playRanges" } },
        { "lane1mute", [] (Mix& m) { m.lanes[1].mute.setValue (true, nullptr); }, {} },
    };

    for (const auto& c : cases)
    {
        MixFixture f;
        MixEvents events;
        f.mix->addListener (&events);
        c.change (*f.mix);
        EXPECT_EQ (events.log, c.expected) << c.name;
    }
}

TEST (MixDocumentTests, LaneCountAndMutingUndoButCollapsingDoesNot)
{
    MixFixture f;
    MixEvents events;
    f.mix->addListener (&events);

    f.mix->lanes[0].collapsed.setValue (true, f.mix->lanes[0].collapsed.effectiveUndoManager());
    EXPECT_FALSE (f.undo().canUndo());

    f.mix->numLanes.setValue (4, f.mix->numLanes.effectiveUndoManager());
    // Puts the mute in a transaction of its own, so the first undo restores the mute and the
    // second the lane count.
    f.undo().beginNewTransaction();
    f.mix->lanes[0].mute.setValue (true, f.mix->lanes[0].mute.effectiveUndoManager());

    ASSERT_TRUE (f.undo().undo());
    EXPECT_FALSE (f.mix->lanes[0].mute.get());
    ASSERT_TRUE (f.undo().undo());
    EXPECT_EQ (f.mix->numLanes.get(), 3);
    // One event comes from setting the count to 4 and one from the undo back to 3: undo runs
    // through the same reaction as a direct edit.
    EXPECT_EQ (events.count ("clips"), 2);
    EXPECT_TRUE (f.mix->lanes[0].collapsed.get());
}

TEST (MixDocumentTests, SoloSetsTheAtomicFlagUnlessItsReactionIsSuppressed)
{
    MixFixture f;
    MixEvents events;
    f.mix->addListener (&events);

    f.mix->lanes[1].solo.setValue (true, nullptr);
    EXPECT_TRUE (f.mix->anyLaneSoloed.load());
    f.mix->lanes[1].solo.setValue (false, nullptr);
    EXPECT_FALSE (f.mix->anyLaneSoloed.load());
    EXPECT_EQ (events.count ("playRanges"), 2);

    // While suppressed, the property still changes but its reaction doesn't run: the flag stays
    // false although lane 2 is now soloed, and the count remains at 2.
    f.mix->lanes[2].soloCallbackSuppressed = true;
    f.mix->lanes[2].solo.setValue (true, nullptr);
    EXPECT_FALSE (f.mix->anyLaneSoloed.load());
    EXPECT_EQ (events.count ("playRanges"), 2);
}

TEST (MixDocumentTests, LocalCallbacksAreConnectedOnce)
{
    MixFixture f;
    MixEvents events;
    f.mix->addListener (&events);
    // The mix connected its callbacks when it was built. A second connection would double the two
    // events expected below.
    f.mix->addLocalCallbacks();

    f.mix->targetLufs.setValue (-8.0f, nullptr);
    f.mix->timeline.addTempoTarget (units::Beats { 0.0 }, units::Tempo { 124.0 }, false);

    EXPECT_EQ (events.log, (std::vector<std::string> { "playRanges", "timeline" }));
}

TEST (MixDocumentTests, BatchSendsEachNotificationOnceWhenTheOutermostTokenEnds)
{
    MixFixture f;
    const auto song = f.makeSong();
    MixEvents events;
    f.mix->addListener (&events);

    {
        // Held through a pointer to the base class, so ending the batch depends on the token being
        // destroyed correctly through that base.
        auto outer = std::unique_ptr<Mix::ScopedToken> (new Mix::ScopedBatchEditToken (*f.mix));
        f.mix->timeline.addTempoTarget (units::Beats { 0.0 }, units::Tempo { 128.0 }, false);

        for (auto start : { 0.0, 16.0, 32.0 })
            f.addClip (song.get(), beats (start, start + 16.0));

        f.mix->targetLufs.setValue (-10.0f, nullptr);
        f.mix->targetLufs.setValue (-11.0f, nullptr);

        {
            const Mix::ScopedBatchEditToken nested { *f.mix };
            f.mix->notifyIntervalRangesChanged();
        }

        EXPECT_TRUE (events.log.empty()) << "a nested token does not flush";
    }

    // The flush has a fixed order that doesn't follow the edits: the timeline changed first but is
    // reported last. Three added clips and two loudness changes shrink to one event of each kind.
    EXPECT_EQ (events.log, (std::vector<std::string> { "clips", "playRanges", "intervalRanges", "timeline" }));

    f.mix->notifyClipsAddedOrRemoved();
    EXPECT_EQ (events.count ("clips"), 2) << "notifications are direct again after the batch";
}

// A beat lasts 60 / bpm seconds. A ramp takes the mean of the beat lengths at its two ends: from
// 100 to 140 BPM over 16 beats that is 16 * (0.6 + 0.4286) / 2, about 8.23 seconds. If the mix
// ends inside a ramp, the tempo reached there counts as its end, so halfway from 100 to 140 is 120
// BPM and 16 beats take 8.8 seconds.
TEST (MixDocumentTests, DurationInBeatsAndSecondsFollowsTheTempoTargets)
{
    struct Target
    {
        double position, bpm;
        bool ramp;
    };

    struct Case
    {
        const char* name;
        double endBeats;
        std::vector<Target> targets;
        double expectedSecs;
    };

    const std::vector<Case> cases {
        { "empty mix", 0.0, {}, 0.0 },
        { "no targets: 120 BPM", 32.0, {}, 16.0 },
        { "one target", 32.0, { { 0.0, 128.0, false } }, 15.0 },
        { "same tempo twice", 32.0, { { 0.0, 128.0, false }, { 8.0, 128.0, true } }, 15.0 },
        { "ramp 100 to 140", 32.0, { { 0.0, 100.0, false }, { 16.0, 140.0, true } },
          16.0 * (0.6 + 60.0 / 140.0) / 2.0 + 16.0 * 60.0 / 140.0 },
        { "step after the first target", 32.0, { { 0.0, 120.0, false }, { 16.0, 60.0, false } }, 8.0 + 16.0 },
        { "ramp cut by the end", 16.0, { { 0.0, 100.0, false }, { 32.0, 140.0, true } },
          16.0 * (0.6 + 60.0 / 120.0) / 2.0 },
    };

    for (const auto& c : cases)
    {
        MixFixture f;

        // The clip starts halfway, which shows that the duration runs from beat 0 to the last end
        // and isn't the sum of clip lengths.
        if (c.endBeats > 0.0)
            f.addBareClip (beats (c.endBeats / 2.0, c.endBeats));

        for (const auto& t : c.targets)
            f.mix->timeline.addTempoTarget (units::Beats { t.position }, units::Tempo { t.bpm }, t.ramp);

        EXPECT_DOUBLE_EQ (f.mix->totalDurationInBeats().count(), c.endBeats) << c.name;
        EXPECT_NEAR (f.mix->totalDurationInSecs().count(), c.expectedSecs, 1e-9) << c.name;
    }
}

TEST (MixDocumentTests, DurationCountsEffectBlocksAndStaysFiniteWithATargetWithoutTempo)
{
    MixFixture f;
    f.addBareClip (beats (0.0, 16.0));

    auto transitionNode = juce::ValueTree::fromXml (R"(<Transition rangeOnMix="8,32"/>)");
    f.mix->effectBlocks.getState().appendChild (transitionNode, nullptr);
    // The clip ends at 16 and the transition at 32, so the later end decides.
    EXPECT_DOUBLE_EQ (f.mix->totalDurationInBeats().count(), 32.0);

    // A bare "TempoTarget" (a damaged or hand-edited file) reads tempo 0.
    f.mix->timeline.getState().appendChild (juce::ValueTree { "TempoTarget" }, nullptr);
    ASSERT_EQ (f.mix->timeline.getNumTargets(), 1u);
    EXPECT_TRUE (std::isfinite (f.mix->totalDurationInSecs().count()));
    // Dividing by a tempo of 0 would give an infinite duration. The 32 beats count at 120 BPM
    // instead, the tempo used without targets, which makes 16 seconds.
    EXPECT_DOUBLE_EQ (f.mix->totalDurationInSecs().count(), 16.0);

    // A ramp that starts from the target without tempo has no defined length here; the result only
    // has to stay finite.
    f.mix->timeline.addTempoTarget (units::Beats { 16.0 }, units::Tempo { 60.0 }, true);
    EXPECT_TRUE (std::isfinite (f.mix->totalDurationInSecs().count()));
}

TEST (MixDocumentTests, UsedSongsKeepASongWhileAClipPlaysIt)
{
    MixFixture f;
    const auto song = f.makeSong();
    const auto other = f.makeSong ({ .name = "other" });

    f.addClip (song.get(), beats (0.0, 16.0));
    f.addClip (song.get(), beats (16.0, 32.0));
    f.addClip (other.get(), beats (32.0, 48.0));
    EXPECT_EQ (f.usedSongs(), (std::vector { song, other }));

    // Removes the first of two clips that play the song. The other moves to index 0 and keeps the
    // song in use until the next removal.
    f.mix->removeClip (0, false, true);
    EXPECT_EQ (f.usedSongs(), (std::vector { song, other }));

    f.mix->removeClip (0, false, true);
    EXPECT_EQ (f.usedSongs(), (std::vector { other }));
}

TEST (MixDocumentTests, IntervalsAreAddedInsideABatchWithTheMixNotification)
{
    MixFixture f;
    MixEvents events;
    f.mix->addListener (&events);

    auto node = mix::Interval::makeNewNode ("Intro", mix::Intensity {}, beats (0.0, 32.0));
    // Ownership of the interval passes to the mix, and the whole addition is reported as a single
    // event.
    f.mix->addInterval (std::make_unique<mix::Interval> (node, &f.mix->undoContext, f.mix->structure));
    EXPECT_EQ (events.log, (std::vector<std::string> { "intervals" }));
}
} // namespace kelvo::testing
