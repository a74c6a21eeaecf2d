#pragma once

#include "engine/core/UndoContext.h"
#include "engine/core/Units.h"
#include "engine/mix/ClipTransition.h"
#include "engine/mix/SortedSequence.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <vector>

namespace kelvo::mix
{
class Mix;

/** The mix's effect blocks: its clip transitions, sorted by the start of their range on the
    mix (blocks that start together keep their order), over the "EffectBlocks" node.

    The node's "Transition" children and the list stay in step: the sequence's own edits set
    `treeSyncSuspended` around their node change, while undo, redo and direct node edits reach
    the list through the node listener. Every change of the list takes the mix's lock for
    writing; the player reads the blocks under the read lock. Everything else runs on the
    message thread. The sequence owns its blocks.
*/
class EffectBlockSequence : private juce::ValueTree::Listener
{
public:
    /** The players that render this sequence. */
    class PlayerListener
    {
    public:
        virtual ~PlayerListener() = default;

        /** Called with the mix's lock held for writing, before the transition may be deleted:
            the player must stop using it before it returns. */
        virtual void blockRemovedFromSequence (const EffectBlockSequence& sequence, const ClipTransition& transition) = 0;
    };

    /** Builds a block for every "Transition" child of `node`, sorts them, then follows the
        node. The undo context (may be null) and the mix outlive the sequence. */
    EffectBlockSequence (const juce::ValueTree& node, core::UndoContext* undoContext, Mix& owningMix);

    /** Tells no player; destroys the parked blocks, then the blocks, the last first. */
    ~EffectBlockSequence() override;

    EffectBlockSequence (const EffectBlockSequence&) = delete;
    EffectBlockSequence& operator= (const EffectBlockSequence&) = delete;

    /** Appends a block for every "Transition" child, in node order, then sorts. Children of
        other types belong to no block and are left alone. */
    void buildFromValueTree();

    /** Stable sort by start, under the mix's write lock. */
    void sort();

    /** Adds a transition built for this mix: after every block that starts at or before it,
        under the write lock, and its node at the same index of "EffectBlocks" (undoable);
        then tells the mix. A transition whose lane is not one of the mix's "numLanes" lanes
        is destroyed and false returned. */
    bool addBlock (std::unique_ptr<ClipTransition> transition);

    /** Removes the block's node (undoable) and the block, then tells the mix. A transition
        that is not a block of this sequence changes nothing. */
    void removeBlock (const ClipTransition& transition);

    /** Takes the block at `position` out of the list under the write lock, telling the players
        while it is held; the block is destroyed, or parked while the user interface still has
        forwarders on it. A position outside the list changes nothing. */
    void removeInternal (size_t position);

    size_t size() const noexcept { return blocks.size(); }

    /** The block at a position; the sequence owns it. Message thread, or under the read lock. */
    ClipTransition& getBlock (size_t position) const { return blocks.get (position); }
    const std::vector<std::unique_ptr<ClipTransition>>& getBlocks() const noexcept { return blocks.getItems(); }

    /** The position of a block, or -1. */
    int indexOf (const ClipTransition* transition) const noexcept { return blocks.indexOf (transition); }

    /** Where a block starting at `start` would be inserted. */
    size_t upperBoundFor (units::Beats start) const noexcept { return blocks.upperBoundFor (start); }

    /** Removed blocks kept alive for the forwarders the user interface still holds on them. */
    const std::vector<std::unique_ptr<ClipTransition>>& getParkedBlocks() const noexcept { return parkedBlocks; }

    /** Deletes the parked blocks that own no listener any more. Message thread. */
    void purgeParkedBlocks();

    juce::ValueTree getState() const noexcept { return state; }
    core::UndoContext* getUndoContext() const noexcept { return undoContext; }
    Mix& getMix() const noexcept { return mix; }

    /** The start of the block's "rangeOnMix", which orders the list. */
    static units::Beats startOf (const ClipTransition& block) noexcept;

private:
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;

    bool isBlockNode (const juce::ValueTree& parent, const juce::ValueTree& child) const;
    std::unique_ptr<ClipTransition> buildBlock (const juce::ValueTree& node);

    juce::ValueTree state;
    core::UndoContext* undoContext;
    Mix& mix;
    SortedSequence<ClipTransition, &EffectBlockSequence::startOf> blocks;
    std::vector<std::unique_ptr<ClipTransition>> parkedBlocks;

public:
    /** While set, "Transition" nodes added to or removed from the node are ignored; set and
        restored around an edit that changes the list itself. */
    bool treeSyncSuspended = false;

    /** Players register here (message thread, with the player's processing guard held). */
    juce::ListenerList<PlayerListener> playerListeners;
};
} // namespace kelvo::mix
