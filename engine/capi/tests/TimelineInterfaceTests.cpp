/*
 * Checks a mix's tempo timeline through the C interface: conversion between beats, seconds and
 * tempo, the order of targets, ramps, refused values, undo and pasting from XML. The fixture loads
 * a mix and registers a listener that counts timeline changes, so a test can tell one notification
 * from several or none. Most tests fill the timeline with addTargets, make an edit and read the
 * order back with positions(). Since filling can notify as well, they note the counter just before
 * the edit and compare against that.
 */
#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "engine/capi/tests/FakeRuntime.h"

#include "engine/mix/Mix.h"
#include "engine/mix/TempoTarget.h"
#include "engine/mix/Project.h"
#include "engine/mix/ProjectLibrary.h"
#include "engine/system/AudioEngine.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace kelvo::testing
{
namespace
{
// A target without ramp switches to its tempo at its position. With ramp, the tempo moves linearly
// from the previous target's value and arrives at this one's at its position.
struct TargetRow
{
    double position;
    double bpm;
    bool ramp;
};

class TimelineInterfaceTests : public FakeRuntimeEngineTest
{
protected:
    mix::Mix* mix = nullptr;
    MixHandle handle = nullptr;
    int timelineChanges = 0;

    struct Counter : mix::Mix::Listener
    {
        // Refers to the fixture's timelineChanges, so the counter must not outlive the fixture.
        int& count;
        explicit Counter (int& c) : count (c) {}
        void mixTimelineChanged (const mix::Mix&) override { ++count; }
    };
    std::unique_ptr<Counter> counter;

    void SetUp() override
    {
        FakeRuntimeEngineTest::SetUp();
        auto& project = engine().projectLibrary.createNewProject ("Tempo");
        mix = project.loadMix (engine().musicLibrary);
        ASSERT_NE (mix, nullptr);
        handle = reinterpret_cast<MixHandle> (mix);
        counter = std::make_unique<Counter> (timelineChanges);
        mix->addListener (counter.get());
    }

    void TearDown() override
    {
        // TearDown also runs when SetUp failed, in which case mix may still be null. The listener
        // comes off before the base class tears down the engine side.
        if (mix != nullptr)
            mix->removeListener (counter.get());
        FakeRuntimeEngineTest::TearDown();
    }

    // A failing ASSERT leaves only this helper; the calling test carries on with the targets added
    // so far.
    void addTargets (const std::vector<TargetRow>& rows)
    {
        for (const auto& row : rows)
            ASSERT_NE (mixTimeline_addNewTempoTarget (handle, row.position, row.bpm, row.ramp), nullptr);
    }

    // Reads in index order without sorting, so a comparison also checks the order the timeline
    // keeps.
    std::vector<double> positions() const
    {
        std::vector<double> all;
        for (int64_t i = 0; i < mixTimeline_nrOfTempoTargets (handle); ++i)
            all.push_back (mixTempoTarget_positionInBeats (mixTimeline_tempoTarget (handle, i)));
        return all;
    }
};

TEST_F (TimelineInterfaceTests, ConversionsReadTheTempoMap)
{
    struct Case
    {
        const char* name;
        std::vector<TargetRow> targets;
        double beat;
        double expectedSecs;
        double expectedTempo;
    };
    // Without targets the tempo is 120, so 8 beats take 4 s. A single target holds for the whole
    // mix, even before its position: 32 * 60 / 128 = 15 s. A ramp averages the seconds per beat at
    // its two ends: 16 * (0.5 + 0.46875) / 2 = 7.75 s. A step already applies at its own beat: 16
    // beats at 120 take 8 s, and 4 more at 128 add 1.875 s.
    const std::vector<Case> cases {
        { "no targets", {}, 8.0, 4.0, 120.0 },
        { "one target, wherever it is", { { 16.0, 128.0, false } }, 32.0, 15.0, 128.0 },
        { "ramp end", { { 0.0, 120.0, false }, { 16.0, 128.0, true } }, 16.0, 7.75, 128.0 },
        { "inside a ramp", { { 0.0, 120.0, false }, { 16.0, 128.0, true } }, 8.0, 8.0 * (0.5 + 60.0 / 124.0) / 2.0, 124.0 },
        { "step", { { 0.0, 120.0, false }, { 16.0, 128.0, false } }, 16.0, 8.0, 128.0 },
        { "after a step", { { 0.0, 120.0, false }, { 16.0, 128.0, false } }, 20.0, 9.875, 128.0 },
    };

    for (const auto& c : cases)
    {
        // Empties the timeline between cases; the range is wide enough to cover each position used
        // here.
        mixTimeline_removeTempoTargetRange (handle, false, false, -1.0e9, 1.0e9);
        ASSERT_EQ (mixTimeline_nrOfTempoTargets (handle), 0) << c.name;
        addTargets (c.targets);

        EXPECT_NEAR (mixTimeline_elapsedSecsByBeat (handle, c.beat), c.expectedSecs, 1e-9) << c.name;
        EXPECT_NEAR (mixTimeline_tempoAtBeat (handle, c.beat), c.expectedTempo, 1e-9) << c.name;
    }

    mixTimeline_removeTempoTargetRange (handle, false, false, -1.0e9, 1.0e9);
    // The inverse conversion on an empty timeline: 4 s at 120 BPM are 8 beats.
    EXPECT_DOUBLE_EQ (mixTimeline_elapsedBeatsBySec (handle, 4.0), 8.0);
}

TEST_F (TimelineInterfaceTests, ChangingAPositionClampsBetweenTheNeighbours)
{
    struct Case
    {
        int64_t index;
        double requested;
        std::vector<double> expected;
    };
    // The middle target can go no further than its neighbours, so 40 becomes 32 and -5 becomes 0.
    // The first target stops at 0, and the last has no upper neighbour, so 100 stands.
    const std::vector<Case> cases {
        { 1, 40.0, { 0.0, 32.0, 32.0 } },
        { 1, -5.0, { 0.0, 0.0, 32.0 } },
        { 1, 20.0, { 0.0, 20.0, 32.0 } },
        { 0, -5.0, { 0.0, 16.0, 32.0 } },
        { 2, 100.0, { 0.0, 16.0, 100.0 } },
    };

    for (const auto& c : cases)
    {
        mixTimeline_removeTempoTargetRange (handle, false, false, -1.0e9, 1.0e9);
        addTargets ({ { 0.0, 120.0, false }, { 16.0, 124.0, false }, { 32.0, 128.0, false } });
        const auto before = timelineChanges;

        mixTimeline_changeTempoTargetPosition (handle, c.index, c.requested);

        EXPECT_EQ (positions(), c.expected) << c.index << " to " << c.requested;
        // One notification per call, even for the first target, which is asked to go to -5 and
        // stays at 0.
        EXPECT_EQ (timelineChanges, before + 1);
    }
}

TEST_F (TimelineInterfaceTests, ARampReplacesTheTargetsItCoversAndNotifiesOnce)
{
    addTargets ({ { 0.0, 120.0, false }, { 20.0, 140.0, false }, { 32.0, 100.0, false } });
    const auto before = timelineChanges;

    mixTimeline_addTempoRamp (handle, 32.0, 16.0, 128.0);

    EXPECT_EQ (timelineChanges, before + 1);
    // The target at 20 lies under the ramp and is gone. A new one at 16 pins the 120 that applied
    // there, and the ramp's end at 32 sits ahead of the old target at the same beat.
    EXPECT_EQ (positions(), (std::vector<double> { 0.0, 16.0, 32.0, 32.0 }));
    EXPECT_DOUBLE_EQ (mixTimeline_tempoAtBeat (handle, 16.0), 120.0);
    // Halfway from 120 to 128, which shows that the ramp's end comes first of the two targets at
    // 32.
    EXPECT_DOUBLE_EQ (mixTimeline_tempoAtBeat (handle, 24.0), 124.0);
    // Strictly after: the target at 16 itself, index 1, does not count.
    EXPECT_EQ (mixTimeline_indexOfNextTargetAfter (handle, 16.0), 2);
    // With nothing after beat 40 the answer is 0, which is also the index of the first target.
    EXPECT_EQ (mixTimeline_indexOfNextTargetAfter (handle, 40.0), 0);

    struct Within
    {
        double start, end;
        int64_t first, last;
    };
    // The start counts and the end does not: 16 to 32 finds only index 1, while 16 to 32.5 takes
    // in both targets at 32 and ends at 4, one past the last. An empty or reversed span gives 0 to
    // 0.
    for (const auto& w : { Within { 16.0, 32.0, 1, 2 }, Within { 16.0, 32.5, 1, 4 }, Within { 1.0, 15.0, 0, 0 },
                           Within { 32.0, 0.0, 0, 0 } })
    {
        const auto range = mixTimeline_indexRangeOfTempoTargetsWithin (handle, w.start, w.end);
        EXPECT_EQ (range.first, w.first) << w.start << ".." << w.end;
        EXPECT_EQ (range.end, w.last) << w.start << ".." << w.end;
    }
}

TEST_F (TimelineInterfaceTests, UnusableTemposAreRefusedAndChangeNothing)
{
    addTargets ({ { 0.0, 120.0, false } });
    const auto nan = std::numeric_limits<double>::quiet_NaN();

    for (const double bpm : { 0.0, -10.0, nan, std::numeric_limits<double>::infinity() })
    {
        // One reading covers the four ways in: adding, changing, ramping and pasting. None of them
        // may notify.
        const auto before = timelineChanges;
        EXPECT_EQ (mixTimeline_addNewTempoTarget (handle, 8.0, bpm, false), nullptr) << bpm;
        mixTimeline_changeTempoTargetTempo (handle, 0, bpm);
        mixTimeline_addTempoRamp (handle, 16.0, 8.0, bpm);

        auto* pasted = mixTempoTarget_fromStateXml (("<TempoTarget position=\"4\" tempo=\"" + juce::String (bpm) + "\"/>").toRawUTF8(), handle);
        // Parsing accepts the bad tempo; it is the timeline that refuses the target when it is
        // added.
        ASSERT_NE (pasted, nullptr);
        mixTimeline_addTempoTarget (handle, pasted);

        EXPECT_EQ (mixTimeline_nrOfTempoTargets (handle), 1) << bpm;
        EXPECT_DOUBLE_EQ (mixTempoTarget_bpm (mixTimeline_tempoTarget (handle, 0)), 120.0) << bpm;
        EXPECT_EQ (timelineChanges, before) << bpm;
    }
}

TEST_F (TimelineInterfaceTests, APastedTargetIsTheTimelinesOwnAndOneUndoRemovesIt)
{
    addTargets ({ { 0.0, 120.0, false }, { 16.0, 128.0, false } });
    auto* pasted = mixTempoTarget_fromStateXml ("<TempoTarget position=\"16\" tempo=\"100\" ramp=\"1\"/>", handle);
    const auto before = timelineChanges;

    // Puts the paste in a transaction of its own, so the undo below leaves the two earlier targets
    // alone.
    mix_beginNewTransaction (handle, "Paste tempo target");
    mixTimeline_addTempoTarget (handle, pasted);

    // After every target at or before its position, its own tree at the same index.
    ASSERT_EQ (mixTimeline_nrOfTempoTargets (handle), 3);
    // The timeline takes over the very object that was pasted, not a copy, so the caller must not
    // free it.
    EXPECT_EQ (mixTimeline_tempoTarget (handle, 2), pasted);
    // ValueTree equality compares the shared node and not its contents, so a copy with equal
    // properties would fail here.
    EXPECT_EQ (mix->timeline.getState().getChild (2), reinterpret_cast<mix::TempoTarget*> (pasted)->getState());
    // Two targets share beat 16 and the later one in order decides the tempo from there on: 100,
    // not 128.
    EXPECT_DOUBLE_EQ (mixTimeline_tempoAtBeat (handle, 20.0), 100.0);
    EXPECT_EQ (timelineChanges, before + 1);

    mix_undo (handle);
    EXPECT_EQ (positions(), (std::vector<double> { 0.0, 16.0 }));
    EXPECT_EQ (mix->timeline.getState().getNumChildren(), 2);
    EXPECT_DOUBLE_EQ (mixTimeline_tempoAtBeat (handle, 20.0), 128.0);

    mix_redo (handle);
    ASSERT_EQ (mixTimeline_nrOfTempoTargets (handle), 3);
    EXPECT_DOUBLE_EQ (mixTempoTarget_bpm (mixTimeline_tempoTarget (handle, 2)), 100.0);
    EXPECT_TRUE (mixTempoTarget_isRamp (mixTimeline_tempoTarget (handle, 2)));
}

TEST_F (TimelineInterfaceTests, AStoredZeroTempoIsLeftOutOfEveryConversion)
{
    // A damaged file: a first target of tempo 0 before the one usable target.
    addTargets ({ { 16.0, 60.0, false } });
    // Writing to the state directly gets round the tempo check of the C interface, as loading
    // stored data could.
    mix->timeline.getState().appendChild (juce::ValueTree::fromXml ("<TempoTarget position=\"0\" tempo=\"0\"/>"), nullptr);
    // The unusable target is still listed and counted; only the calculations pass over it.
    ASSERT_EQ (mixTimeline_nrOfTempoTargets (handle), 2);

    // An effect block makes the mix 32 beats long.
    mix->effectBlocks.getState().appendChild (juce::ValueTree::fromXml ("<Transition rangeOnMix=\"8,32\"/>"), nullptr);
    ASSERT_DOUBLE_EQ (mix->totalDurationInBeats().count(), 32.0);

    // Only the 60 BPM target counts: 32 beats take 32 s everywhere, not 8 s at 120 and 16 s at 60.
    EXPECT_DOUBLE_EQ (mixTimeline_elapsedSecsByBeat (handle, 32.0), 32.0);
    // Beat 8 lies before the usable target at 16, whose tempo also reaches back to the start.
    EXPECT_DOUBLE_EQ (mixTimeline_tempoAtBeat (handle, 8.0), 60.0);
    EXPECT_DOUBLE_EQ (mix_totalDurationInSecs (handle), mixTimeline_elapsedSecsByBeat (handle, 32.0));

    const auto range = mix_bpmMinMax (handle);
    // Counting the stored zero would pull the minimum down to 0.
    EXPECT_EQ (range.minimum, 60.0f);
    EXPECT_EQ (range.maximum, 60.0f);
}

TEST_F (TimelineInterfaceTests, APastedTargetRoundTripsAndJoinsInOrder)
{
    addTargets ({ { 0.0, 120.0, false }, { 32.0, 128.0, false } });
    // The caller owns this text; it is kept for the comparison below and then released with
    // free().
    auto* copied = mixTempoTarget_stateXml (mixTimeline_tempoTarget (handle, 1));
    ASSERT_NE (copied, nullptr);

    auto* pasted = mixTempoTarget_fromStateXml (copied, handle);
    // The target is still detached, so this changes only its own position; adding it afterwards
    // puts it in order.
    mixTempoTarget_setPositionInBeats (pasted, 16.0);
    mixTimeline_addTempoTarget (handle, pasted);
    EXPECT_EQ (positions(), (std::vector<double> { 0.0, 16.0, 32.0 }));

    // The copied target has moved from index 1 to 2 because the paste landed before it. Its text
    // must be unchanged.
    auto* again = mixTempoTarget_stateXml (mixTimeline_tempoTarget (handle, 2));
    EXPECT_STREQ (again, copied);
    std::free (const_cast<char*> (copied));
    std::free (const_cast<char*> (again));

    // Moving through the target's own setter re-sorts through the timeline.
    mixTempoTarget_setPositionInBeats (mixTimeline_tempoTarget (handle, 0), 40.0);
    EXPECT_EQ (positions(), (std::vector<double> { 16.0, 32.0, 40.0 }));

    const auto before = timelineChanges;
    // Moves the target from 40 to 8 and sorts it to the front, but unlike
    // mixTimeline_changeTempoTargetPosition this call, with false as its last argument, sends no
    // notification.
    mixTimeline_moveTempoTarget (handle, mixTimeline_tempoTarget (handle, 2), 8.0, false);
    EXPECT_EQ (positions(), (std::vector<double> { 8.0, 16.0, 32.0 }));
    EXPECT_EQ (timelineChanges, before);

    mixTimeline_removeTempoTarget (handle, mixTimeline_tempoTarget (handle, 1));
    EXPECT_EQ (positions(), (std::vector<double> { 8.0, 32.0 }));

    // The free call has to cope with whatever unparsable text yields, and with null.
    mixTempoTarget_free (mixTempoTarget_fromStateXml ("not xml", handle));
    mixTempoTarget_free (nullptr);
}
} // namespace
} // namespace kelvo::testing
