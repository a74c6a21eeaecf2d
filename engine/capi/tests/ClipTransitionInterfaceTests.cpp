/*
 * Drives clip transitions through their C functions and looks at the C++ objects behind the
 * handles to see what really changed. A test usually makes a transition on the fixture's mix,
 * clears its dirty flag, makes one edit and then checks range, curve points, state text and flag.
 * The mix and its undo manager are shared by the transitions of a test, so a test that undoes
 * starts a new transaction before the edit it wants back. Transitions made here belong to the
 * caller and are freed in TearDown, while an effect passes to the transition it is added to, or is
 * destroyed if refused.
 */
#include "FakeRuntime.h"

#include "engine/capi/kelvo_clip_transition.h"

#include "engine/mix/ClipTransition.h"
#include "engine/mix/ClipTransitionPreset.h"
#include "engine/mix/CrossoverRamp.h"
#include "engine/mix/KindState.h"
#include "engine/mix/Mix.h"
#include "engine/mix/MixIdentifiers.h"
#include "engine/testing/MixPlayerFixtures.h"

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace kelvo::testing
{
namespace
{
using units::Beats;

// These stand at namespace scope so that the table lambdas further down can use them without a
// capture, which a plain function pointer would not allow.
constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
constexpr auto inf = std::numeric_limits<double>::infinity();

// The handle is the object's address and is dereferenced unchecked, so it must not be null. Tests
// for null handles call the C functions directly.
mix::ClipTransition& transitionOf (MixClipTransitionHandle handle) { return *reinterpret_cast<mix::ClipTransition*> (handle); }
TransitionEffectHandle effectHandle (effect::State* effect) { return reinterpret_cast<TransitionEffectHandle> (effect); }
effect::ParameterAutomation* automationOf (EffectParameterAutomationHandle handle)
{
    return reinterpret_cast<effect::ParameterAutomation*> (handle);
}

// The volume effect's first automation is its level, the one that also serves as fallback when an
// edited automation id names nothing. The reference is to the live ramp, so it shows later edits.
effect::CrossoverRamp& volumeRamp (MixClipTransitionHandle transition)
{
    return *transitionOf (transition).getVolumeEffect().getAutomationList().getAutomation (0).getRamp();
}

/** The positions of the "Point" nodes of a ramp, in node order: what a reload reads. */
std::vector<double> nodePositions (const effect::CrossoverRamp& ramp)
{
    std::vector<double> positions;
    for (const auto& point : ramp.getState())
        positions.push_back (point.getProperty (mix::ids::position));
    return positions;
}

// Reads the points the ramp object itself holds. Comparing them with the node positions shows
// whether the object and its saved tree still agree after an edit.
std::vector<double> publishedPositions (const effect::CrossoverRamp& ramp)
{
    std::vector<double> positions;
    for (const auto& point : ramp.getPoints())
        positions.push_back (point.position.count());
    return positions;
}

class ClipTransitionInterfaceTest : public FakeRuntimeEngineTest
{
protected:
    MixPlayerFixture f;
    std::vector<MixClipTransitionHandle> owned;

    void TearDown() override
    {
        // The transitions go while the engine still runs. Their mix is part of f, a member that is
        // destroyed only after TearDown has returned.
        for (auto* transition : owned)
            mixClipTransition_free (transition);
        FakeRuntimeEngineTest::TearDown();
    }

    MixHandle mixHandle() { return reinterpret_cast<MixHandle> (f.mix.get()); }
    juce::UndoManager& undoManager() { return f.mix->undoContext.undoManager; }

    // Returns its argument so that it can wrap the call that makes the transition. A handle kept
    // here must not be freed by the test as well, or it would be freed twice.
    MixClipTransitionHandle keep (MixClipTransitionHandle transition)
    {
        owned.push_back (transition);
        return transition;
    }

    /** A caller-owned transition on (start, end) whose volume level ramp holds `points`. */
    MixClipTransitionHandle withVolumePoints (double start, double end, std::vector<std::pair<double, float>> points)
    {
        // The tests compare the whole list of points with what was passed in, so this relies on a
        // new volume ramp being empty. Points may lie outside the range, which several rows use.
        auto* transition = keep (mixClipTransition_build (0, 0, mixHandle(), start, end));
        for (const auto& [position, value] : points)
            volumeRamp (transition).addPoint ({ Beats { position }, value });
        // Building and adding points may set the flag. Clearing it here means that a dirty
        // transition later on was marked by the edit under test.
        mixClipTransition_unmarkDirty (transition);
        return transition;
    }
};

TEST_F (ClipTransitionInterfaceTest, EditedAutomationIdsNameTheirAutomationOrFallBackToTheVolumeLevel)
{
    auto* plain = keep (mixClipTransition_construct (mixHandle()));
    auto* withStems = keep (mixClipTransition_construct (mixHandle()));

    // Both transitions hold an echo in slot 1, so the same id is valid in each but stands for a
    // different automation object.
    for (auto* transition : { plain, withStems })
        mixClipTransition_addSlotEffect (transition, 1, effectHandle (new effect::EchoState (&f.mix->undoContext)));
    mixClipTransition_addStemEffect (withStems, effectHandle (new effect::StemsState (&f.mix->undoContext)));
    mixClipTransition_unmarkDirty (plain);

    auto echo = [] (MixClipTransitionHandle t, const char* id) { return transitionOf (t).getSlotEffect (1)->automationWithId (id); };
    auto level = [] (MixClipTransitionHandle t) { return &transitionOf (t).getVolumeEffect().getAutomationList().getAutomation (0); };

    // An id has three parts joined by double underscores: the place, the effect and the parameter.
    // "slot1__echo__feedback" is the feedback of the echo in slot 1. All three parts must fit,
    // otherwise the volume level is the answer, as for "slot1__reverb__rate", where the slot holds
    // an echo.
    const struct
    {
        MixClipTransitionHandle transition;
        const char* id;
        effect::ParameterAutomation* expected;
    } rows[] = {
        { plain, "", level (plain) },
        { plain, "slot1__echo__feedback", echo (plain, "feedback") },
        { plain, "slot1__echo__rate", echo (plain, "rate") },
        { plain, "slot7__echo__rate", level (plain) },     // no such slot
        { plain, "slot0__echo__rate", level (plain) },     // an empty slot
        { plain, "slot1__reverb__rate", level (plain) },   // another kind than the slot holds
        { plain, "main__eq__hi", transitionOf (plain).getEQEffect().automationWithId ("hi") },
        { plain, "main__stems__bass", level (plain) },     // no stem effect
        { withStems, "main__stems__bass", transitionOf (withStems).getStemEffect()->automationWithId ("bass") },
        { plain, "lane1__echo__rate", level (plain) },     // neither "main" nor a slot
        { plain, "main__volume__nothing", level (plain) },
    };

    for (const auto& row : rows)
    {
        // Without this check a misspelt parameter would give a null expectation, and a null result
        // would then pass as equal.
        ASSERT_NE (row.expected, nullptr) << row.id;
        transitionOf (row.transition).setEditedAutomationId (row.id);
        EXPECT_EQ (automationOf (mixClipTransition_getEditedAutomation (row.transition)), row.expected) << row.id;
    }

    // Choosing writes the id that reads back, for a slot and for a fixed effect.
    for (const auto& [automation, id] : { std::pair { echo (plain, "feedback"), "slot1__echo__feedback" },
                                          std::pair { transitionOf (plain).getColorFilterEffect().automationWithId ("color"),
                                                      "main__colorfilter__color" } })
    {
        mixClipTransition_setEditedAutomation (plain, reinterpret_cast<EffectParameterAutomationHandle> (automation));
        EXPECT_EQ (transitionOf (plain).getEditedAutomationId(), id);
        EXPECT_EQ (automationOf (mixClipTransition_getEditedAutomation (plain)), automation);
    }

    // An automation of another transition leaves the choice alone.
    mixClipTransition_setEditedAutomation (plain, reinterpret_cast<EffectParameterAutomationHandle> (echo (withStems, "rate")));
    // The loop ended on the color filter, and the refused choice must leave that id in place. The
    // flag was cleared near the top, so the next line shows that no choice since then, by id or by
    // handle, marked the transition dirty. Clearing the choice does mark it.
    EXPECT_EQ (transitionOf (plain).getEditedAutomationId(), "main__colorfilter__color");
    EXPECT_FALSE (mixClipTransition_isDirty (plain));

    mixClipTransition_clearEditedAutomation (plain);
    EXPECT_EQ (transitionOf (plain).getEditedAutomationId(), "");
    EXPECT_TRUE (mixClipTransition_isDirty (plain));
}

TEST_F (ClipTransitionInterfaceTest, ChoosingACurveAfterAnUndoKeepsTheRedoList)
{
    auto* transition = keep (mixClipTransition_construct (mixHandle()));
    // A transaction of its own makes the change of the active state one undo step, which the undo
    // then moves to the redo list.
    undoManager().beginNewTransaction();
    mixClipTransition_changeActive (transition, false);
    ASSERT_TRUE (undoManager().undo());
    ASSERT_TRUE (undoManager().canRedo());

    mixClipTransition_setEditedAutomation (
        transition, reinterpret_cast<EffectParameterAutomationHandle> (transitionOf (transition).getEQEffect().automationWithId ("lo")));
    EXPECT_EQ (transitionOf (transition).getEditedAutomationId(), "main__eq__lo");
    // A JUCE undo manager drops its redo list when a new action is performed. Choosing a curve
    // must therefore write its id without going through the undo manager, or a mere selection
    // would cost the user the redo.
    EXPECT_TRUE (undoManager().canRedo());
}

TEST_F (ClipTransitionInterfaceTest, MoveCarriesThePointsPinnedIntoTheNewRangeWithoutMarkingDirty)
{
    // A point moves by the same distance as the start and is then limited to the new range. In the
    // first row 16 and 20 become 20 and 24. In the second nothing shifts, yet 10 and 30, which lie
    // outside 16 to 24, are still pulled to the ends.
    const struct
    {
        const char* name;
        std::vector<std::pair<double, float>> points;
        double newStart;
        double expectedEnd;
        std::vector<double> expectedPoints;
    } rows[] = {
        // 26 + 4 = 30 is pinned to the new end.
        { "by 4 beats", { { 16.0, 0.0f }, { 20.0, 0.5f }, { 26.0, 1.0f } }, 20.0, 28.0, { 20.0, 24.0, 28.0 } },
        { "by 0 beats", { { 10.0, 0.0f }, { 20.0, 0.5f }, { 30.0, 1.0f } }, 16.0, 24.0, { 16.0, 20.0, 24.0 } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        auto* transition = withVolumePoints (16.0, 24.0, row.points);
        const auto before = publishedPositions (volumeRamp (transition));
        // Separates the move from the points added just before, so that the undo below takes back
        // the move alone.
        undoManager().beginNewTransaction();

        mixClipTransition_moveRangeOnMix (transition, row.newStart);

        const auto range = mixClipTransition_rangeOnMix (transition);
        EXPECT_EQ (range.start, row.newStart);
        EXPECT_EQ (range.end, row.expectedEnd);
        // The range used for rendering is kept apart from the one the C function reads, so both
        // are checked after the move.
        EXPECT_EQ (transitionOf (transition).getRangeOnMixForRendering(),
                   (juce::Range<Beats> { Beats { row.newStart }, Beats { row.expectedEnd } }));
        EXPECT_EQ (nodePositions (volumeRamp (transition)), row.expectedPoints);
        EXPECT_EQ (publishedPositions (volumeRamp (transition)), row.expectedPoints);
        EXPECT_FALSE (mixClipTransition_isDirty (transition));

        // One undo step puts range and points back.
        undoManager().undo();
        EXPECT_EQ (mixClipTransition_rangeOnMix (transition).start, 16.0);
        // The old positions include the ones outside the range, such as 26, so the undo must
        // restore the points as they were and not just shift them back.
        EXPECT_EQ (publishedPositions (volumeRamp (transition)), before);
    }
}

TEST_F (ClipTransitionInterfaceTest, ScaleStretchesThePointsAboutTheStartWithoutMarkingDirty)
{
    auto* transition = withVolumePoints (16.0, 24.0, { { 16.0, 0.0f }, { 20.0, 0.5f }, { 24.0, 1.0f } });

    // The argument is the new length in beats, not a factor. Going from 8 beats to 4 halves each
    // distance from the start: 20 lies 4 after 16 and lands on 18, and 24 lands on 20.
    mixClipTransition_scale (transition, 4.0);

    EXPECT_EQ (mixClipTransition_rangeOnMix (transition).end, 20.0);
    EXPECT_EQ (publishedPositions (volumeRamp (transition)), (std::vector<double> { 16.0, 18.0, 20.0 }));
    EXPECT_FALSE (mixClipTransition_isDirty (transition));
}

TEST_F (ClipTransitionInterfaceTest, TrimKeepsTheInsidePointsAndEndsOnTheOldCurve)
{
    auto* transition = withVolumePoints (16.0, 24.0, { { 15.0, 0.0f }, { 18.0, 0.6f }, { 26.0, 1.0f } });
    const auto& ramp = volumeRamp (transition);
    // Both values are read before the trim because ramp refers to the live curve. Beat 16 is a
    // third of the way from 15 to 18, and a third of 0.6 is 0.2, the number expected below.
    const auto at16 = ramp.valueAt (Beats { 16.0 }), at24 = ramp.valueAt (Beats { 24.0 });

    mixClipTransition_trimAutomationsTo (transition, { 16.0, 24.0 });

    // The points at 15 and 26 are replaced by new ones at the ends, 16 and 24, and 18 stays. This
    // has to be an assertion that stops the test, since the next lines index into the list.
    ASSERT_EQ (publishedPositions (ramp), (std::vector<double> { 16.0, 18.0, 24.0 }));
    EXPECT_FLOAT_EQ (ramp.getPoints()[0].value, at16);
    EXPECT_FLOAT_EQ (ramp.getPoints()[0].value, 0.2f);
    EXPECT_FLOAT_EQ (ramp.getPoints()[2].value, at24);
    EXPECT_EQ (mixClipTransition_rangeOnMix (transition).start, 16.0);
    EXPECT_TRUE (mixClipTransition_isDirty (transition));

    // A curve already inside is left as it is.
    mixClipTransition_unmarkDirty (transition);
    const auto xml = takeText (mixClipTransition_stateXml (transition));
    // The window from 10 to 30 already holds 16, 18 and 24, so nothing is cut. The state text must
    // stay identical and the flag clear, so such a trim does not count as an edit.
    mixClipTransition_trimAutomationsTo (transition, { 10.0, 30.0 });
    EXPECT_EQ (takeText (mixClipTransition_stateXml (transition)), xml);
    EXPECT_FALSE (mixClipTransition_isDirty (transition));
}

TEST_F (ClipTransitionInterfaceTest, RangeEditsKeepRangesAndPointsFinite)
{
    const struct
    {
        const char* name;
        double start, end;
        // The length 0 row has no ratio to scale by, so its points keep 8 and 10. A length of -4
        // counts as 0 and collapses the points onto the start. Values that are not finite leave
        // range and points alone. A backwards range of 12 to 4 becomes empty at 12, and the points
        // stay, because setting a range does not carry them along.
        void (*edit) (MixClipTransitionHandle);
        double expectedStart, expectedEnd;
        std::vector<double> expectedPoints;
    } rows[] = {
        // A transition of no length keeps its points when it gets one.
        { "scale (8, 8) to 4", 8.0, 8.0, [] (auto t) { mixClipTransition_scale (t, 4.0); }, 8.0, 12.0, { 8.0, 10.0 } },
        { "scale to -4", 8.0, 16.0, [] (auto t) { mixClipTransition_scale (t, -4.0); }, 8.0, 8.0, { 8.0, 8.0 } },
        { "scale to NaN", 8.0, 16.0, [] (auto t) { mixClipTransition_scale (t, nan); }, 8.0, 16.0, { 8.0, 10.0 } },
        { "scale to inf", 8.0, 16.0, [] (auto t) { mixClipTransition_scale (t, inf); }, 8.0, 16.0, { 8.0, 10.0 } },
        { "move to NaN", 8.0, 16.0, [] (auto t) { mixClipTransition_moveRangeOnMix (t, nan); }, 8.0, 16.0, { 8.0, 10.0 } },
        { "move to -inf", 8.0, 16.0, [] (auto t) { mixClipTransition_moveRangeOnMix (t, -inf); }, 8.0, 16.0, { 8.0, 10.0 } },
        { "range to NaN", 8.0, 16.0, [] (auto t) { mixClipTransition_setRangeOnMix (t, { 8.0, nan }); }, 8.0, 16.0, { 8.0, 10.0 } },
        { "range backwards", 8.0, 16.0, [] (auto t) { mixClipTransition_setRangeOnMix (t, { 12.0, 4.0 }); }, 12.0, 12.0, { 8.0, 10.0 } },
        { "trim to NaN", 8.0, 16.0, [] (auto t) { mixClipTransition_trimAutomationsTo (t, { nan, 9.0 }); }, 8.0, 16.0, { 8.0, 10.0 } },
    };

    for (const auto& row : rows)
    {
        auto* transition = withVolumePoints (row.start, row.end, { { 8.0, 0.0f }, { 10.0, 1.0f } });
        row.edit (transition);

        const auto range = mixClipTransition_rangeOnMix (transition);
        EXPECT_EQ (range.start, row.expectedStart) << row.name;
        EXPECT_EQ (range.end, row.expectedEnd) << row.name;
        EXPECT_EQ (nodePositions (volumeRamp (transition)), row.expectedPoints) << row.name;

        const auto xml = takeText (mixClipTransition_stateXml (transition));
        // This searches the whole text, not just the numbers. An element or property name that
        // contains these letters would fail the check too.
        EXPECT_EQ (xml.find ("inf"), std::string::npos) << row.name;
        EXPECT_EQ (xml.find ("nan"), std::string::npos) << row.name;
    }
}

TEST_F (ClipTransitionInterfaceTest, TextThatIsNoTransitionGivesAFreshTransitionThatSavesWhatIsAdded)
{
    // The three inputs fail in different ways: text that does not parse, a valid document with the
    // wrong root, and no text at all.
    for (const auto* xml : { "not xml", "<Clip/>", static_cast<const char*> (nullptr) })
    {
        auto* transition = keep (mixClipTransition_fromStateXml (xml, mixHandle()));
        ASSERT_NE (transition, nullptr);
        EXPECT_EQ (mixClipTransition_laneIndex (transition), 0);
        EXPECT_EQ (mixClipTransition_rangeOnMix (transition).end, 0.0);

        mixClipTransition_addSlotEffect (transition, 0, effectHandle (new effect::ReverbState (&f.mix->undoContext)));
        // Saving and loading again shows that the effect was added to the tree that gets written.
        // The root must be a "Transition" node even where the input was a "Clip".
        const auto saved = takeText (mixClipTransition_stateXml (transition));
        auto* reloaded = keep (mixClipTransition_fromStateXml (saved.c_str(), mixHandle()));

        EXPECT_TRUE (transitionOf (reloaded).getState().hasType ("Transition")) << saved;
        ASSERT_NE (mixClipTransition_slotEffect (reloaded, 0), nullptr) << saved;
        EXPECT_EQ (transitionOf (reloaded).getSlotEffect (0)->effectSpec().uniqueId, "reverb");
    }

    // Without a mix there is no transition, even when the text is valid. Nothing was made, so
    // these calls are not wrapped in keep.
    EXPECT_EQ (mixClipTransition_construct (nullptr), nullptr);
    EXPECT_EQ (mixClipTransition_fromStateXml ("<Transition/>", nullptr), nullptr);
}

TEST_F (ClipTransitionInterfaceTest, SlotAndStemChangesRefuseWhatIsNotTheCallersOrNotASlot)
{
    auto* transition = keep (mixClipTransition_construct (mixHandle()));
    auto* other = keep (mixClipTransition_construct (mixHandle()));
    mixClipTransition_addSlotEffect (other, 2, effectHandle (new effect::EchoState (&f.mix->undoContext)));
    auto* placed = mixClipTransition_slotEffect (other, 2);
    // The text taken here is the measure for all the refusals that follow: whatever is turned down
    // may leave no trace in the tree.
    const auto before = takeText (mixClipTransition_stateXml (transition));

    // Refused effects are destroyed (AddressSanitizer reports a leak otherwise).
    mixClipTransition_addSlotEffect (transition, 3, effectHandle (new effect::EchoState (&f.mix->undoContext)));
    mixClipTransition_addSlotEffect (transition, -1, effectHandle (new effect::EchoState (&f.mix->undoContext)));
    mixClipTransition_addSlotEffect (nullptr, 0, effectHandle (new effect::EchoState (&f.mix->undoContext)));
    mixClipTransition_addSlotEffect (transition, 0, nullptr);
    // A filter is an effect, but not one that can take the stem place, so the kind is checked as
    // well as the pointer.
    mixClipTransition_addStemEffect (transition, effectHandle (new effect::FilterState (&f.mix->undoContext)));
    mixClipTransition_removeSlotEffect (transition, 3);
    // The low 32 bits of this number are all zero, so an index narrowed before the range check
    // would come out as slot 0, which exists.
    mixClipTransition_removeSlotEffect (transition, std::numeric_limits<int64_t>::min());

    // An effect that sits in a transition is not the caller's: it stays where it is.
    mixClipTransition_addSlotEffect (transition, 0, placed);
    mixClipTransition_addStemEffect (transition, placed);
    mixClipTransition_addSlotEffect (other, 1, placed);

    EXPECT_EQ (takeText (mixClipTransition_stateXml (transition)), before);
    EXPECT_EQ (mixClipTransition_stemEffect (transition), nullptr);
    EXPECT_EQ (mixClipTransition_slotEffect (transition, 3), nullptr);
    // A refused effect that already has a place must not be destroyed like the loose ones above,
    // since its owner still uses it. Pointer and tree are both checked: it is still in slot 2,
    // with one child under that slot's node.
    EXPECT_EQ (mixClipTransition_slotEffect (other, 2), placed);
    EXPECT_EQ (mixClipTransition_slotEffect (other, 1), nullptr);
    EXPECT_EQ (transitionOf (other).getState().getChildWithName ("SlotEffect2").getNumChildren(), 1);
    EXPECT_FALSE (mixClipTransition_isDirty (transition));

    // NULL transitions read as nothing.
    EXPECT_EQ (mixClipTransition_volumeEffect (nullptr), nullptr);
    EXPECT_EQ (mixClipTransition_getEditedAutomation (nullptr), nullptr);
    EXPECT_EQ (takeText (mixClipTransition_stateXml (nullptr)), "");
    EXPECT_EQ (takeText (mixClipTransition_presetIdHint (nullptr)), "");
}

TEST_F (ClipTransitionInterfaceTest, ReplacingASlotEffectLeavesOneTreeAndUndoRebuildsTheOldOne)
{
    auto* transition = keep (mixClipTransition_construct (mixHandle()));
    mixClipTransition_addSlotEffect (transition, 1, effectHandle (new effect::EchoState (&f.mix->undoContext)));
    // The first echo stays outside this transaction, so one undo takes back the replacement and
    // not the echo itself.
    undoManager().beginNewTransaction();
    mixClipTransition_addSlotEffect (transition, 1, effectHandle (new effect::ReverbState (&f.mix->undoContext)));

    // A ValueTree is a reference to a shared node, so this one variable shows the slot's current
    // children after the replacement, the undo and the removal.
    const auto slotNode = transitionOf (transition).getState().getChildWithName ("SlotEffect1");
    ASSERT_EQ (slotNode.getNumChildren(), 1);
    EXPECT_TRUE (slotNode.getChild (0).hasType ("Reverb"));
    EXPECT_TRUE (mixClipTransition_isDirty (transition));

    undoManager().undo();
    // The undo works on the tree, and the effect object has to follow it. The handle is therefore
    // fetched again; one from before the replacement must not be reused.
    ASSERT_NE (mixClipTransition_slotEffect (transition, 1), nullptr);
    EXPECT_EQ (transitionOf (transition).getSlotEffect (1)->effectSpec().uniqueId, "echo");
    EXPECT_EQ (slotNode.getNumChildren(), 1);

    mixClipTransition_removeSlotEffect (transition, 1);
    EXPECT_EQ (mixClipTransition_slotEffect (transition, 1), nullptr);
    EXPECT_EQ (slotNode.getNumChildren(), 0);
}

TEST_F (ClipTransitionInterfaceTest, StemEffectAddAndRemove)
{
    auto* transition = keep (mixClipTransition_construct (mixHandle()));
    struct : mix::ClipTransition::Listener
    {
        int stemChanges = 0;
        void transitionStemEffectChanged (mix::ClipTransition&) override { ++stemChanges; }
    } events;
    // The listener is a local object while the transition lives until TearDown, so it has to be
    // taken off again before the test returns.
    transitionOf (transition).addListener (&events);

    const auto before = takeText (mixClipTransition_stateXml (transition));
    mixClipTransition_removeStemEffect (transition);
    EXPECT_EQ (takeText (mixClipTransition_stateXml (transition)), before);
    // Removing a stem effect that is not there leaves the text unchanged but still tells the
    // listeners. This first event, the addition and the real removal make up the 3 counted at the
    // end.
    EXPECT_EQ (events.stemChanges, 1);

    mixClipTransition_addStemEffect (transition, effectHandle (new effect::StemsState (&f.mix->undoContext)));
    ASSERT_NE (mixClipTransition_stemEffect (transition), nullptr);
    EXPECT_TRUE (transitionOf (transition).getState().getChildWithName ("Stems").isValid());

    mixClipTransition_removeStemEffect (transition);
    EXPECT_EQ (mixClipTransition_stemEffect (transition), nullptr);
    // The whole "Stems" node disappears, unlike a slot's node, which stays behind empty when its
    // effect is removed.
    EXPECT_FALSE (transitionOf (transition).getState().getChildWithName ("Stems").isValid());
    EXPECT_EQ (events.stemChanges, 3);
    transitionOf (transition).removeListener (&events);
}

TEST_F (ClipTransitionInterfaceTest, PropertiesAreLimitedAndMarkTheTransitionDirty)
{
    // Each argument tests a limit. The lane is cut to the largest 32-bit number, the negative
    // group is kept as it is, and the end at 2 before the start at 4 is raised to 4, which leaves
    // an empty range.
    auto* transition = keep (mixClipTransition_build (std::numeric_limits<int64_t>::max(), -5, mixHandle(), 4.0, 2.0));
    EXPECT_EQ (mixClipTransition_laneIndex (transition), std::numeric_limits<int32_t>::max());
    EXPECT_EQ (mixClipTransition_groupId (transition), -5);
    EXPECT_EQ (mixClipTransition_rangeOnMix (transition).end, 4.0);
    EXPECT_TRUE (mixClipTransition_active (transition));
    EXPECT_FALSE (mixClipTransition_isDirty (transition));

    // Group ids are limited to the 32-bit range but may be negative. Lanes stop at 0 instead, so
    // -3 below becomes 0.
    mixClipTransition_setGroupId (transition, std::numeric_limits<int64_t>::min());
    EXPECT_EQ (mixClipTransition_groupId (transition), std::numeric_limits<int32_t>::min());
    EXPECT_TRUE (mixClipTransition_isDirty (transition));

    mixClipTransition_setLaneIndex (transition, -3);
    EXPECT_EQ (mixClipTransition_laneIndex (transition), 0);
    mixClipTransition_changeActive (transition, false);
    EXPECT_FALSE (mixClipTransition_active (transition));

    // The flag is cleared before each of the next two edits, so each of them has to set it by
    // itself.
    mixClipTransition_unmarkDirty (transition);
    mixClipTransition_setRangeOnMix (transition, { 1.0, 9.0 });
    EXPECT_TRUE (mixClipTransition_isDirty (transition));

    EXPECT_EQ (takeText (mixClipTransition_presetIdHint (transition)), "");
    // The file name carries an escaped space. The name hint shows it decoded and without the
    // extension, while the id hint is compared with the preset's own id.
    const mix::ClipTransitionPreset preset (f.folder.file ("X%20Fade.mtp"));
    mixClipTransition_unmarkDirty (transition);
    mixClipTransition_setPresetHint (transition, reinterpret_cast<ClipTransitionPresetHandle> (const_cast<mix::ClipTransitionPreset*> (&preset)));
    EXPECT_EQ (takeText (mixClipTransition_presetIdHint (transition)), preset.id().toStdString());
    EXPECT_EQ (takeText (mixClipTransition_presetNameHint (transition)), "X Fade");
    EXPECT_TRUE (mixClipTransition_isDirty (transition));
}

TEST_F (ClipTransitionInterfaceTest, StateXmlRoundTripsNonAsciiText)
{
    auto* transition = keep (mixClipTransition_build (2, 7, mixHandle(), 16.0, 24.0));
    // Written straight into the tree, since only the text matters here. fromUTF8 is needed because
    // JUCE expects plain ASCII when a String is made from a bare char pointer.
    transitionOf (transition).getState().setProperty ("presetName", juce::String::fromUTF8 ("Café"), nullptr);

    const auto xml = takeText (mixClipTransition_stateXml (transition));
    // Searching backwards from position 0 can only match at the very beginning, so this asks
    // whether the text starts with the XML declaration.
    EXPECT_EQ (xml.rfind ("<?xml", 0), 0u);
    EXPECT_NE (xml.find ("\r\n"), std::string::npos);

    auto* copy = keep (mixClipTransition_fromStateXml (xml.c_str(), mixHandle()));
    EXPECT_EQ (mixClipTransition_laneIndex (copy), 2);
    EXPECT_EQ (mixClipTransition_groupId (copy), 7);
    EXPECT_EQ (mixClipTransition_rangeOnMix (copy).start, 16.0);
    EXPECT_EQ (takeText (mixClipTransition_presetNameHint (copy)), "Café");
    // Comparing the complete text also catches a property that loading would drop, add or
    // reformat, beyond the few values read above.
    EXPECT_EQ (takeText (mixClipTransition_stateXml (copy)), xml);
}

TEST_F (ClipTransitionInterfaceTest, FreeOffTheUiThreadDestroysOnTheUiThread)
{
    // Not passed to keep, because this test frees the transition itself.
    auto* transition = mixClipTransition_construct (mixHandle());
    // The weak reference turns null when the transition is destroyed, so it can be asked
    // afterwards without touching freed memory.
    juce::WeakReference<mix::ClipTransition> alive (&transitionOf (transition));

    std::thread ([transition] { mixClipTransition_free (transition); }).join();
    // The worker has returned from the free call, yet the object still exists: the call only
    // queued the work. Draining on the test's thread is what destroys it.
    EXPECT_NE (alive.get(), nullptr);
    runtime.drain();
    EXPECT_EQ (alive.get(), nullptr);
    mixClipTransition_free (nullptr);
}
} // namespace
} // namespace kelvo::testing
