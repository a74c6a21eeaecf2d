/*
 * Mirrors the transition children of a tree node as a list of blocks, in both directions. Adding
 * or removing a block through the methods edits list and tree together with the tree callbacks
 * suspended; other edits of the node, such as an undo, arrive through those callbacks and change
 * the list only. Both ways of removing end in removeInternal, which parks blocks that are still
 * observed until purgeParkedBlocks finds them free.
 */
#include "engine/mix/EffectBlockSequence.h"

#include "engine/mix/Mix.h"
#include "engine/mix/MixIdentifiers.h"

namespace kelvo::mix
{
units::Beats EffectBlockSequence::startOf (const ClipTransition& block) noexcept
{
    return block.getRangeOnMix().getStart();
}

EffectBlockSequence::EffectBlockSequence (const juce::ValueTree& node, core::UndoContext* context, Mix& owningMix)
    : state (node), undoContext (context), mix (owningMix), blocks (owningMix.lock)
{
    buildFromValueTree();
    state.addListener (this);
}

EffectBlockSequence::~EffectBlockSequence()
{
    state.removeListener (this);
    playerListeners.clear();
    parkedBlocks.clear();
}

std::unique_ptr<ClipTransition> EffectBlockSequence::buildBlock (const juce::ValueTree& node)
{
    return std::make_unique<ClipTransition> (node, undoContext, 0u, 0u, juce::Range<units::Beats> {}, mix);
}

void EffectBlockSequence::buildFromValueTree()
{
    // Only transition nodes make blocks: a block built on a node of another kind would write
    // a transition's properties and effect children into it.
    for (const auto& child : state)
        if (child.hasType (ids::transition))
            blocks.append (buildBlock (child));

    // The children may be stored in any order, so one sort follows after all are appended.
    sort();
}

void EffectBlockSequence::sort()
{
    blocks.sort();
}

//==============================================================================
bool EffectBlockSequence::addBlock (std::unique_ptr<ClipTransition> transition)
{
    if (transition == nullptr)
        return false;

    const auto laneIndex = transition->getLane();

    // With 4 lanes, lanes 0 to 3 pass. A refused transition is destroyed on return, as this method
    // owns it.
    if (laneIndex < 0 || laneIndex >= mix.numLanes.get())
        return false;

    // The node is fetched first because the pointer is null after the move.
    auto node = transition->getState();
    const auto position = blocks.insert (std::move (transition));

    {
        // Without this the callback would build a second block on the same node.
        const juce::ScopedValueSetter<bool> suspend (treeSyncSuspended, true);
        state.addChild (node, static_cast<int> (position), core::effectiveUndoManager (undoContext));
    }

    mix.notifyClipsAddedOrRemoved();
    return true;
}

void EffectBlockSequence::removeBlock (const ClipTransition& transition)
{
    const auto position = indexOf (&transition);

    if (position < 0)
        return;

    {
        // If the callback ran here it would take the block out itself, and the position found
        // above would then name a different block or none.
        const juce::ScopedValueSetter<bool> suspend (treeSyncSuspended, true);
        state.removeChild (transition.getState(), core::effectiveUndoManager (undoContext));
    }

    // Unless it gets parked, the block is destroyed in this call, so the reference passed in must
    // not be used afterwards.
    removeInternal (static_cast<size_t> (position));
    mix.notifyClipsAddedOrRemoved();
}

void EffectBlockSequence::removeInternal (size_t position)
{
    const auto tellPlayers = [this] (const ClipTransition& block)
    {
        playerListeners.call ([this, &block] (PlayerListener& l) { l.blockRemovedFromSequence (*this, block); });
    };

    auto removed = blocks.takeOut (position, tellPlayers);

    if (removed == nullptr)
        return;

    // The user interface may still hold a handle to a block it observes.
    if (! removed->ownedListeners.isEmpty())
        parkedBlocks.push_back (std::move (removed));
}

//==============================================================================
bool EffectBlockSequence::isBlockNode (const juce::ValueTree& parent, const juce::ValueTree& child) const
{
    // A tree listener also hears of changes deeper down, so the parent must be the sequence's own
    // node.
    return ! treeSyncSuspended && parent == state && parent.hasType (ids::effectBlocks) && child.hasType (ids::transition);
}

void EffectBlockSequence::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    if (! isBlockNode (parent, child))
        return;

    // Undoing a removal therefore gives a new block object, even if the old one is still parked.
    blocks.insert (buildBlock (child));
    mix.notifyClipsAddedOrRemoved();
}

void EffectBlockSequence::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int)
{
    if (! isBlockNode (parent, child))
        return;

    // Only the block built on this very node: a node that no block holds touches no block.
    if (const auto position = blocks.indexOfNode (child); position >= 0)
    {
        removeInternal (static_cast<size_t> (position));
        mix.notifyClipsAddedOrRemoved();
    }
}

void EffectBlockSequence::purgeParkedBlocks()
{
    std::vector<std::unique_ptr<ClipTransition>> unobserved;
    // Blocks are moved out first and destroyed last, so the parked list holds no null or dying
    // entries by the time their destructors run.
    for (auto& block : parkedBlocks)
        if (block->ownedListeners.isEmpty())
            unobserved.push_back (std::move (block));
    std::erase (parkedBlocks, nullptr);
    unobserved.clear();
}
} // namespace kelvo::mix
