/*
 * Checks that engine events reach UI closures through the change forwarders, and that the C
 * functions which register and unregister closures keep and drop the right forwarders. A test
 * builds a mix over the fake runtime's engine, passes the addresses of its parts as handles,
 * raises a notification and reads which closure keys ran. A closure travels as a handle and a key,
 * and the key alone identifies it. Events raised on the test's own thread run at once; those from
 * a worker wait until the runtime is drained. Unregistering may also delete removed objects, so
 * several tests count what stays parked.
 */
#include "engine/capi/UiClosureOwner.h"
#include "engine/capi/kelvo_change_forwarders.h"
#include "engine/capi/tests/FakeRuntime.h"
#include "engine/core/VarConverter.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <thread>

using namespace kelvo;
using kelvo::testing::FakeRuntime;

namespace
{
juce::Range<units::Beats> beats (double start, double end)
{
    return { units::Beats { start }, units::Beats { end } };
}

// Gives the handle half of a closure. The C functions take handle and key as separate arguments,
// so callers repeat the number, as in handleOf (4), 4; a test that passes two different numbers
// does so to show which half counts.
UiObjectHandle handleOf (int64_t key)
{
    return FakeRuntime::closureWithKey (key).handle;
}

template <size_t count>
std::array<capi::SharedUiClosure, count> closuresKeyedFromOne()
{
    std::array<capi::SharedUiClosure, count> made;
    for (size_t i = 0; i < count; ++i)
        made[i] = capi::UiScopedPersistentClosure::make (FakeRuntime::closureWithKey (static_cast<int64_t> (i + 1)));
    return made;
}

/** A mix over the running engine's library and pool, with helpers that build its parts. */
class ChangeForwarders : public kelvo::testing::FakeRuntimeEngineTest
{
protected:
    std::unique_ptr<mix::Mix> mix;

    void SetUp() override
    {
        // The engine has to be running before the mix is built, because the mix is given the
        // engine's library and file pool.
        FakeRuntimeEngineTest::SetUp();
        mix = std::make_unique<mix::Mix> (engine().musicLibrary, engine().fileCachePool);
    }

    void TearDown() override
    {
        // The mix goes before the engine whose library and pool it was built with. A test that has
        // already reset it may still end here, since resetting an empty pointer does nothing.
        mix.reset();
        FakeRuntimeEngineTest::TearDown();
    }

    mix::Clip& addClip (double start, double end)
    {
        // The clip is read from a hand-made tree: its range on the mix, its lane, and a child node
        // for the audio with bounds 0 to 4. The null last arguments keep these writes out of any
        // undo history.
        juce::ValueTree node { "MixClip" };
        node.setProperty ("rangeOnMix", core::VarConverter<juce::Range<units::Beats>>::toVar (beats (start, end)), nullptr);
        node.setProperty ("lane", 0, nullptr);
        juce::ValueTree audioClip { audio::Clip::ID };
        audioClip.setProperty ("bounds", core::VarConverter<juce::Range<double>>::toVar ({ 0.0, 4.0 }), nullptr);
        node.appendChild (audioClip, nullptr);
        auto clip = std::make_unique<mix::Clip> (node, *mix);
        // The reference is taken before the move, which leaves the pointer empty. The clip itself
        // stays at the same address, so the reference and any handle made from it hold until the
        // mix deletes the clip.
        auto& added = *clip;
        mix->addClip (std::move (clip));
        return added;
    }

    mix::ClipTransition& addBlock (double start, double end)
    {
        mix->effectBlocks.addBlock (std::make_unique<mix::ClipTransition> (juce::ValueTree { "Transition" }, &mix->undoContext, 0u,
                                                                           0u, beats (start, end), *mix));
        // The new block is read back as the last one, so this helper counts on a block being
        // placed at the end. The tests add theirs in rising order of start.
        return mix->effectBlocks.getBlock (mix->effectBlocks.size() - 1);
    }

    mix::Interval& addInterval (double start, double end)
    {
        auto interval = std::make_unique<mix::Interval> (mix::Interval::makeNewNode ("part", mix::Intensity { 2 }, beats (start, end)),
                                                         &mix->undoContext, mix->structure);
        auto& added = *interval;
        mix->structure.addInterval (std::move (interval));
        return added;
    }

    // A handle is just the object's address under another type. It keeps nothing alive, so a
    // handle outlasts its object and must then no longer be turned back into one.
    MixHandle handle (mix::Mix& m) { return reinterpret_cast<MixHandle> (&m); }
    MixClipHandle handle (mix::Clip& c) { return reinterpret_cast<MixClipHandle> (&c); }
    MixClipTransitionHandle handle (mix::ClipTransition& t) { return reinterpret_cast<MixClipTransitionHandle> (&t); }
    StructureIntervalHandle handle (mix::Interval& i) { return reinterpret_cast<StructureIntervalHandle> (&i); }

    /** Some automation of the transition, for the events that name one. */
    static const effect::ParameterAutomation& anyAutomation (const mix::ClipTransition& transition)
    {
        for (auto* state : transition.allEffectStates())
            for (size_t i = 0; i < state->getNumParameters(); ++i)
                if (auto* automation = state->automationWithId (state->getParameter (i).uniqueId.get()))
                    return *automation;
        // Throwing ends the test with a message when a transition has no automation, where a null
        // result would have to be checked by each caller.
        throw std::logic_error ("no automation");
    }

    /** The keys of the closures run since the last call. */
    std::vector<int64_t> takeRun()
    {
        // Draining first brings in callbacks that a worker posted. The exchange then leaves an
        // empty list behind, so the next call reports only what ran after this one.
        runtime.drain();
        return std::exchange (runtime.executedKeys, {});
    }
};
} // namespace

// Each event of each forwarder runs its closure once, at once on the UI thread. Closures are
// keyed 1, 2, 3 in slot order.
TEST_F (ChangeForwarders, EachEventRunsItsClosure)
{
    auto& clip = addClip (0.0, 8.0);
    auto& block = addBlock (0.0, 8.0);
    auto& interval = addInterval (0.0, 8.0);
    capi::MixChangeForwarder mixForwarder (closuresKeyedFromOne<3>());
    capi::MixClipChangeForwarder clipForwarder (closuresKeyedFromOne<2>());
    capi::MixClipTransitionChangeForwarder blockForwarder (closuresKeyedFromOne<1>());
    capi::StructureIntervalChangeForwarder intervalForwarder (closuresKeyedFromOne<2>());
    capi::MixGeneratorContextChangeForwarder generatorForwarder (closuresKeyedFromOne<1>());
    const auto& automation = anyAutomation (block);

    // Each row holds a name for failure messages, the call that raises the event and the key
    // expected to run. Several events may share a slot: both "added or removed" events of the mix
    // forwarder run closure 1, both range events closure 2, and the timeline event closure 3. The
    // lambdas capture by reference, so the forwarders and objects above must outlive the loop.
    const struct
    {
        const char* event;
        std::function<void()> raise;
        int64_t closure;
    } cases[] = {
        { "mixIntervalsAddedOrRemoved", [&] { mixForwarder.mixIntervalsAddedOrRemoved (*mix); }, 1 },
        { "mixIntervalRangesChanged", [&] { mixForwarder.mixIntervalRangesChanged (*mix); }, 2 },
        { "mixClipsAddedOrRemoved", [&] { mixForwarder.mixClipsAddedOrRemoved (*mix); }, 1 },
        { "mixClipPlayRangesChanged", [&] { mixForwarder.mixClipPlayRangesChanged (*mix); }, 2 },
        { "mixTimelineChanged", [&] { mixForwarder.mixTimelineChanged (*mix); }, 3 },
        { "mixClipChanged", [&] { clipForwarder.mixClipChanged (clip); }, 1 },
        { "transitionActiveChanged", [&] { blockForwarder.transitionActiveChanged (block); }, 1 },
        { "transitionStemEffectChanged", [&] { blockForwarder.transitionStemEffectChanged (block); }, 1 },
        { "transitionSlotEffectChanged 0", [&] { blockForwarder.transitionSlotEffectChanged (block, 0); }, 1 },
        { "transitionSlotEffectChanged 2", [&] { blockForwarder.transitionSlotEffectChanged (block, 2); }, 1 },
        { "transitionAutomationAssignmentChanged", [&] { blockForwarder.transitionAutomationAssignmentChanged (block, automation); }, 1 },
        { "transitionAutomationCurveChanged", [&] { blockForwarder.transitionAutomationCurveChanged (block, automation); }, 1 },
        { "transitionEditedAutomationChanged", [&] { blockForwarder.transitionEditedAutomationChanged (block); }, 1 },
        { "structureIntervalChanged", [&] { intervalForwarder.structureIntervalChanged (interval); }, 1 },
        { "structureIntervalRangeOnMixChanged", [&] { intervalForwarder.structureIntervalRangeOnMixChanged (interval); }, 2 },
        { "newMixGenerated", [&] { generatorForwarder.newMixGenerated(); }, 1 },
    };
    for (const auto& c : cases)
    {
        c.raise();
        // Read before any draining, the list shows that the closure ran inside the call. The next
        // check drains and expects the same single key, so the event was not posted a second time
        // as well.
        EXPECT_EQ (runtime.executedKeys, std::vector<int64_t> { c.closure }) << c.event;   // inline
        EXPECT_EQ (takeRun(), std::vector<int64_t> { c.closure }) << c.event;
    }

    // Only keys match, in any slot, never handles.
    for (const int64_t key : { 1, 2, 3 })
        EXPECT_TRUE (mixForwarder.containsClosure ({ nullptr, key })) << key;
    // The clip forwarder holds keys 1 and 2, so key 2 is found even with a null handle, and key 3
    // is not.
    EXPECT_TRUE (clipForwarder.containsClosure ({ nullptr, 2 }));
    EXPECT_FALSE (clipForwarder.containsClosure (FakeRuntime::closureWithKey (3)));
    // The handle belongs to closure 1, which this forwarder holds, but key 2 is unknown to it, so
    // the answer is no.
    EXPECT_FALSE (generatorForwarder.containsClosure ({ handleOf (1), 2 }));
}

// The subjects' own notifications reach the forwarders they own.
TEST_F (ChangeForwarders, SubjectsNotifyTheirForwarders)
{
    auto& clip = addClip (0.0, 8.0);
    auto& block = addBlock (0.0, 8.0);
    auto& interval = addInterval (0.0, 8.0);
    // Keys 1 to 8 are used once each across the four subjects, so a single key names both the
    // subject and the slot that ran. The timeline event, for instance, must give 3, the third slot
    // of the mix.
    mix_registerChangeClosures (handle (*mix), handleOf (1), 1, handleOf (2), 2, handleOf (3), 3);
    mixClip_registerChangeClosure (handle (clip), handleOf (4), 4, handleOf (5), 5);
    mixClipTransition_registerChangeClosure (handle (block), handleOf (6), 6);
    structureInterval_registerChangeClosure (handle (interval), handleOf (7), 7, handleOf (8), 8);
    // Empties the list of run closures, so that the checks below see only what the notifications
    // cause.
    takeRun();

    mix->notifyTimelineChanged();
    EXPECT_EQ (takeRun(), std::vector<int64_t> { 3 });
    clip.notifyClipChanged();
    EXPECT_EQ (takeRun(), std::vector<int64_t> { 4 });
    block.notifySlotEffectChanged (1);
    EXPECT_EQ (takeRun(), std::vector<int64_t> { 6 });
    interval.notifyIntervalOwnPropsChanged();
    EXPECT_EQ (takeRun(), std::vector<int64_t> { 7 });
}

// A view that ends after the engine stopped names objects the stop destroyed: unregistering
// then touches none of them (AddressSanitizer reports a use after free otherwise).
TEST_F (ChangeForwarders, UnregisteringAfterTheEngineStoppedTouchesNothing)
{
    auto& clip = addClip (0.0, 8.0);
    auto& block = addBlock (0.0, 8.0);
    auto& interval = addInterval (0.0, 8.0);
    // The handles are made while the objects still exist, because after the reset there is no mix
    // or clip left to take an address from.
    const auto mixHandle = handle (*mix);
    const auto clipHandle = handle (clip);
    const auto blockHandle = handle (block);
    const auto intervalHandle = handle (interval);
    mix_registerChangeClosures (mixHandle, handleOf (1), 1, handleOf (2), 2, handleOf (3), 3);
    mixClip_registerChangeClosure (clipHandle, handleOf (4), 4, handleOf (5), 5);
    mixClipTransition_registerChangeClosure (blockHandle, handleOf (6), 6);
    structureInterval_registerChangeClosure (intervalHandle, handleOf (7), 7, handleOf (8), 8);
    mixGenerator_registerChangeClosure (handleOf (9), 9);
    takeRun();

    // The mix is destroyed before the engine stops, in the same order as in TearDown. From here on
    // the four handles point to freed memory and may only be passed on as values.
    mix.reset();
    kelvo_stopAudioEngine();

    mix_unregisterChangeClosures (mixHandle, handleOf (1), 1);
    mixClip_unregisterChangeClosure (clipHandle, handleOf (4), 4);
    mixClipTransition_unregisterChangeClosure (blockHandle, handleOf (6), 6);
    structureInterval_unregisterChangeClosure (intervalHandle, handleOf (7), 7);
    mixGenerator_unregisterChangeClosure (handleOf (9), 9);
    EXPECT_TRUE (takeRun().empty());
}

TEST_F (ChangeForwarders, AnyKeyOfAMixForwarderRemovesItOnce)
{
    // Each pass removes the first forwarder by another of its three keys. A pass ends with an
    // empty listener list, so the next one starts from the same state.
    for (const int64_t key : { 1, 2, 3 })
    {
        mix_registerChangeClosures (handle (*mix), handleOf (1), 1, handleOf (2), 2, handleOf (3), 3);
        mix_registerChangeClosures (handle (*mix), handleOf (9), 9, handleOf (9), 9, handleOf (8), 8);
        mix_unregisterChangeClosures (handle (*mix), handleOf (key), key);
        EXPECT_EQ (mix->ownedListeners.size(), 1u) << key;
        // The size alone does not tell which forwarder is left. The timeline event runs the third
        // slot, so key 8 and no 3 shows that the second one survived.
        mix->notifyTimelineChanged();
        EXPECT_EQ (takeRun(), std::vector<int64_t> { 8 }) << key;

        // The same closure in two slots: one unregistration, one forwarder gone.
        mix_unregisterChangeClosures (handle (*mix), handleOf (9), 9);
        EXPECT_TRUE (mix->ownedListeners.isEmpty()) << key;
    }

    // A key nobody holds changes nothing; the handle is never compared.
    mix_registerChangeClosures (handle (*mix), handleOf (1), 1, handleOf (2), 2, handleOf (3), 3);
    // Handle 1 was registered but key 4 was not, so the forwarder stays. Two lines on, the unknown
    // handle 77 with the known key 2 removes it.
    mix_unregisterChangeClosures (handle (*mix), handleOf (1), 4);
    EXPECT_EQ (mix->ownedListeners.size(), 1u);
    mix_unregisterChangeClosures (handle (*mix), handleOf (77), 2);
    EXPECT_TRUE (mix->ownedListeners.isEmpty());

    // Every persistent handle made has been released on the UI thread.
    takeRun();
    // The drain just above lets queued work finish before the two counts are compared; a handle
    // released late would otherwise look like one never released.
    EXPECT_EQ (runtime.persistentDeleted, runtime.persistentMade);
}

TEST_F (ChangeForwarders, AClosureRegisteredTwiceOnAClipGivesTwoForwardersBothRemovedAtOnce)
{
    auto& clip = addClip (0.0, 8.0);
    mixClip_registerChangeClosure (handle (clip), handleOf (1), 1, handleOf (2), 2);
    mixClip_registerChangeClosure (handle (clip), handleOf (1), 1, handleOf (2), 2);
    EXPECT_EQ (clip.ownedListeners.size(), 2u);
    clip.notifyClipChanged();
    // One event gives two runs because each registration makes its own forwarder; equal keys are
    // not merged.
    EXPECT_EQ (takeRun(), (std::vector<int64_t> { 1, 1 }));

    // Closure 2 never runs, but its key finds both.
    mixClip_unregisterChangeClosure (handle (clip), handleOf (2), 2);
    EXPECT_TRUE (clip.ownedListeners.isEmpty());
    clip.notifyClipChanged();
    EXPECT_TRUE (takeRun().empty());
}

// Unregistering deletes the removed clips, blocks and intervals of the mix that nobody
// observes any more, whatever key it was given; observed ones stay.
TEST_F (ChangeForwarders, UnregisteringPurgesUnobservedRemovedObjects)
{
    auto& parkedClip = addClip (0.0, 8.0);
    auto& keptClip = addClip (8.0, 16.0);
    auto& liveClip = addClip (16.0, 24.0);
    // The forwarders keep both clips observed, so that removing them parks them instead of letting
    // them be purged. The live clip gets none and only serves as a target for later calls.
    mixClip_registerChangeClosure (handle (parkedClip), handleOf (1), 1, handleOf (1), 1);
    mixClip_registerChangeClosure (handle (keptClip), handleOf (2), 2, handleOf (2), 2);
    // Both calls use index 0: once the first clip is gone, the second one has moved up into its
    // place.
    mix->removeClip (0, false, true);
    mix->removeClip (0, false, true);
    ASSERT_EQ (mix->getParkedClips().size(), 2u);

    // The UI's own unregistration: the clip it observed goes with its last forwarder.
    mixClip_unregisterChangeClosure (handle (parkedClip), handleOf (1), 1);
    // The clip behind parkedClip has been deleted by now, so the reference must not be used again.
    // The other clip is still observed and stays.
    ASSERT_EQ (mix->getParkedClips().size(), 1u);
    EXPECT_EQ (mix->getParkedClips().front().get(), &keptClip);

    // A clip whose forwarders went another way is purged by an unknown key on any clip.
    keptClip.ownedListeners.removeIf ([] (auto&) { return true; });
    // Removing the forwarders directly from the list purges nothing by itself. The clip waits
    // until some unregistration runs, here with key 99, which nobody holds.
    mixClip_unregisterChangeClosure (handle (liveClip), handleOf (99), 99);
    EXPECT_TRUE (mix->getParkedClips().empty());

    auto& parkedBlock = addBlock (0.0, 8.0);
    auto& liveBlock = addBlock (8.0, 16.0);
    mixClipTransition_registerChangeClosure (handle (parkedBlock), handleOf (3), 3);
    // The block is still observed when it is removed, so it is parked and the reference stays
    // usable until the purge further down.
    mix->effectBlocks.removeBlock (parkedBlock);
    ASSERT_EQ (mix->effectBlocks.getParkedBlocks().size(), 1u);
    mixClipTransition_unregisterChangeClosure (handle (liveBlock), handleOf (99), 99);
    EXPECT_EQ (mix->effectBlocks.getParkedBlocks().size(), 1u);   // still observed
    parkedBlock.ownedListeners.removeIf ([] (auto&) { return true; });
    mixClipTransition_unregisterChangeClosure (handle (liveBlock), handleOf (99), 99);
    EXPECT_TRUE (mix->effectBlocks.getParkedBlocks().empty());

    auto& removedInterval = addInterval (0.0, 8.0);
    auto& liveInterval = addInterval (8.0, 16.0);
    structureInterval_registerChangeClosure (handle (removedInterval), handleOf (4), 4, handleOf (5), 5);
    mix->structure.removeInterval (0);
    ASSERT_EQ (mix->structure.getRemovedIntervals().size(), 1u);
    structureInterval_unregisterChangeClosure (handle (liveInterval), handleOf (99), 99);
    EXPECT_EQ (mix->structure.getRemovedIntervals().size(), 1u);
    // Key 5 sits in the second slot, yet it removes the whole forwarder. The interval then has no
    // observer left and is deleted in the same call, so removedInterval is not to be used
    // afterwards.
    structureInterval_unregisterChangeClosure (handle (removedInterval), handleOf (5), 5);
    EXPECT_TRUE (mix->structure.getRemovedIntervals().empty());
}

// Raised on a worker, an event posts its closure: it runs once, on the UI thread, when the
// port is drained, even when its forwarder has gone by then.
TEST_F (ChangeForwarders, AnEventOffTheUiThreadRunsOnceAfterDraining)
{
    auto& clip = addClip (0.0, 8.0);
    mixClip_registerChangeClosure (handle (clip), handleOf (1), 1, handleOf (2), 2);

    // Joining at once means that the worker has finished before the checks read the runtime's
    // lists, so they need no lock.
    std::thread ([&] { clip.notifyClipChanged(); }).join();
    EXPECT_TRUE (runtime.executedKeys.empty());
    EXPECT_EQ (runtime.pending(), 1u);
    EXPECT_EQ (takeRun(), std::vector<int64_t> { 1 });

    std::thread ([&] { clip.notifyClipChanged(); }).join();
    mixClip_unregisterChangeClosure (handle (clip), handleOf (1), 1);
    EXPECT_TRUE (clip.ownedListeners.isEmpty());
    // Two closures were made persistent at registration. Removing the forwarder frees closure 2 at
    // once, while closure 1 is freed only after its posted callback has run, which brings the
    // count to 2.
    EXPECT_EQ (runtime.persistentDeleted, 1);   // closure 2; the posted callback holds closure 1
    EXPECT_EQ (takeRun(), std::vector<int64_t> { 1 });
    EXPECT_EQ (runtime.persistentDeleted, 2);
    EXPECT_TRUE (takeRun().empty());
}

TEST_F (ChangeForwarders, TheGeneratorForwarderHearsNewMixesUntilUnregistered)
{
    mixGenerator_registerChangeClosure (handleOf (1), 1);
    mixGenerator_registerChangeClosure (handleOf (2), 2);
    // Registration takes no subject handle here: both closures go to the one generator context of
    // the engine, as two listeners. Each key then takes away only its own, so the size goes from 2
    // to 1 to 0.
    EXPECT_EQ (engine().generatorContext.ownedListeners.size(), 2u);
    mixGenerator_unregisterChangeClosure (handleOf (1), 1);
    EXPECT_EQ (engine().generatorContext.ownedListeners.size(), 1u);
    mixGenerator_unregisterChangeClosure (handleOf (2), 2);
    EXPECT_TRUE (engine().generatorContext.ownedListeners.isEmpty());
}
