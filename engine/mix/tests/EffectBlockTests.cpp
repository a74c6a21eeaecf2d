/*
 * Checks that a mix's effect blocks and the value tree that stores them stay in step: on load, on
 * direct edits of the tree, on undo and on removal. Blocks are ordered by start, and blocks with
 * equal starts keep the order in which they came. A removed block that still has an owned listener
 * is parked instead of destroyed, so references to it last as long as the mix. The helpers build
 * transitions, read back the start beats and record removals and destruction.
 */
#include "MixTestSupport.h"

#include "engine/mix/KindState.h"

namespace kelvo::testing
{
namespace
{
    using mix::ClipTransition;
    using mix::EffectBlockSequence;

    std::vector<double> blockStarts (const EffectBlockSequence& sequence)
    {
        std::vector<double> starts;

        for (const auto& block : sequence.getBlocks())
            starts.push_back (block->getRangeOnMix().getStart().count());

        return starts;
    }

    struct BlockPlayer : EffectBlockSequence::PlayerListener
    {
        // Keeps the address for counting; it should not be dereferenced later, as the block may be
        // gone by then.
        void blockRemovedFromSequence (const EffectBlockSequence&, const ClipTransition& t) override { removed.push_back (&t); }
        std::vector<const ClipTransition*> removed;
    };

    // Reports its own destruction through the flag, which shows when the block that owns it lets
    // go. The flag has to outlive the listener.
    struct OwnedTransitionForwarder : core::OwnedListener<ClipTransition::Listener>
    {
        explicit OwnedTransitionForwarder (bool& destroyedFlag) : destroyed (destroyedFlag) {}
        ~OwnedTransitionForwarder() override { destroyed = true; }
        bool& destroyed;
    };

    std::unique_ptr<ClipTransition> transitionFor (mix::Mix& mix, double start, double end, int lane = 0)
    {
        return std::make_unique<ClipTransition> (juce::ValueTree { "Transition" }, &mix.undoContext, static_cast<unsigned> (lane),
                                                 0u, beats (start, end), mix);
    }
} // namespace

TEST (EffectBlockTests, BlocksAreBuiltFromTransitionNodesOnlyAndSortedStably)
{
    MixFixture f;
    auto stored = juce::ValueTree::fromXml (R"(<Mix><EffectBlocks>
        <Transition rangeOnMix="32,40" groupId="1"/>
        <Transition rangeOnMix="8,16" groupId="2"/>
        <Note text="kept"/>
        <Transition rangeOnMix="8,12" groupId="3"/>
      </EffectBlocks></Mix>)");
    mix::Mix mix { f.library, f.pool, stored };

    const auto& blocks = mix.effectBlocks.getBlocks();
    ASSERT_EQ (blocks.size(), 3u);
    // The nodes start at 32, 8 and 8, so groups 2 and 3 come first, in stored order, and group 1
    // comes last.
    EXPECT_EQ (blocks[0]->getGroupId(), 2);
    EXPECT_EQ (blocks[1]->getGroupId(), 3);
    EXPECT_EQ (blocks[2]->getGroupId(), 1);

    const auto note = stored.getChildWithName ("EffectBlocks").getChildWithName ("Note");
    EXPECT_EQ (note.getNumProperties(), 1);
    EXPECT_EQ (note.getNumChildren(), 0);
}

TEST (EffectBlockTests, AnUndoableAppendAndItsUndoEachTellTheMixOnce)
{
    MixFixture f;
    auto& sequence = f.mix->effectBlocks;
    sequence.addBlock (transitionFor (*f.mix, 0.0, 8.0));
    sequence.addBlock (transitionFor (*f.mix, 16.0, 24.0));
    // Closes the transaction of the two setup blocks, so that the single undo() below takes back
    // the append alone.
    f.undo().beginNewTransaction();

    MixEvents events;
    f.mix->addListener (&events);
    BlockPlayer player;
    sequence.playerListeners.add (&player);

    auto node = juce::ValueTree::fromXml (R"(<Transition rangeOnMix="16,20"/>)");
    // Edits the tree directly instead of calling addBlock(), so the sequence has to notice the new
    // node and build the block itself.
    sequence.getState().appendChild (node, &f.undo());
    EXPECT_EQ (blockStarts (sequence), (std::vector { 0.0, 16.0, 16.0 }));
    EXPECT_EQ (sequence.getBlock (2).getState(), node) << "after every block that starts at or before it";
    EXPECT_EQ (events.count ("clips"), 1);

    ASSERT_TRUE (f.undo().undo());
    EXPECT_EQ (blockStarts (sequence), (std::vector { 0.0, 16.0 }));
    // The count runs on from the append: one event for that and one for the undo.
    EXPECT_EQ (events.count ("clips"), 2);
    EXPECT_EQ (player.removed.size(), 1u);
}

TEST (EffectBlockTests, RemovalParksAnObservedBlockAndLeavesOthersAlone)
{
    MixFixture f;
    auto& sequence = f.mix->effectBlocks;
    sequence.addBlock (transitionFor (*f.mix, 0.0, 8.0));
    sequence.addBlock (transitionFor (*f.mix, 8.0, 16.0));
    sequence.addBlock (transitionFor (*f.mix, 16.0, 24.0));

    bool destroyed = false;
    auto& observed = sequence.getBlock (0);
    // The owned listener is what makes the sequence park this block on removal; the reference
    // therefore stays usable further down.
    observed.ownedListeners.add (new OwnedTransitionForwarder (destroyed));
    sequence.removeBlock (observed);
    EXPECT_EQ (sequence.getParkedBlocks().size(), 1u);
    EXPECT_FALSE (destroyed);

    // Index 0 is now the block from 8 to 16. It has no owned listener, so the parked count stays
    // at one.
    sequence.removeBlock (sequence.getBlock (0));
    EXPECT_EQ (sequence.getParkedBlocks().size(), 1u);
    EXPECT_EQ (blockStarts (sequence), (std::vector { 16.0 }));

    // A node that no block holds (added while the sync was suspended) touches no block when
    // it goes, whatever index it had.
    auto stray = juce::ValueTree { "Transition" };
    // With the sync off, the tree gains a node at index 0 while block 0 is still the one at 16.
    // Removing a block by the node's index would drop the wrong one.
    sequence.treeSyncSuspended = true;
    sequence.getState().addChild (stray, 0, nullptr);
    sequence.treeSyncSuspended = false;
    sequence.getState().removeChild (stray, nullptr);
    EXPECT_EQ (blockStarts (sequence), (std::vector { 16.0 }));

    sequence.removeBlock (observed); // no longer a block: nothing
    sequence.removeInternal (5);
    EXPECT_EQ (sequence.size(), 1u);

    // Destroys the mix, and the parked block with it, while the flag is still alive: the fixture
    // is declared before the flag and would outlive it.
    f.mix.reset();
    EXPECT_TRUE (destroyed);
}

TEST (EffectBlockTests, ABlockOnALaneOutsideTheMixIsRefused)
{
    MixFixture f;
    // Lane 3 is refused and lane 2 accepted. The refusal must leave neither a block nor a node,
    // hence one of each at the end.
    EXPECT_FALSE (f.mix->effectBlocks.addBlock (transitionFor (*f.mix, 0.0, 8.0, 3)));
    EXPECT_TRUE (f.mix->effectBlocks.addBlock (transitionFor (*f.mix, 0.0, 8.0, 2)));
    EXPECT_EQ (f.mix->effectBlocks.size(), 1u);
    EXPECT_EQ (f.mix->effectBlocks.getState().getNumChildren(), 1);
}

} // namespace kelvo::testing
