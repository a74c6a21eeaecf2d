/*
 * Drives the C functions of a mix with GoogleTest and checks the results both through those
 * functions and in the C++ model behind them. SetUp starts the engine over the fake runtime and
 * then builds a project mix, so each test begins with a mix of its own. A handle is the model
 * object's address under another type, which lets a test act on one side and look on the other.
 * Many tests loop over a table of cases: they bring the mix to a known state, attach a listener,
 * act, detach it and then compare. Objects made by the build and fromStateXml functions belong to
 * the caller until a mix takes them.
 */
#include "engine/capi/CallerOwnedObjects.h"
#include "engine/capi/kelvo_change_forwarders.h"
#include "engine/capi/kelvo_clip_transition.h"
#include "engine/capi/kelvo_mix.h"
#include "engine/capi/kelvo_mix_clip.h"
#include "engine/capi/kelvo_timeline.h"
#include "engine/capi/kelvo_value_records.h"
#include "engine/core/Log.h"
#include "engine/capi/tests/FakeRuntime.h"
#include "engine/capi/tests/ProjectMix.h"
#include "engine/testing/MixPlayerFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace kelvo;
using kelvo::testing::beatRange;
using kelvo::testing::takeText;

namespace
{
/** Records every mix notification by name, in arrival order. */
struct NotificationLog final : mix::Mix::Listener
{
    // Nothing is merged here, so a notification that is sent twice shows up as two entries.
    std::vector<std::string> calls;

    void mixIntervalsAddedOrRemoved (const mix::Mix&) override { calls.push_back ("intervals"); }
    void mixIntervalRangesChanged (const mix::Mix&) override { calls.push_back ("intervalRanges"); }
    void mixClipsAddedOrRemoved (const mix::Mix&) override { calls.push_back ("clips"); }
    void mixClipPlayRangesChanged (const mix::Mix&) override { calls.push_back ("playRanges"); }
    void mixTimelineChanged (const mix::Mix&) override { calls.push_back ("timeline"); }
};

/** A handle of any family, as the table of families below passes it around. */
template <typename Handle>
Handle as (void* object)
{
    // The tables below keep objects of several handle types behind void*, so this cast has to name
    // the type the object was made as; nothing checks it.
    return reinterpret_cast<Handle> (object);
}

/** The error lines written while it lives, without their prefix. */
struct ErrorLines
{
    std::vector<juce::String> lines;
    // Declared after lines, so the callback has a vector to write to for as long as the capture
    // lives. It also keeps this, so the struct has to stay where it was constructed.
    core::ScopedLogCapture capture { [this] (auto kind, const juce::String& line) {
        if (kind == core::ScopedLogCapture::Kind::error)
            lines.push_back (line);
    } };

    // Hands out the lines and leaves an empty vector behind, so each check sees just what was
    // logged since the check before it.
    std::vector<juce::String> take() { return std::exchange (lines, {}); }
};

/** The running engine over the fake UI runtime, and a project's mix of WAV-backed songs. */
class MixInterface : public kelvo::testing::FakeRuntimeEngineTest
{
public:
    // Optional because the project mix is built from engine(), which is asked for once the base
    // SetUp has run.
    std::optional<kelvo::testing::ProjectMix> fixture;
    std::shared_ptr<musical::AnnotatedAudioFile> song;

    void SetUp() override
    {
        // Has to come first: the next line passes the engine on to the project mix.
        FakeRuntimeEngineTest::SetUp();
        fixture.emplace (engine());
        song = fixture->makeSong();
    }

    // Looks the mix up on each call, so after fixture->startNewMix() both this and mix() give the
    // new one. A reference kept from before that call must not be used for the new mix.
    mix::Mix& model() { return *fixture->mix; }
    MixHandle mix() { return reinterpret_cast<MixHandle> (fixture->mix); }
    // This cast and the one in clipOf are each other's inverse and work on the bare address, so
    // comparing handles compares object identity.
    static MixClipHandle handle (mix::Clip& clip) { return reinterpret_cast<MixClipHandle> (&clip); }
    static mix::Clip& clipOf (MixClipHandle clip) { return *reinterpret_cast<mix::Clip*> (clip); }

    // Clips added this way play the song that SetUp made, so several of them still count as one
    // used song.
    mix::Clip& addClip (double start, double end, int lane = 0)
    {
        return fixture->addClip (*song, beatRange (start, end), lane);
    }

    /** A clip that the caller holds, made for `owner` from a copy of `model`'s tree on `lane`. */
    static MixClipHandle detachedCopy (const mix::Clip& model, mix::Mix& owner, int lane)
    {
        // The lane is changed on a copy of the tree, so the clip that serves as the pattern keeps
        // its own lane. The lane may be one the mix does not have, which is how the refusal cases
        // get their clips.
        auto node = model.getState().createCopy();
        node.setProperty ("lane", lane, nullptr);
        // The temporary string lives until the end of this statement, so the raw text pointer is
        // valid for the whole call.
        return mixClip_fromStateXml (node.toXmlString().toRawUTF8(), reinterpret_cast<MixHandle> (&owner));
    }

    /** An interval that the caller holds, made for `structure`. */
    static StructureIntervalHandle detachedInterval (mix::Structure& structure, double start, double end)
    {
        // Name and intensity are fixed because the callers care about the range and about which
        // structure the interval was made for.
        const auto node = mix::Interval::makeNewNode ("part", mix::Intensity { 2 }, beatRange (start, end));
        return structureInterval_fromStateXml (node.toXmlString().toRawUTF8(), reinterpret_cast<StructureHandle> (&structure));
    }

    // Unwraps beats into plain doubles, so that ranges can be compared with literals such as { 16,
    // 24 }.
    static juce::Range<double> rangeOf (MixClipHandle clip)
    {
        const auto range = clipOf (clip).rangeOnMix.get();
        return { range.getStart().count(), range.getEnd().count() };
    }

    // Walks the mix by index through the C functions, so the result also pins the order of the
    // clips and not just their ranges.
    std::vector<juce::Range<double>> clipRanges()
    {
        std::vector<juce::Range<double>> ranges;
        for (int64_t i = 0; i < mix_nrOfClips (mix()); ++i)
            ranges.push_back (rangeOf (mix_clip (mix(), i)));
        return ranges;
    }
};

// Pins the starting values that later tests build on: three lanes, a default transition length of
// 16 and lane 2 collapsed. Queries outside the existing items answer with null or false.
TEST_F (MixInterface, NewMixSettingsAndOutOfRangeQueries)
{
    EXPECT_EQ (mix_numLanes (mix()), 3);
    EXPECT_TRUE (mix_intervalsEnabled (mix()));
    EXPECT_TRUE (mix_deckPairEnabled (mix()));
    EXPECT_EQ (mix_defaultTransitionLength (mix()), 16);
    const auto* preset = mix_defaultTransitionPresetId (mix());
    EXPECT_STREQ (preset, "X%20Fade.mtp");
    // The returned text belongs to the caller, so each one that is read gets freed, also when a
    // test reads the same setting again.
    freeUtf8Pointer (preset);
    EXPECT_TRUE (mix_laneCollapsedState (mix(), 2));
    // The timeline handle is the mix handle itself. That is why the hand-over table further down
    // can pass a MixHandle to mixTimeline_addTempoTarget.
    EXPECT_EQ (mix_timeline (mix()), mix());
    EXPECT_DOUBLE_EQ (mix_totalDurationInBeats (mix()), 0.0);

    EXPECT_EQ (mix_clip (mix(), 0), nullptr);
    EXPECT_EQ (mix_clip (mix(), -1), nullptr);
    EXPECT_EQ (mix_effectBlock (mix(), 0), nullptr);
    EXPECT_EQ (mix_interval (mix(), 0), nullptr);
    // The record comes back by value, so an index without a song shows as a null song field inside
    // it.
    EXPECT_EQ (mix_usedSongInfo (mix(), 3).song, nullptr);
    EXPECT_FALSE (mix_laneSoloState (mix(), 4));
    mix_setLaneMuteState (mix(), 7, true); // no lane 7: nothing is written
    EXPECT_FALSE (model().state.hasProperty ("lane7mute"));
}

// Four settings are changed in one transaction, so a single undo has to bring them all back.
TEST_F (MixInterface, SettersAreUndoableAndNullTextIsEmpty)
{
    mix_beginNewTransaction (mix(), "Settings");
    mix_setDefaultTransitionLength (mix(), 32);
    // Null text is stored as an empty string and does not fall back to the default preset.
    mix_setDefaultTransitionPresetId (mix(), nullptr);
    mix_setIntervalsEnabled (mix(), false);
    mix_setDeckPairEnabled (mix(), false);
    EXPECT_EQ (mix_defaultTransitionLength (mix()), 32);
    EXPECT_FALSE (mix_intervalsEnabled (mix()));
    EXPECT_FALSE (mix_deckPairEnabled (mix()));
    const auto* preset = mix_defaultTransitionPresetId (mix());
    EXPECT_STREQ (preset, "");
    freeUtf8Pointer (preset);

    ASSERT_TRUE (mix_canUndo (mix()));
    EXPECT_EQ (model().undoContext.undoManager.getUndoDescription(), "Settings");
    mix_undo (mix());
    EXPECT_EQ (mix_defaultTransitionLength (mix()), 16);
    preset = mix_defaultTransitionPresetId (mix());
    EXPECT_STREQ (preset, "X%20Fade.mtp");
    freeUtf8Pointer (preset);
    EXPECT_TRUE (mix_intervalsEnabled (mix()));
    EXPECT_TRUE (mix_deckPairEnabled (mix()));
    // One undo uses up the whole history, so building the mix in SetUp must leave nothing there
    // that can be undone.
    EXPECT_FALSE (mix_canUndo (mix()));
    EXPECT_TRUE (mix_canRedo (mix()));
}

// A new mix has three lanes: the first call makes it four, the second finds the limit reached and
// does nothing.
TEST_F (MixInterface, AddNewLaneStopsAtFour)
{
    mix_addNewLane (mix());
    EXPECT_EQ (mix_numLanes (mix()), 4);
    mix_addNewLane (mix());
    EXPECT_EQ (mix_numLanes (mix()), 4);
}

// Removing lane 1 takes its clip and its block away and moves what was on lane 2 down to lane 1,
// flags included, while lane 0 stays as it is.
TEST_F (MixInterface, RemovingLaneOneOfThreeShiftsClipsBlocksAndFlags)
{
    auto& onLane0 = addClip (0, 8, 0);
    addClip (8, 16, 1);
    auto& onLane2 = addClip (16, 24, 2);
    ASSERT_NE (fixture->addTransition (beatRange (4, 6), 1), nullptr);
    auto* blockOnLane2 = fixture->addTransition (beatRange (8, 10), 2);
    ASSERT_NE (blockOnLane2, nullptr);
    mix_setLaneMuteState (mix(), 2, true);
    mix_setLaneSoloState (mix(), 2, true, false);
    // Lanes 1 and 2 get opposite collapsed states, so a flag that stayed behind with its lane
    // number would show as false below.
    mix_setLaneCollapsedState (mix(), 1, false);
    mix_setLaneCollapsedState (mix(), 2, true);

    mix_removeLane (mix(), 1);

    EXPECT_EQ (mix_numLanes (mix()), 2);
    ASSERT_EQ (mix_nrOfClips (mix()), 2);
    EXPECT_EQ (mix_clip (mix(), 0), handle (onLane0));
    EXPECT_EQ (mix_clip (mix(), 1), handle (onLane2));
    EXPECT_EQ (onLane0.lane.get(), 0);
    EXPECT_EQ (onLane2.lane.get(), 1);
    ASSERT_EQ (mix_nrOfEffectBlocks (mix()), 1);
    EXPECT_EQ (model().effectBlocks.getBlock (0).getLane(), 1);
    // The remaining clips play the same song as the removed one, so the song is still in use and
    // is listed once.
    EXPECT_EQ (mix_nrOfUsedSongs (mix()), 1);

    // Lane 2's clip keeps what it had: muted, soloed, collapsed, now as lane 1.
    EXPECT_TRUE (mix_laneMuteState (mix(), 1));
    EXPECT_TRUE (mix_laneSoloState (mix(), 1));
    EXPECT_TRUE (mix_laneCollapsedState (mix(), 1));
    // Lane 2 was muted, soloed and collapsed before the removal. Now that it is out of use,
    // nothing of that may stay behind under its number.
    for (auto flag : { mix_laneMuteState, mix_laneSoloState, mix_laneCollapsedState })
        EXPECT_FALSE (flag (mix(), 2));
    EXPECT_TRUE (model().anyLaneSoloed.load());
}

// The flags move between lanes when a lane is removed, so undo has to restore the values of each
// lane and not just the lane count.
TEST_F (MixInterface, UndoingALaneRemovalPutsEveryLaneFlagBack)
{
    addClip (0, 8, 0);
    addClip (8, 16, 1);
    addClip (16, 24, 2);
    mix_setLaneCollapsedState (mix(), 0, false);
    mix_setLaneCollapsedState (mix(), 1, false);
    mix_setLaneCollapsedState (mix(), 2, true);
    mix_setLaneMuteState (mix(), 1, true);
    // Reads one kind of flag for lanes 0 to 2, also while just two lanes are in use. The result
    // can then be compared as a whole before and after.
    const auto flags = [this] (bool (*flag) (MixHandle, int64_t)) {
        std::vector<bool> values;
        for (int64_t lane = 0; lane < 3; ++lane)
            values.push_back (flag (mix(), lane));
        return values;
    };
    const auto collapsedBefore = flags (mix_laneCollapsedState);
    const auto mutedBefore = flags (mix_laneMuteState);

    // Starts a new transaction after the preparation, so the undo below takes back the removal and
    // keeps the clips and flags set above.
    mix_beginNewTransaction (mix(), "Remove lane");
    mix_removeLane (mix(), 1);
    // Before the removal the states are false, false, true. Lane 0 keeps false, lane 1 takes over
    // lane 2's true, and the unused lane 2 reads false.
    EXPECT_EQ (flags (mix_laneCollapsedState), (std::vector<bool> { false, true, false }));

    mix_undo (mix());
    EXPECT_EQ (mix_numLanes (mix()), 3);
    EXPECT_EQ (flags (mix_laneCollapsedState), collapsedBefore);
    EXPECT_EQ (flags (mix_laneMuteState), mutedBefore);
    ASSERT_EQ (mix_nrOfClips (mix()), 3);
    // The clips were added with rising starts on rising lanes, so clip i has to be back on lane i.
    for (int64_t i = 0; i < 3; ++i)
        EXPECT_EQ (clipOf (mix_clip (mix(), i)).lane.get(), i);

    mix_redo (mix());
    EXPECT_EQ (flags (mix_laneCollapsedState), (std::vector<bool> { false, true, false }));
}

// The solo flag has to go away with its lane. If anyLaneSoloed stayed set, the mix would count as
// soloed with no soloed lane left in it.
TEST_F (MixInterface, RemovedSoloedLastLaneSilencesNothing)
{
    addClip (0, 8, 0);
    addClip (0, 8, 2);
    mix_setLaneSoloState (mix(), 2, true, false);
    ASSERT_TRUE (model().anyLaneSoloed.load());

    mix_removeLane (mix(), 2);

    EXPECT_EQ (mix_numLanes (mix()), 2);
    EXPECT_FALSE (mix_laneSoloState (mix(), 2));
    EXPECT_FALSE (model().anyLaneSoloed.load());
    EXPECT_EQ (mix_nrOfClips (mix()), 1);
}

// Lanes 0 to 2 are in use. The clip sits on lane 2 so that a number past the end, if it were
// clamped to the last lane, would be noticed by the missing clip.
TEST_F (MixInterface, RemoveLaneOutsideTheLanesInUseChangesNothing)
{
    addClip (0, 8, 2);
    for (int64_t lane : { -1, 3, 7 })
        mix_removeLane (mix(), lane);
    EXPECT_EQ (mix_numLanes (mix()), 3);
    EXPECT_EQ (mix_nrOfClips (mix()), 1);
}

// The exclusive flag matters when a lane is soloed: it clears the other solos. When a lane is
// unsoloed it has no effect, so with lanes 0 and 2 soloed, unsoloing 2 leaves 0 on.
TEST_F (MixInterface, SoloStatesAsTable)
{
    struct Case
    {
        const char* name;
        std::vector<int> soloedBefore;
        int64_t lane;
        bool solo, exclusive;
        // Indexed by lane and four long, the highest lane count a mix reaches, although this mix
        // has three lanes in use.
        std::array<bool, 4> after;
        bool anySoloed;
    };
    const std::vector<Case> cases {
        { "exclusive leaves only its lane", { 0, 1 }, 2, true, true, { false, false, true, false }, true },
        { "exclusive on a soloed lane", { 1, 2 }, 2, true, true, { false, false, true, false }, true },
        { "plain solo adds a lane", { 0 }, 2, true, false, { true, false, true, false }, true },
        { "unsolo the last soloed lane", { 2 }, 2, false, false, { false, false, false, false }, false },
        { "unsolo with exclusive is plain", { 0, 2 }, 2, false, true, { true, false, false, false }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The cases share one mix, so the solos of the previous case are cleared first. This
        // happens before the listener is attached and stays out of the log.
        for (int64_t lane = 0; lane < 4; ++lane)
            mix_setLaneSoloState (mix(), lane, false, false);
        for (auto lane : c.soloedBefore)
            mix_setLaneSoloState (mix(), lane, true, false);

        NotificationLog log;
        model().addListener (&log);
        mix_setLaneSoloState (mix(), c.lane, c.solo, c.exclusive);
        // The log is a local of this loop turn, so it is detached before it goes out of scope.
        model().removeListener (&log);

        for (int64_t lane = 0; lane < 4; ++lane)
            EXPECT_EQ (mix_laneSoloState (mix(), lane), c.after[static_cast<size_t> (lane)]) << "lane " << lane;
        EXPECT_EQ (model().anyLaneSoloed.load(), c.anySoloed);
        // Checked apart from the loop below, which would also pass on an empty log. The number of
        // notifications is left open, their kind is not.
        EXPECT_FALSE (log.calls.empty());
        for (const auto& call : log.calls)
            EXPECT_EQ (call, "playRanges");
    }
}

// mix_addClip takes the clip over in both outcomes: an accepted one lives on in the mix, a refused
// one is destroyed, so the test frees neither.
TEST_F (MixInterface, AddClipTakesOwnershipAndDestroysARefusedOne)
{
    auto& model1 = addClip (0, 8, 0);
    kelvo::testing::MixPlayerFixture other;

    struct Case
    {
        const char* name;
        // The mix the clip is made for, which in one case is not the mix it is added to.
        mix::Mix* owner;
        int lane;
        bool accepted;
    };
    // The mix has lanes 0 to 2, so lane 3 is the first one outside and lane 2 the last that is
    // accepted.
    const std::vector<Case> cases {
        { "lane numLanes", &model(), 3, false },
        { "negative lane", &model(), -1, false },
        { "made for another mix", other.mix.get(), 0, false },
        { "last lane in use", &model(), 2, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Read anew for each case, since an accepted clip stays in the mix for the cases after it.
        const auto before = mix_nrOfClips (mix());
        NotificationLog log;
        model().addListener (&log);
        auto* clip = detachedCopy (model1, *c.owner, c.lane);
        mix_addClip (mix(), clip);
        model().removeListener (&log);

        // After a refusal the clip is gone, so from here on its handle must not be used to read
        // the clip.
        EXPECT_EQ (mix_nrOfClips (mix()), before + (c.accepted ? 1 : 0));
        EXPECT_EQ (mix_containsClip (mix(), clip), c.accepted);
        EXPECT_EQ (log.calls.size(), c.accepted ? 1u : 0u);
    }
    // The clip made for the other mix must not end up there either when it is refused here.
    EXPECT_EQ (other.mix->clipSequence.size(), 0u);
    EXPECT_EQ (mix_nrOfUsedSongs (mix()), 1);
}

// Making an object from the wrong text still gives a handle; the kind of its state is checked at
// the hand-over. A refusal there writes one error line and leaves state, undo history and
// listeners untouched.
TEST_F (MixInterface, AnObjectWhoseStateIsOfAnotherKindIsRefusedWithItsLine)
{
    addClip (0, 8);
    mix_addNewInterval (mix(), TimeSpan { 0.0, 16.0 }, "Intro", 2);
    // The full state text and the number of undo actions are kept, so even a change that leaves
    // the counts as they were would be found.
    const auto stateBefore = model().state.toXmlString();
    const auto undoBefore = model().undoContext.undoManager.getNumActionsInCurrentTransaction();

    struct Case
    {
        const char* text;
        std::function<void*()> make;
        std::function<void (void*)> handOver;
        std::function<int64_t()> count;
        const char* line;
    };
    // Returns a function that makes the clip later, inside the loop. The object then comes into
    // being while the case's error capture and listener are in place.
    const auto clipFrom = [this] (const char* text) { return [this, text]() -> void* { return mixClip_fromStateXml (text, mix()); }; };
    const auto intervalFrom = [this] (const char* text) {
        return [this, text]() -> void* { return structureInterval_fromStateXml (text, mix_structure (mix())); };
    };
    const auto addClipTo = [this] (void* o) { mix_addClip (mix(), as<MixClipHandle> (o)); };
    const auto addIntervalTo = [this] (void* o) { mix_addInterval (mix(), as<StructureIntervalHandle> (o)); };
    const auto clips = [this] { return mix_nrOfClips (mix()); };
    const auto intervals = [this] { return mix_numIntervals (mix()); };
    const Case cases[] = {
        { "clip from not xml", clipFrom ("not xml"), addClipTo, clips, "Refused to add clip: its state is not a mix clip" },
        { "clip from a transition", clipFrom ("<Transition lane=\"0\" rangeOnMix=\"8,16\"/>"), addClipTo, clips,
          "Refused to add clip: its state is not a mix clip" },
        { "interval from a transition", intervalFrom ("<Transition lane=\"0\" rangeOnMix=\"8,16\"/>"), addIntervalTo,
          intervals, "Refused to add interval: its state is not an interval" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        ErrorLines errors;
        NotificationLog log;
        model().addListener (&log);
        auto* object = c.make();
        ASSERT_NE (object, nullptr);

        c.handOver (object);
        model().removeListener (&log);

        EXPECT_EQ (errors.take(), std::vector<juce::String> { c.line });
        EXPECT_FALSE (capi::CallerOwnedObjects::holds (object)) << "taken and destroyed";
        // One clip and one interval were added at the start, so the expected count is 1 for both
        // kinds.
        EXPECT_EQ (c.count(), 1);
        EXPECT_EQ (model().state.toXmlString(), stateBefore);
        EXPECT_EQ (model().undoContext.undoManager.getNumActionsInCurrentTransaction(), undoBefore);
        EXPECT_TRUE (log.calls.empty());
    }
}

// Runs the same hand-over steps for four kinds of object. A refusal over a null mix or a null
// object leaves the object with the caller; after a successful hand-over the mix owns it, and
// adding it again or freeing it has no effect.
TEST_F (MixInterface, HandOversRefuseNullsAndWhatTheCallerDoesNotHold)
{
    auto& model1 = addClip (0, 8, 0);

    struct Family
    {
        // Also part of the expected error text: for a clip transition handed over as null it gives
        // "Refused to add clip transition: no clip transition".
        const char* noun;
        std::function<void*()> make;
        std::function<void (MixHandle, void*)> handOver;
        std::function<int64_t()> count;
        std::function<std::string (void*)> stateXml;
        std::function<void (void*)> free;
    };
    // The mix is a parameter of each hand-over function because the loop also calls them with a
    // null mix.
    const Family families[] = {
        { "clip", [&]() -> void* { return detachedCopy (model1, model(), 1); },
          [] (MixHandle m, void* o) { mix_addClip (m, as<MixClipHandle> (o)); }, [this] { return mix_nrOfClips (mix()); },
          [] (void* o) { return takeText (mixClip_stateXml (as<MixClipHandle> (o))); },
          [] (void* o) { mixClip_free (as<MixClipHandle> (o)); } },
        { "clip transition", [this]() -> void* { return mixClipTransition_build (1, 0, mix(), 8.0, 12.0); },
          [] (MixHandle m, void* o) { mix_addEffectBlock (m, as<MixClipTransitionHandle> (o)); },
          [this] { return mix_nrOfEffectBlocks (mix()); },
          [] (void* o) { return takeText (mixClipTransition_stateXml (as<MixClipTransitionHandle> (o))); },
          [] (void* o) { mixClipTransition_free (as<MixClipTransitionHandle> (o)); } },
        { "interval", [this]() -> void* { return detachedInterval (model().structure, 32.0, 40.0); },
          [] (MixHandle m, void* o) { mix_addInterval (m, as<StructureIntervalHandle> (o)); },
          [this] { return mix_numIntervals (mix()); },
          [] (void* o) { return takeText (structureInterval_stateXml (as<StructureIntervalHandle> (o))); },
          [] (void* o) { structureInterval_free (as<StructureIntervalHandle> (o)); } },
        { "tempo target",
          [this]() -> void* { return mixTempoTarget_fromStateXml ("<TempoTarget position=\"4\" tempo=\"100\"/>", mix()); },
          [] (MixHandle m, void* o) { mixTimeline_addTempoTarget (m, as<TempoTargetHandle> (o)); },
          [this] { return mixTimeline_nrOfTempoTargets (mix()); },
          [] (void* o) { return takeText (mixTempoTarget_stateXml (as<TempoTargetHandle> (o))); },
          [] (void* o) { mixTempoTarget_free (as<TempoTargetHandle> (o)); } },
    };

    for (const auto& family : families)
    {
        SCOPED_TRACE (family.noun);
        const juce::String refused = juce::String ("Refused to add ") + family.noun + ": ";
        ErrorLines errors;
        auto* object = family.make();
        ASSERT_NE (object, nullptr);
        // Taken after the object was made, so the later increase by one comes from the hand-over.
        const auto before = family.count();

        // Nothing to hand over to, or nothing handed over: the caller keeps what it had.
        family.handOver (nullptr, object);
        EXPECT_EQ (errors.take(), std::vector<juce::String> { refused + "no mix" });
        EXPECT_TRUE (capi::CallerOwnedObjects::holds (object));
        family.handOver (mix(), nullptr);
        EXPECT_EQ (errors.take(), std::vector<juce::String> { refused + "no " + family.noun });
        EXPECT_EQ (family.count(), before);

        family.handOver (mix(), object);
        EXPECT_TRUE (errors.take().empty());
        ASSERT_EQ (family.count(), before + 1);
        // Taken once the mix holds the object, so the comparison at the end shows that the second
        // hand-over and the free left it unchanged.
        const auto xml = family.stateXml (object);

        // A second hand-over, and a free, of what the mix holds now change nothing.
        family.handOver (mix(), object);
        EXPECT_EQ (errors.take(), std::vector<juce::String> { refused + "a mix holds it already, or it is not the caller's" });
        family.free (object);
        EXPECT_EQ (family.count(), before + 1);
        EXPECT_EQ (family.stateXml (object), xml) << "still the mix's, alive";
    }
}

// Positions and index ranges are half-open: beat 8 belongs to the clip that starts there, and beat
// 24, the end of the last clip, belongs to none.
TEST_F (MixInterface, ClipQueriesAndRemoval)
{
    auto& a = addClip (0, 8);
    auto& b = addClip (8, 16);
    auto& c = addClip (16, 24);

    EXPECT_EQ (mix_indexOfClip (mix(), handle (b)), 1);
    EXPECT_EQ (mix_indexOfClipAtPosition (mix(), 8.0), 1);
    EXPECT_EQ (mix_indexOfClipAtPosition (mix(), 24.0), -1);

    struct Case
    {
        double start, end;
        // Named with an underscore because the struct already has a member called end. It is one
        // past the last index found.
        int64_t first, end_;
    };
    // An empty query finds the clip around it, as 7.5 does, but nothing on the border at 8.
    // Reversed bounds act like an empty query at their start, so 20 to 4 finds just clip 2, which
    // covers 16 to 24. No match gives 0, 0.
    for (const auto& r : std::vector<Case> { { 8, 8, 0, 0 }, { 7.5, 7.5, 0, 1 }, { 4, 20, 0, 3 }, { 20, 4, 2, 3 }, { 30, 40, 0, 0 } })
    {
        const auto range = mix_indexRangeOfClipsWithin (mix(), r.start, r.end);
        EXPECT_EQ (range.first, r.first) << r.start << ", " << r.end;
        EXPECT_EQ (range.end, r.end_) << r.start << ", " << r.end;
    }

    // With both flags set, the clips after the removed one close the gap: 8 to 16 and 16 to 24
    // each move up by the 8 beats of clip a.
    mix_removeClip (mix(), handle (a), true, true);
    EXPECT_EQ (clipRanges(), (std::vector<juce::Range<double>> { { 0, 8 }, { 8, 16 } }));
    EXPECT_EQ (mix_clip (mix(), 1), handle (c));
    EXPECT_DOUBLE_EQ (mix_totalDurationInBeats (mix()), 16.0);
}

// Split positions count in beats from the clip's start and not from the start of the mix. For the
// clip at 16 to 24, splitting at 4 cuts at beat 20, and the range 2 to 6 gives the pieces 16 to
// 18, 18 to 22 and 22 to 24.
TEST_F (MixInterface, SplitAndSplitRangeAsTable)
{
    struct Case
    {
        const char* name;
        bool range;
        double a, b;
        std::vector<juce::Range<double>> clipsAfter; // in mix order
        juce::Range<double> returned;                // of the returned clip; empty: none returned
        // True when the range covers the whole clip: nothing is cut and the same clip comes back.
        // In the other range cases the returned piece is a different object, even if it begins
        // where the clip began.
        bool returnsTheClip;
    };
    // A plain split at either end or beyond it does nothing. A range is clamped to the clip, so -2
    // to 12 acts as 0 to 8, and a reversed range becomes an empty piece at its start.
    const std::vector<Case> cases {
        { "split at 4", false, 4, 0, { { 16, 20 }, { 20, 24 } }, {}, false },
        { "split at 0", false, 0, 0, { { 16, 24 } }, {}, false },
        { "split at the length", false, 8, 0, { { 16, 24 } }, {}, false },
        { "split past the end", false, 9, 0, { { 16, 24 } }, {}, false },
        { "range (0, len)", true, 0, 8, { { 16, 24 } }, { 16, 24 }, true },
        { "range (2, 6)", true, 2, 6, { { 16, 18 }, { 18, 22 }, { 22, 24 } }, { 18, 22 }, false },
        { "range (0, 3)", true, 0, 3, { { 16, 19 }, { 19, 24 } }, { 16, 19 }, false },
        { "range (5, len)", true, 5, 8, { { 16, 21 }, { 21, 24 } }, { 21, 24 }, false },
        { "range clamped (-2, 12)", true, -2, 12, { { 16, 24 } }, { 16, 24 }, true },
        { "range (6, 2) is empty at 6", true, 6, 2, { { 16, 22 }, { 22, 24 }, { 22, 22 } }, { 22, 22 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Empties the mix of the pieces of the previous case. The count is read once and the first
        // clip removed each time, so no index goes stale as the list shrinks.
        for (auto n = mix_nrOfClips (mix()); n > 0; --n)
            mix_removeClip (mix(), mix_clip (mix(), 0), false, false);
        auto& clip = addClip (16, 24);

        NotificationLog log;
        model().addListener (&log);
        MixClipHandle returned = nullptr;
        if (c.range)
            returned = mix_splitClipRange (mix(), handle (clip), c.a, c.b);
        else
            mix_splitClip (mix(), handle (clip), c.a);
        model().removeListener (&log);

        EXPECT_EQ (clipRanges(), c.clipsAfter);
        if (c.range)
        {
            ASSERT_NE (returned, nullptr);
            EXPECT_EQ (rangeOf (returned), c.returned);
            EXPECT_EQ (returned == handle (clip), c.returnsTheClip);
        }
        // Cutting out a middle range changes several clips, yet listeners hear of it at most once.
        // A split that changes nothing may send none.
        EXPECT_LE (std::count (log.calls.begin(), log.calls.end(), "clips"), 1);

        // Each piece plays the song's seconds of its beats (120 BPM, clip from 0 s at beat 16).
        for (int64_t i = 0; i < mix_nrOfClips (mix()); ++i)
        {
            const auto& piece = clipOf (mix_clip (mix(), i));
            const auto* audioClip = piece.getAudioClip();
            ASSERT_NE (audioClip, nullptr);
            const auto bounds = audioClip->getBounds();
            const auto range = piece.rangeOnMix.get();
            // At 120 BPM a second holds two beats, so the piece from 18 to 22 has to play the song
            // from second 1 to second 3.
            EXPECT_NEAR (bounds.getStart(), (range.getStart().count() - 16.0) / 2.0, 1.0e-9);
            EXPECT_NEAR (bounds.getEnd(), (range.getEnd().count() - 16.0) / 2.0, 1.0e-9);
        }
    }
}

// Position 4 and the range 2 to 6 lie well inside the foreign clip, so its belonging to another
// mix is what stops the split. Both mixes are checked for changes.
TEST_F (MixInterface, SplitOfAClipOfAnotherMixChangesNothing)
{
    kelvo::testing::MixPlayerFixture other;
    auto otherSong = other.makeSong();
    auto& foreign = other.addClip (*otherSong, beatRange (0, 8));
    addClip (0, 8);

    mix_splitClip (mix(), handle (foreign), 4);
    EXPECT_EQ (mix_splitClipRange (mix(), handle (foreign), 2, 6), nullptr);
    EXPECT_EQ (mix_nrOfClips (mix()), 1);
    EXPECT_EQ (other.mix->clipSequence.size(), 1u);
}

// Covers adding and removing of blocks and intervals, including a block the mix does not accept
// and an interval made for another mix's structure.
TEST_F (MixInterface, EffectBlocksAndIntervals)
{
    auto* block = fixture->addTransition (beatRange (0, 4), 0);
    ASSERT_NE (block, nullptr);
    EXPECT_EQ (mix_effectBlock (mix(), 0), reinterpret_cast<MixClipTransitionHandle> (block));

    // This block is refused, so the count stays at the one block added through the fixture.
    mix_addEffectBlock (mix(), mixClipTransition_build (3, 0, mix(), 4.0, 8.0));
    EXPECT_EQ (mix_nrOfEffectBlocks (mix()), 1);
    mix_removeEffectBlock (mix(), reinterpret_cast<MixClipTransitionHandle> (block));
    EXPECT_EQ (mix_nrOfEffectBlocks (mix()), 0);

    EXPECT_EQ (mix_structure (mix()), reinterpret_cast<StructureHandle> (&model().structure));
    // The later interval is added first. That index 1 gives the span from 8 to 16 below shows that
    // the structure orders them by start.
    mix_addInterval (mix(), detachedInterval (model().structure, 8, 16));
    mix_addInterval (mix(), detachedInterval (model().structure, 0, 8));
    kelvo::testing::MixPlayerFixture other;
    // Made for the structure of another mix, so it is refused and the count stays at two. The last
    // line of the test checks that it did not land in the other mix either.
    mix_addInterval (mix(), detachedInterval (other.mix->structure, 16, 24));
    ASSERT_EQ (mix_numIntervals (mix()), 2);

    const auto span = mix_intervalSpanInBeats (mix(), mix_interval (mix(), 1));
    EXPECT_DOUBLE_EQ (span.start, 8.0);
    EXPECT_DOUBLE_EQ (span.length, 8.0);
    // Beats 9 to 10 lie inside the interval at index 1, so the half-open result is 1 to 2.
    const auto within = mix_indexRangeOfIntervalsWithin (mix(), 9, 10);
    EXPECT_EQ (within.first, 1);
    EXPECT_EQ (within.end, 2);

    mix_removeInterval (mix(), mix_interval (mix(), 0), false);
    EXPECT_EQ (mix_numIntervals (mix()), 1);
    EXPECT_EQ (other.mix->structure.getNumIntervals(), 0u);
}

// Each case starts from intervals at 0 to 8, 8 to 16 and 16 to 24 and makes one edit. Moving an
// edge trims or removes neighbours, moving a whole interval leaves overlaps alone, and changing a
// length shifts the later intervals.
TEST_F (MixInterface, IntervalSpanEditsAsTable)
{
    using Ranges = std::vector<juce::Range<double>>;
    struct Case
    {
        const char* name;
        // The four edit functions share this signature, so value means a position for the span
        // edits and a number of beats for the length edits.
        void (*edit) (MixHandle, StructureIntervalHandle, double);
        int64_t interval;
        double value;
        Ranges after; // sorted by start
    };
    // In the second case the last interval's start goes from 16 to 4: the middle one is covered
    // and removed, and the first is cut to end at 4. In the fifth the first interval keeps its
    // length of 8 and lies at 12 to 20, across both others. A length of -5 counts as 0, so the
    // later two move up by 8.
    const std::vector<Case> cases {
        { "end into the next trims it", mix_changeIntervalSpanEnd, 0, 12, { { 0, 12 }, { 12, 16 }, { 16, 24 } } },
        { "start over two removes the covered one", mix_changeIntervalSpanStart, 2, 4, { { 0, 4 }, { 4, 24 } } },
        { "start past the end is empty there", mix_changeIntervalSpanStart, 0, 30, { { 8, 16 }, { 16, 24 }, { 30, 30 } } },
        { "the last end may grow", mix_changeIntervalSpanEnd, 2, 30, { { 0, 8 }, { 8, 16 }, { 16, 30 } } },
        { "a move keeps the overlap", mix_moveIntervalSpan, 0, 12, { { 8, 16 }, { 12, 20 }, { 16, 24 } } },
        { "a shorter length moves the later ones", mix_changeIntervalLengthInBeats, 0, 4, { { 0, 4 }, { 4, 12 }, { 12, 20 } } },
        { "a negative length counts as 0", mix_changeIntervalLengthInBeats, 0, -5, { { 0, 0 }, { 0, 8 }, { 8, 16 } } },
        { "the last one's length moves nothing", mix_changeIntervalLengthInBeats, 2, 40, { { 0, 8 }, { 8, 16 }, { 16, 56 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // An edit can reach the neighbours too, so each case gets a new mix. The handles are then
        // fetched again through mix().
        fixture->startNewMix();
        for (double start : { 0.0, 8.0, 16.0 })
            mix_addNewInterval (mix(), timeSpan_create (start, 8.0), "Part", 3);
        ASSERT_EQ (mix_numIntervals (mix()), 3);

        c.edit (mix(), mix_interval (mix(), c.interval), c.value);

        Ranges ranges;
        for (int64_t i = 0; i < mix_numIntervals (mix()); ++i)
        {
            const auto span = mix_intervalSpanInBeats (mix(), mix_interval (mix(), i));
            ranges.push_back ({ span.start, span.start + span.length });
        }
        // The order inside the structure after an edit is not what is tested, so the ranges are
        // sorted first. The end breaks ties, as with 0 to 0 and 0 to 8 in the negative length
        // case.
        std::sort (ranges.begin(), ranges.end(), [] (auto x, auto y) {
            return x.getStart() != y.getStart() ? x.getStart() < y.getStart() : x.getEnd() < y.getEnd();
        });
        EXPECT_EQ (ranges, c.after);
    }
}

TEST_F (MixInterface, NewIntervalAndEditsOfAForeignInterval)
{
    // The second number is a length. A negative one gives an empty interval that is still added.
    mix_addNewInterval (mix(), timeSpan_create (8.0, -4.0), "Caf\xc3\xa9", 4);
    ASSERT_EQ (mix_numIntervals (mix()), 1);
    const auto& interval = model().structure.getInterval (0);
    // The name has a character outside ASCII, so both sides have to be read as UTF-8; a plain
    // juce::String made from the bytes would not match.
    EXPECT_EQ (interval.name.get(), juce::String::fromUTF8 ("Caf\xc3\xa9"));
    EXPECT_EQ (interval.intensity.get(), mix::Intensity { 4 });
    EXPECT_EQ (mix_intervalSpanInBeats (mix(), mix_interval (mix(), 0)).length, 0.0);

    kelvo::testing::MixPlayerFixture other;
    auto* foreign = reinterpret_cast<MixHandle> (other.mix.get());
    // A null name is allowed here: the interval is created all the same, as the count at the end
    // confirms.
    mix_addNewInterval (foreign, timeSpan_create (0.0, 8.0), nullptr, 2);
    auto* foreignInterval = mix_interval (foreign, 0);
    // These calls pass this mix together with an interval of the other one. None may take effect,
    // so the interval keeps its 8 beats and its place.
    mix_changeIntervalSpanEnd (mix(), foreignInterval, 2.0);
    mix_changeIntervalLengthInBeats (mix(), foreignInterval, 2.0);
    mix_removeInterval (mix(), foreignInterval, true);
    EXPECT_EQ (mix_intervalSpanInBeats (foreign, foreignInterval).length, 8.0);
    EXPECT_EQ (mix_numIntervals (foreign), 1);
}

// An empty mix reports 120 as both lowest and highest tempo. After that the test mixes two usable
// tempo targets with one of tempo 0, which has to be left out of the range and of the conversion
// to seconds.
TEST_F (MixInterface, TempoRangeAndDurationsReadUsableTempos)
{
    auto range = mix_bpmMinMax (mix());
    EXPECT_EQ (range.minimum, 120.0f);
    EXPECT_EQ (range.maximum, 120.0f);
    EXPECT_DOUBLE_EQ (mix_totalDurationInSecs (mix()), 0.0);

    addClip (0, 32);
    mix_addNewInterval (mix(), timeSpan_create (16.0, 24.0), "Outro", 1);
    model().timeline.addTempoTarget (units::Beats { 0.0 }, units::Tempo { 120.0 }, false);
    model().timeline.addTempoTarget (units::Beats { 16.0 }, units::Tempo { 60.0 }, false);
    // As a stored project may hold it: a target without a usable tempo.
    juce::ValueTree stored { "TempoTarget" };
    stored.setProperty ("position", 36.0, nullptr);
    stored.setProperty ("tempo", 0.0, nullptr);
    // Appended straight to the state tree, past addTempoTarget. The timeline still counts it, as
    // the check for three targets shows.
    model().state.getChildWithName ("Timeline").appendChild (stored, nullptr);
    ASSERT_EQ (model().timeline.getNumTargets(), 3u);

    range = mix_bpmMinMax (mix());
    EXPECT_EQ (range.minimum, 60.0f);
    EXPECT_EQ (range.maximum, 120.0f);
    // The first 16 beats at 120 BPM last 8 seconds and the next 16 at 60 BPM last 16. The total
    // ends with the clip at beat 32, although the interval runs on.
    EXPECT_DOUBLE_EQ (mix_totalDurationInSecs (mix()), 8.0 + 16.0);
    const auto secs = mix_intervalSpanInSecs (mix(), mix_interval (mix(), 0));
    EXPECT_DOUBLE_EQ (secs.start, 8.0);
    // The interval covers beats 16 to 40 at 60 BPM, one second a beat. The target at beat 36 with
    // tempo 0 lies inside it and changes nothing.
    EXPECT_DOUBLE_EQ (secs.length, 24.0);
    // Unlike the total duration, this also counts intervals, so the answer is the Outro's end at
    // 16 + 24 beats.
    EXPECT_DOUBLE_EQ (mix_positionOfLastSignificantItemInBeats (mix()), 40.0);
}

// A song from another project is refused, while one made in this project is accepted. The
// replacement goes by the song handle, as the other fields of the record are left at zero or null.
TEST_F (MixInterface, ReplaceSongTakesOnlyLibrarySongs)
{
    auto& clip = addClip (0, 8);
    kelvo::testing::MixSongSpec outside;
    outside.name = "outside";
    kelvo::testing::MixPlayerFixture other;
    auto stranger = other.makeSong (outside);
    auto replacement = fixture->makeSong (kelvo::testing::songOf (0.5f, "replacement"));

    mix_replaceSongInClip (mix(), handle (clip), SongInfo { 0, nullptr, nullptr, 0.0, reinterpret_cast<SongHandle> (stranger.get()) });
    EXPECT_EQ (clip.getSource(), song);
    // Names the song the clip already plays, so the source has to stay the same.
    mix_replaceSongInClip (nullptr, handle (clip), mix_usedSongInfo (mix(), 0));
    EXPECT_EQ (clip.getSource(), song);

    // The mix argument is null and the replacement still takes place, so a caller can do without
    // it here.
    mix_replaceSongInClip (nullptr, handle (clip),
                           SongInfo { 0, nullptr, nullptr, 0.0, reinterpret_cast<SongHandle> (replacement.get()) });
    EXPECT_EQ (clip.getSource(), replacement);
}

// Pins which notifications arrive and in what order, for batches, for the ignore state and for
// undo. Ending the ignore state sends clips in each case that does so, even when nothing else was
// held back.
TEST_F (MixInterface, NotificationsAsTable)
{
    struct Case
    {
        const char* name;
        // Runs before the listener is attached, so what it triggers is not part of the expected
        // list.
        std::function<void (MixInterface&)> prepare;
        std::function<void (MixInterface&)> act;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases {
        { "a batch sends each kind once, in order", [] (MixInterface&) {},
          [] (MixInterface& t) {
              // The token holds notifications back until it goes out of scope at the end of this
              // function. The calls below come in another order and some of them twice, but each
              // kind is sent once, in the fixed order of the expected list.
              const mix::Mix::ScopedBatchEditToken batch (t.model());
              t.model().notifyTimelineChanged();
              t.model().notifyIntervalRangesChanged();
              t.model().notifyPlayRangesChanged();
              t.model().notifyIntervalsAddedOrRemoved();
              t.addClip (0, 8);
              t.addClip (8, 16);
              t.model().notifyTimelineChanged();
          },
          { "clips", "intervals", "playRanges", "intervalRanges", "timeline" } },
        { "a tempo removal in the ignore state reaches the timeline listeners",
          [] (MixInterface& t) { t.model().timeline.addTempoTarget (units::Beats { 8.0 }, units::Tempo { 128.0 }, false); },
          [] (MixInterface& t) {
              mix_startNotificationIgnoreState (t.mix());
              t.model().timeline.removeTempoTargetRange (beatRange (0, 16), false, true);
              mix_endNotificationIgnoreState (t.mix());
          },
          { "clips", "timeline" } },
        { "the ignore state drops what came before its start", [] (MixInterface&) {},
          [] (MixInterface& t) {
              mix_startNotificationIgnoreState (t.mix());
              t.model().notifyIntervalRangesChanged();
              // A second start throws away the interval range change that was pending. Starts do
              // not nest either: the single end below closes the state.
              mix_startNotificationIgnoreState (t.mix());
              mix_endNotificationIgnoreState (t.mix());
          },
          { "clips" } },
        { "a lone end sends clips", [] (MixInterface&) {},
          [] (MixInterface& t) { mix_endNotificationIgnoreState (t.mix()); }, { "clips" } },
        { "a batch inside the ignore state waits for its end", [] (MixInterface&) {},
          [] (MixInterface& t) {
              mix_startNotificationIgnoreState (t.mix());
              mix_addNewLane (t.mix());
              t.model().notifyPlayRangesChanged();
              // Adding a lane must not end the ignore state early. The batch is still open here,
              // so playRanges goes out at the end call together with clips.
              EXPECT_EQ (t.model().batchActive, true);
              mix_endNotificationIgnoreState (t.mix());
          },
          { "clips", "playRanges" } },
        { "an empty undo sends nothing", [] (MixInterface&) {},
          [] (MixInterface& t) {
              mix_undo (t.mix());
              mix_redo (t.mix());
          },
          {} },
        { "undo of an added clip sends clips once",
          [] (MixInterface& t) {
              // Puts the clip into a transaction of its own, so one undo removes exactly that
              // clip.
              mix_beginNewTransaction (t.mix(), "Add");
              t.addClip (0, 8);
          },
          [] (MixInterface& t) {
              mix_undo (t.mix());
              EXPECT_EQ (mix_nrOfClips (t.mix()), 0);
          },
          { "clips" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        fixture->startNewMix();
        c.prepare (*this);
        NotificationLog log;
        model().addListener (&log);
        c.act (*this);
        model().removeListener (&log);
        EXPECT_EQ (log.calls, c.expected);
        // Every case has to leave the batch closed; one left open would keep holding back later
        // notifications.
        EXPECT_FALSE (model().batchActive);
    }
}

// Follows the same tempo removal as in the table above, this time to the registered closures
// instead of a C++ listener.
TEST_F (MixInterface, TempoRemovalInTheIgnoreStateRunsTheTimelineClosure)
{
    model().timeline.addTempoTarget (units::Beats { 8.0 }, units::Tempo { 128.0 }, false);
    // Makes a closure handle for a key. The fake runtime notes the keys of the closures it ran,
    // which is how the test tells them apart.
    const auto closure = [] (int64_t key) { return kelvo::testing::FakeRuntime::closureWithKey (key).handle; };
    mix_registerChangeClosures (mix(), closure (1), 1, closure (2), 2, closure (3), 3);
    // Runs what the preparation may have queued and then forgets it, so the list below holds just
    // the keys from the removal.
    runtime.drain();
    runtime.executedKeys.clear();

    mix_startNotificationIgnoreState (mix());
    model().timeline.removeTempoTargetRange (beatRange (0, 16), false, true);
    mix_endNotificationIgnoreState (mix());
    // The closures are run when the fake runtime is drained, so the keys must not be read before
    // this.
    runtime.drain();

    // Keys 1 and 3 match the clips and timeline notifications that the table expects for this
    // action. The second closure has nothing to report.
    EXPECT_EQ (runtime.executedKeys, (std::vector<int64_t> { 1, 3 }));
    // Takes the registration back by its first closure and key while the mix still exists.
    mix_unregisterChangeClosures (mix(), closure (1), 1);
}

// Clip a moves from 0 to 20 and so falls behind b. The test sorts by hand after the move but not
// after undo and redo, so these have to put the order right themselves.
TEST_F (MixInterface, UndoReSortsTheClips)
{
    auto& a = addClip (0, 8);
    auto& b = addClip (8, 16);
    mix_beginNewTransaction (mix(), "Move");
    a.moveRangeOnMix (units::Beats { 20.0 });
    mix_sortClips (mix());
    ASSERT_EQ (mix_clip (mix(), 0), handle (b));

    mix_undo (mix());
    // Comparing handles shows that undo brought back the order with the same clip objects and did
    // not make new ones.
    EXPECT_EQ (mix_clip (mix(), 0), handle (a));
    EXPECT_EQ (clipRanges(), (std::vector<juce::Range<double>> { { 0, 8 }, { 8, 16 } }));

    mix_redo (mix());
    EXPECT_EQ (mix_clip (mix(), 0), handle (b));
    EXPECT_EQ (mix_indexOfClip (mix(), handle (a)), 1);
}

// The used songs are listed in the order of the clips that play them, and a song leaves the list
// with its last clip.
TEST_F (MixInterface, UsedSongsFollowTheClips)
{
    auto other = fixture->makeSong (kelvo::testing::songOf (0.5f, "other"));
    auto& first = addClip (0, 8);
    fixture->addClip (*other, beatRange (8, 16));
    ASSERT_EQ (mix_nrOfUsedSongs (mix()), 2);
    EXPECT_EQ (mix_usedSongInfo (mix(), 0).song, reinterpret_cast<SongHandle> (song.get()));
    EXPECT_STREQ (mix_usedSongInfo (mix(), 1).title, other->title().toRawUTF8());

    mix_removeClip (mix(), handle (first), false, true);
    ASSERT_EQ (mix_nrOfUsedSongs (mix()), 1);
    // The second song moves up to index 0, so an index taken before the removal no longer points
    // to the same song.
    EXPECT_EQ (mix_usedSongInfo (mix(), 0).song, reinterpret_cast<SongHandle> (other.get()));
}
} // namespace
