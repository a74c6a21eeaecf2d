#include "engine/mix/EffectBlockSequence.h"

#include "engine/mix/Mix.h"

#include <algorithm>

namespace kelvo::mix
{
namespace
{
    const juce::Identifier effectBlocksType { "EffectBlocks" };
    const juce::Identifier transitionType { "Transition" };

    units::Beats startOf (const std::unique_ptr<ClipTransition>& block) noexcept
    {
        return block->getRangeOnMix().getStart();
    }
} // namespace

EffectBlockSequence::EffectBlockSequence (const juce::ValueTree& node, core::UndoContext* context, Mix& owningMix)
    : state (node), undoContext (context), mix (owningMix)
{
    buildFromValueTree();
    state.addListener (this);
}

EffectBlockSequence::~EffectBlockSequence()
{
    state.removeListener (this);
    playerListeners.clear();
    parkedBlocks.clear();

    while (! blocks.empty())
        blocks.pop_back();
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
        if (child.hasType (transitionType))
            blocks.push_back (buildBlock (child));

    sort();
}

void EffectBlockSequence::sort()
{
    const juce::ScopedWriteLock writeLock (mix.lock);
    std::stable_sort (blocks.begin(), blocks.end(),
                      [] (const auto& a, const auto& b) { return startOf (a) < startOf (b); });
}

size_t EffectBlockSequence::upperBoundFor (units::Beats start) const noexcept
{
    const auto it = std::upper_bound (blocks.begin(), blocks.end(), start,
                                      [] (units::Beats value, const auto& block) { return value < startOf (block); });
    return static_cast<size_t> (std::distance (blocks.begin(), it));
}

size_t EffectBlockSequence::insertBlock (std::unique_ptr<ClipTransition> transition)
{
    const juce::ScopedWriteLock writeLock (mix.lock);
    const auto position = upperBoundFor (startOf (transition));
    blocks.insert (blocks.begin() + static_cast<std::ptrdiff_t> (position), std::move (transition));
    return position;
}

int EffectBlockSequence::indexOf (const ClipTransition* transition) const noexcept
{
    for (size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i].get() == transition)
            return static_cast<int> (i);

    return -1;
}

//==============================================================================
bool EffectBlockSequence::addBlock (std::unique_ptr<ClipTransition> transition)
{
    if (transition == nullptr)
        return false;

    const auto laneIndex = transition->getLane();

    if (laneIndex < 0 || laneIndex >= mix.numLanes.get())
        return false;

    auto node = transition->getState();
    const auto position = insertBlock (std::move (transition));

    {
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
        const juce::ScopedValueSetter<bool> suspend (treeSyncSuspended, true);
        state.removeChild (transition.getState(), core::effectiveUndoManager (undoContext));
    }

    removeInternal (static_cast<size_t> (position));
    mix.notifyClipsAddedOrRemoved();
}

void EffectBlockSequence::removeInternal (size_t position)
{
    std::unique_ptr<ClipTransition> removed;

    {
        const juce::ScopedWriteLock writeLock (mix.lock);

        if (position >= blocks.size())
            return;

        removed = std::move (blocks[position]);
        blocks.erase (blocks.begin() + static_cast<std::ptrdiff_t> (position));

        playerListeners.call ([this, &removed] (PlayerListener& l) { l.blockRemovedFromSequence (*this, *removed); });
    }

    // The user interface may still hold a handle to a block it observes.
    if (! removed->ownedListeners.isEmpty())
        parkedBlocks.push_back (std::move (removed));
}

//==============================================================================
bool EffectBlockSequence::isBlockNode (const juce::ValueTree& parent, const juce::ValueTree& child) const
{
    return ! treeSyncSuspended && parent == state && parent.hasType (effectBlocksType) && child.hasType (transitionType);
}

void EffectBlockSequence::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    if (! isBlockNode (parent, child))
        return;

    insertBlock (buildBlock (child));
    mix.notifyClipsAddedOrRemoved();
}

void EffectBlockSequence::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int)
{
    if (! isBlockNode (parent, child))
        return;

    // Only the block built on this very node: a node that no block holds touches no block.
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        if (blocks[i]->getState() == child)
        {
            removeInternal (i);
            mix.notifyClipsAddedOrRemoved();
            return;
        }
    }
}
} // namespace kelvo::mix
