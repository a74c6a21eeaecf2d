/*
 * Checks which effect processors a bus builds, keeps or drops as transitions are loaded, edited
 * and unloaded. Each test adds transitions to the fixture's mix, hands one to the bus with
 * `loadState` and then looks straight at the bus's slot and stem processors; no audio is rendered.
 * Once loaded, a transition's own edits reach the bus without a further call, until another
 * transition is loaded or the bus is unloaded.
 */
#include "engine/mix/tests/MixTestSupport.h"

#include "engine/mix/KindState.h"
#include "engine/playback/EffectBlockBusProcessor.h"

namespace kelvo::testing
{
namespace
{
    using mix::ClipTransition;
    using mix::EffectBlockBusProcessor;

    std::unique_ptr<ClipTransition> transitionFor (mix::Mix& mix, double start, double end, int lane = 0)
    {
        return std::make_unique<ClipTransition> (juce::ValueTree { "Transition" }, &mix.undoContext, static_cast<unsigned> (lane),
                                                 0u, beats (start, end), mix);
    }
} // namespace

class EffectBlockBusTests : public ::testing::Test
{
protected:
    ClipTransition& addTransition (std::unique_ptr<effect::State> slot0, bool withStems = false)
    {
        // Transitions added here share beats 0 to 16 on lane 0. The overlap does not matter,
        // because the tests pick the one to load by hand.
        auto transition = transitionFor (*f.mix, 0.0, 16.0);

        if (slot0 != nullptr)
            transition->addSlotEffect (0, std::move (slot0));

        if (withStems)
            transition->addStemEffect (std::make_unique<effect::StemsState> (&f.mix->undoContext));

        // The reference is taken before the move, which leaves the local pointer empty. The object
        // itself now belongs to the mix.
        auto& added = *transition;
        f.mix->effectBlocks.addBlock (std::move (transition));
        return added;
    }

    std::unique_ptr<effect::State> filter() { return std::make_unique<effect::FilterState> (&f.mix->undoContext); }
    std::unique_ptr<effect::State> reverb() { return std::make_unique<effect::ReverbState> (&f.mix->undoContext); }

    MixFixture f;
    // Declared after the fixture, so it is destroyed first, while the mix and the transition it
    // may still listen to exist.
    EffectBlockBusProcessor bus;
};

TEST_F (EffectBlockBusTests, SameKindsKeepTheProcessorsOtherKindsRebuildThem)
{
    auto& first = addTransition (filter());
    auto& sameKinds = addTransition (filter());
    auto& otherKind = addTransition (reverb());
    auto& withStems = addTransition (filter(), true);

    bus.prepare ({ 48000.0, 256, 2 });
    bus.loadState (first);
    auto* slot0 = bus.slotProcessors[0].get();
    ASSERT_NE (slot0, nullptr);
    EXPECT_EQ (bus.slotProcessors[1], nullptr);
    EXPECT_EQ (bus.stemProcessor, nullptr);

    bus.loadState (sameKinds);
    EXPECT_EQ (bus.slotProcessors[0].get(), slot0) << "filter to filter: rebound, not rebuilt";
    EXPECT_EQ (bus.getTransition(), &sameKinds);

    bus.loadState (otherKind);
    EXPECT_NE (bus.slotProcessors[0].get(), slot0);
    EXPECT_NE (bus.slotProcessors[0], nullptr);

    // Going back from reverb to filter builds a new slot processor, so the pointer to compare with
    // has to be read again.
    bus.loadState (first);
    slot0 = bus.slotProcessors[0].get();
    bus.loadState (withStems);
    EXPECT_NE (bus.slotProcessors[0].get(), slot0) << "a stem effect as well: everything is built anew";
    EXPECT_NE (bus.stemProcessor, nullptr);
    // A plain load leaves no reset pending, unlike an edit of the loaded transition in the next
    // test.
    EXPECT_FALSE (bus.stemProcessor->pendingReset.load());
    EXPECT_EQ (bus.buffer.getNumChannels(), 10);
    EXPECT_EQ (bus.buffer.getNumSamples(), 256);
}

TEST_F (EffectBlockBusTests, SlotAndStemChangesOfTheLoadedTransitionRebuildWithAResetPending)
{
    auto& transition = addTransition (filter());
    auto& other = addTransition (nullptr);
    bus.loadState (transition);

    // The checks follow each edit directly, with no rendering or message pumping between, so the
    // rebuild has to happen inside the call.
    transition.addSlotEffect (1, reverb());
    ASSERT_NE (bus.slotProcessors[1], nullptr);
    EXPECT_TRUE (bus.slotProcessors[1]->pendingReset.load());

    transition.removeSlotEffect (0);
    EXPECT_EQ (bus.slotProcessors[0], nullptr);

    transition.addStemEffect (std::make_unique<effect::StemsState> (&f.mix->undoContext));
    ASSERT_NE (bus.stemProcessor, nullptr);
    EXPECT_TRUE (bus.stemProcessor->pendingReset.load());

    // Once re-targeted, the old transition's edits no longer reach the bus.
    bus.loadState (other);
    transition.removeStemEffect();
    // Already null from loading `other`, which has no effects; the removal above must not disturb
    // that.
    EXPECT_EQ (bus.stemProcessor, nullptr);
    EXPECT_EQ (bus.slotProcessors[1], nullptr);
    other.addSlotEffect (2, filter());
    EXPECT_NE (bus.slotProcessors[2], nullptr);
}

TEST_F (EffectBlockBusTests, InactiveBusIgnoresResetAndSaysSo)
{
    bus.index = 3;
    EXPECT_EQ (bus.info(), "Bus: 3 inactive");
    bus.reset ({ units::Beats { 4.0 }, units::Beats { 5.0 }, units::Tempo { 120.0 } });
    EXPECT_EQ (bus.getTransition(), nullptr);

    auto& transition = addTransition (filter(), true);
    bus.loadState (transition);
    EXPECT_EQ (bus.info(), "Bus: 3 " + transition.info());

    bus.unloadState();
    EXPECT_EQ (bus.getTransition(), nullptr);
    EXPECT_EQ (bus.stemProcessor, nullptr);
    EXPECT_EQ (bus.slotProcessors[0], nullptr);
    transition.addSlotEffect (1, reverb());
    EXPECT_EQ (bus.slotProcessors[1], nullptr) << "an unloaded bus listens to nothing";
}

// States match by kind, not by identity: two separate filters match, a filter and a reverb do not.
// An empty slot matches only another empty slot.
TEST (EffectBlockBusMatchTests, AbsentStatesMatchEachOtherOnly)
{
    core::UndoContext context;
    effect::FilterState a { &context };
    effect::FilterState b { &context };
    effect::ReverbState c { &context };

    EXPECT_TRUE (mix::internal::effectsMatch (nullptr, nullptr));
    EXPECT_TRUE (mix::internal::effectsMatch (&a, &b));
    EXPECT_FALSE (mix::internal::effectsMatch (&a, &c));
    EXPECT_FALSE (mix::internal::effectsMatch (&a, nullptr));
    EXPECT_FALSE (mix::internal::effectsMatch (nullptr, &c));
}
} // namespace kelvo::testing
