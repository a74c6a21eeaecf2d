/*
 * Keeps the effects of a transition in step with its value tree, in both directions. The add and
 * remove methods swap the effect object first, then write the tree with treeSyncSuspended set, so
 * that the tree callbacks do not build or drop the effect a second time. Tree changes from
 * elsewhere, such as undo, arrive at the same callbacks unsuspended and end in the same two swap
 * methods. Those swaps tell the processor listeners under effectsMutex; the ordinary listeners are
 * told afterwards, without it. The range on the mix is also kept as a separate copy for rendering,
 * published at each change.
 */
#include "engine/mix/ClipTransition.h"

#include "engine/mix/Factory.h"
#include "engine/mix/MixIdentifiers.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kelvo::mix
{
namespace
{
    const juce::String slotTypePrefix { "SlotEffect" };

    // Slot 0 lives in a node of type "SlotEffect0", slot 1 in "SlotEffect1";
    // effectSlotIndexFromValueTree reads the number back.
    juce::Identifier slotNodeType (size_t slotIndex)
    {
        return slotTypePrefix + juce::String (slotIndex);
    }

    void removeAllChildren (juce::ValueTree& node, juce::UndoManager* undoManager)
    {
        // Runs from the last child to the first, so that a removal never shifts the index of a
        // child still to be removed.
        for (auto i = node.getNumChildren(); --i >= 0;)
            node.removeChild (i, undoManager);
    }
} // namespace

// The three fixed effects always get a node, created here when the tree has none, while the stem
// effect and the slots stay empty unless the tree describes them. Listeners and callbacks are
// attached at the end, when every member holds its loaded value.
ClipTransition::ClipTransition (const juce::ValueTree& transitionNode, core::UndoContext* context, unsigned initialLane,
                                unsigned initialGroupId, juce::Range<units::Beats> initialRange, MixLink& owningMix)
    : state (transitionNode),
      undoContext (context),
      mix (owningMix),
      active (state, ids::active, undoContext, true, false),
      lane (state, ids::lane, undoContext, static_cast<int> (initialLane), true),
      groupId (state, ids::groupId, undoContext, static_cast<int> (initialGroupId), true),
      rangeOnMix (state, ids::rangeOnMix, undoContext, initialRange, true),
      volumeEffect (fixedEffectNode (state, effect::VolumeState::nodeType), undoContext),
      eqEffect (fixedEffectNode (state, effect::EQState::nodeType), undoContext),
      colorFilterEffect (fixedEffectNode (state, effect::ColorFilterState::nodeType), undoContext),
      editedAutomationId (state, ids::editedAutomationId, nullptr, {}, false)
{
    reserveProcessorListeners();
    volumeEffect.setParentTransition (this);
    eqEffect.setParentTransition (this);
    colorFilterEffect.setParentTransition (this);

    if (const auto stemsNode = state.getChildWithName (effect::StemsState::nodeType); stemsNode.isValid())
    {
        stemEffect = std::make_unique<effect::StemsState> (stemsNode, undoContext);
        stemEffect->setParentTransition (this);
        stemEffect->getAutomationList().addListener (this);
    }

    for (size_t i = 0; i < numSlots; ++i)
    {
        // A slot node with no child or with several leaves the slot empty.
        if (const auto slotNode = state.getChildWithName (slotNodeType (i)); slotNode.getNumChildren() == 1)
        {
            // The factory may give null for a node; the slot then stays empty, although its node
            // remains in the tree.
            slotEffects[i] = effect::Factory::buildFromState (slotNode.getChild (0), *this);

            if (slotEffects[i] != nullptr)
                slotEffects[i]->getAutomationList().addListener (this);
        }
    }

    // The range's onChange is connected further down, so the loaded range has to be published by
    // hand; otherwise rendering would not see it until the first edit.
    publishRangeForRendering();

    // Only now: nothing that building wrote counts as a change.
    state.addListener (this);

    for (auto* fixed : { static_cast<effect::State*> (&volumeEffect), static_cast<effect::State*> (&eqEffect),
                         static_cast<effect::State*> (&colorFilterEffect) })
        fixed->getAutomationList().addListener (this);

    connectCallbacks();
}

ClipTransition::~ClipTransition()
{
    // Weak references to this transition must read null before any member goes, so this comes
    // first.
    masterReference.clear();
    state.removeListener (this);
}

juce::ValueTree ClipTransition::fixedEffectNode (juce::ValueTree& transitionNode, const juce::Identifier& type)
{
    auto node = transitionNode.getChildWithName (type);

    if (! node.isValid())
    {
        node = juce::ValueTree { type };

        // Added without an undo manager: filling in a missing node while loading must not become a
        // step the user can undo. With an invalid transition node the effect works on a detached
        // node.
        if (transitionNode.isValid())
            transitionNode.appendChild (node, nullptr);
    }

    return node;
}

// One counter serves all transitions, so a number is never handed out twice, not even to two
// different transitions. Only uniqueness matters, no other data is ordered by it, and relaxed
// ordering is enough.
uint64_t ClipTransition::nextEffectsGeneration() noexcept
{
    static std::atomic<uint64_t> next { 1 };
    return next.fetch_add (1, std::memory_order_relaxed);
}

void ClipTransition::connectCallbacks()
{
    editedAutomationId.onChange = [this] {
        listeners.call ([this] (Listener& l) { l.transitionEditedAutomationChanged (*this); });
    };

    active.onChange = [this] {
        {
            // The lock covers only the processor listeners. It is released before the ordinary
            // listeners run, so one of them may call a method that takes effectsMutex, such as
            // swapEffect, without deadlock.
            const std::scoped_lock lock (effectsMutex);
            processorListeners.call ([this] (Listener& l) { l.transitionActiveChanged (*this); });
        }

        listeners.call ([this] (Listener& l) { l.transitionActiveChanged (*this); });
    };

    rangeOnMix.onChange = [this] {
        // Published before the mix is told, so that whoever reacts to the notification already
        // reads the new range from getRangeOnMixForRendering.
        publishRangeForRendering();
        mix.notifyPlayRangesChanged();
    };

    lane.onChange = [this] { mix.notifyPlayRangesChanged(); };
}

//==============================================================================
juce::Range<units::Beats> ClipTransition::getRangeOnMixForRendering() const noexcept
{
    return renderRange.load();
}

// Must follow every change of rangeOnMix, since the rendering getter reads this copy and not the
// property.
void ClipTransition::publishRangeForRendering() noexcept
{
    renderRange.store (rangeOnMix.get());
}

void ClipTransition::setActive (bool shouldBeActive)
{
    active.setValue (shouldBeActive, undoManager());
}

void ClipTransition::setGroupId (int newGroupId)
{
    groupId.setValue (newGroupId, undoManager());
}

void ClipTransition::setRangeOnMix (juce::Range<units::Beats> newRange)
{
    rangeOnMix.setValue (newRange, undoManager());
}

void ClipTransition::setEditedAutomationId (const juce::String& newId)
{
    // The id is stored in the transition's tree, so writing it reaches valueTreePropertyChanged.
    // Choosing which automation to edit is not a change of the content: it marks nothing dirty and
    // leaves no undo step. The former flag is put back, not false, so that an outer suspension
    // survives.
    const auto wasSuspended = std::exchange (dirtyMarkingSuspended, true);
    editedAutomationId.setValue (newId, nullptr);
    dirtyMarkingSuspended = wasSuspended;
}

void ClipTransition::changeLane (int newLane)
{
    const juce::ScopedWriteLock lock (mix.getMixLock());
    lane.setValue (newLane, undoManager());
}

juce::String ClipTransition::info() const
{
    const auto range = rangeOnMix.get();
    // Lane 1 from beat 16 to beat 32 reads "FX Block: lane 1, [16.000, 32.000]".
    return "FX Block: lane " + juce::String (lane.get()) + ", [" + juce::String (range.getStart().count(), 3) + ", "
           + juce::String (range.getEnd().count(), 3) + "]";
}

//==============================================================================
effect::State* ClipTransition::getSlotEffect (size_t slotIndex) const noexcept
{
    return slotIndex < numSlots ? slotEffects[slotIndex].get() : nullptr;
}

// The order is fixed: EQ, volume, colour filter, stems, then the slots by index. Empty places are
// skipped, so with no stem effect the first filled slot comes fourth, and a position in the list
// does not identify a slot.
ClipTransition::EffectStateList ClipTransition::allEffectStates() const noexcept
{
    EffectStateList list;
    auto add = [&list] (const effect::State* s) {
        if (s != nullptr)
            list.items[list.count++] = const_cast<effect::State*> (s);
    };

    add (&eqEffect);
    add (&volumeEffect);
    add (&colorFilterEffect);
    add (stemEffect.get());

    for (const auto& slot : slotEffects)
        add (slot.get());

    return list;
}

// Exchanges the slot's effect with the caller's; null empties the slot. On return the caller holds
// the previous occupant, already detached from this transition, and so deletes it outside the
// lock. The tree, the ordinary listeners and the parent of the incoming effect are left to the
// caller.
void ClipTransition::swapEffect (size_t slotIndex, std::unique_ptr<effect::State>& effect)
{
    jassert (slotIndex < numSlots);

    // The assertion is gone in release builds, so the index is checked again before it reaches the
    // array.
    if (slotIndex >= numSlots)
        return;

    auto& slot = slotEffects[slotIndex];

    if (slot != nullptr)
    {
        slot->setParentTransition (nullptr);
        slot->getAutomationList().removeListener (this);
    }

    if (effect != nullptr)
        effect->getAutomationList().addListener (this);

    // The swap, the new generation and the processor calls form one step for anyone who takes
    // effectsMutex: a new effect is never seen there with the old generation.
    const std::scoped_lock lock (effectsMutex);
    slot.swap (effect);
    effectsGeneration = nextEffectsGeneration();
    processorListeners.call ([this, slotIndex] (Listener& l) {
        l.transitionSlotEffectChanged (*this, static_cast<int> (slotIndex));
    });
}

// Follows the same contract as swapEffect: the caller sets the incoming effect's parent, updates
// the tree, tells the ordinary listeners and ends up owning the old effect.
void ClipTransition::swapStemEffect (std::unique_ptr<effect::StemsState>& effect)
{
    if (stemEffect != nullptr)
    {
        stemEffect->setParentTransition (nullptr);
        stemEffect->getAutomationList().removeListener (this);
    }

    if (effect != nullptr)
        effect->getAutomationList().addListener (this);

    const std::scoped_lock lock (effectsMutex);
    stemEffect.swap (effect);
    effectsGeneration = nextEffectsGeneration();
    processorListeners.call ([this] (Listener& l) { l.transitionStemEffectChanged (*this); });
}

bool ClipTransition::addSlotEffect (size_t slotIndex, std::unique_ptr<effect::State> effect)
{
    if (slotIndex >= numSlots || effect == nullptr)
        return false;

    // Taken before the swap, after which `effect` refers to the previous occupant and its node.
    auto effectNode = effect->getState();
    effect->setParentTransition (this);
    swapEffect (slotIndex, effect); // `effect` now holds the previous occupant

    auto* um = undoManager();
    // Without the suspension, appending the node below would make valueTreeChildAdded build a
    // second state for it and replace the one just installed. The writes still mark the transition
    // dirty.
    const auto wasSuspended = std::exchange (treeSyncSuspended, true);
    auto slotNode = getOrCreateSlotNode (slotIndex, um);
    removeAllChildren (slotNode, um);
    slotNode.appendChild (effectNode, um);
    treeSyncSuspended = wasSuspended;

    // The listeners hear of the change once slot and tree agree, and while the previous occupant
    // is still alive, so they can let go of pointers to it before it is deleted.
    notifySlotEffectChanged (static_cast<int> (slotIndex));
    effect.reset();
    return true;
}

// Leaves the slot's node in place with no children, which the constructor reads as an empty slot.
// If the node is missing it is created, and the listeners are told even when the slot was already
// empty.
void ClipTransition::removeSlotEffect (size_t slotIndex)
{
    if (slotIndex >= numSlots)
        return;

    std::unique_ptr<effect::State> previous;
    swapEffect (slotIndex, previous);

    auto* um = undoManager();
    const auto wasSuspended = std::exchange (treeSyncSuspended, true);
    auto slotNode = getOrCreateSlotNode (slotIndex, um);
    removeAllChildren (slotNode, um);
    treeSyncSuspended = wasSuspended;

    notifySlotEffectChanged (static_cast<int> (slotIndex));
    previous.reset();
}

void ClipTransition::addStemEffect (std::unique_ptr<effect::StemsState> effect)
{
    if (effect == nullptr)
        return;

    auto effectNode = effect->getState();
    effect->setParentTransition (this);
    swapStemEffect (effect); // `effect` now holds the previous stem effect

    auto* um = undoManager();
    const auto wasSuspended = std::exchange (treeSyncSuspended, true);

    // One "Stems" child only: a second would be the one that a reload finds first.
    if (effect != nullptr && effect->getState().getParent() == state)
        state.removeChild (effect->getState(), um);

    state.appendChild (effectNode, um);
    treeSyncSuspended = wasSuspended;

    notifyStemEffectChanged();
    effect.reset();
}

void ClipTransition::removeStemEffect()
{
    std::unique_ptr<effect::StemsState> previous;
    swapStemEffect (previous);

    const auto wasSuspended = std::exchange (treeSyncSuspended, true);
    // Prefers the removed effect's own node. If there was no effect, or its node is not a child of
    // this transition, the first "Stems" child goes instead, so that a reload does not bring back
    // a stem effect from it.
    auto stemsNode = previous != nullptr && previous->getState().getParent() == state
                         ? previous->getState()
                         : state.getChildWithName (effect::StemsState::nodeType);
    if (stemsNode.isValid())
        state.removeChild (stemsNode, undoManager());

    treeSyncSuspended = wasSuspended;

    notifyStemEffectChanged();
    previous.reset();
}

// A new slot node is appended through the caller's undo manager, so that undo takes it back
// together with the effect placed in it.
juce::ValueTree ClipTransition::getOrCreateSlotNode (size_t slotIndex, juce::UndoManager* um)
{
    const auto type = slotNodeType (slotIndex);
    auto slotNode = state.getChildWithName (type);

    if (! slotNode.isValid())
    {
        slotNode = juce::ValueTree { type };
        state.appendChild (slotNode, um);
    }

    return slotNode;
}

//==============================================================================
void ClipTransition::notifySlotEffectChanged (int slotIndex)
{
    listeners.call ([this, slotIndex] (Listener& l) { l.transitionSlotEffectChanged (*this, slotIndex); });
}

void ClipTransition::notifyStemEffectChanged()
{
    listeners.call ([this] (Listener& l) { l.transitionStemEffectChanged (*this); });
}

void ClipTransition::notifyAutomationAssignmentChanged (const effect::ParameterAutomation& automation)
{
    listeners.call ([this, &automation] (Listener& l) { l.transitionAutomationAssignmentChanged (*this, automation); });
}

void ClipTransition::notifyAutomationCurveChanged (const effect::ParameterAutomation& automation)
{
    listeners.call ([this, &automation] (Listener& l) { l.transitionAutomationCurveChanged (*this, automation); });
}

void ClipTransition::parameterAutomationAssignmentChanged (const effect::ParameterAutomation& automation)
{
    notifyAutomationAssignmentChanged (automation);
}

void ClipTransition::parameterAutomationCurveChanged (const effect::ParameterAutomation& automation)
{
    notifyAutomationCurveChanged (automation);
}

// "SlotEffect2" gives 2 and "SlotEffect-1" gives -1. The result may lie outside the slots, so
// callers must check the range before they use it as an index.
int ClipTransition::effectSlotIndexFromValueTree (const juce::ValueTree& slotNode)
{
    const auto type = slotNode.getType().toString();
    const auto at = type.lastIndexOf (slotTypePrefix);
    const auto number = at < 0 ? type : type.substring (at + slotTypePrefix.length());

    // Read as the toolkit reads an integer (leading white space, a minus sign, leading digits),
    // except that a number too large for an int saturates: the toolkit's reading wraps, so that
    // "SlotEffect4294967296" from an edited file would name slot 0.
    constexpr auto beyondInt = static_cast<int64_t> (std::numeric_limits<int>::max()) + 1;
    auto text = number.getCharPointer().findEndOfWhitespace();
    const auto negative = *text == '-';

    if (negative)
        ++text;

    // Capped after each digit at 2147483648, so the next multiplication by ten stays far inside 64
    // bits. "SlotEffect4294967296" reaches the cap and returns 2147483647, which no slot has.
    int64_t magnitude = 0;

    for (auto c = text.getAndAdvance(); c >= '0' && c <= '9'; c = text.getAndAdvance())
        magnitude = std::min (beyondInt, magnitude * 10 + static_cast<int64_t> (c - '0'));

    // The cap is one above the largest int because its negative is exactly the smallest int; the
    // positive side has to come down by one to fit.
    return negative ? static_cast<int> (-magnitude)
                    : static_cast<int> (std::min (magnitude, beyondInt - 1));
}

//==============================================================================
void ClipTransition::markDirty() noexcept
{
    if (! dirtyMarkingSuspended)
        dirty = true;
}

// Tests the parent and the prefix only; whether the number belongs to a slot is for the caller to
// check.
bool ClipTransition::isSlotNode (const juce::ValueTree& node) const
{
    return node.getParent() == state && node.getType().toString().startsWith (slotTypePrefix);
}

void ClipTransition::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    markDirty();
}

void ClipTransition::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    // Marked before the suspension is looked at: the transition's own writes change its content
    // too, and only the rebuilding of effects is to be skipped.
    markDirty();

    if (treeSyncSuspended)
        return;

    // The stem effect is the transition's own "Stems" child; an effect of the stems kind may
    // also sit in a slot, and is then the slot's business.
    if (parent == state)
    {
        if (child.hasType (effect::StemsState::nodeType))
        {
            auto built = std::make_unique<effect::StemsState> (child, undoContext);
            built->setParentTransition (this);
            swapStemEffect (built);
            notifyStemEffectChanged();
        }

        // A whole slot node appended with its effect inside does not fill the slot.
        return;
    }

    if (! isSlotNode (parent))
        return;

    // A slot node from an edited file may carry any number; only the three slots exist.
    const auto slotIndex = effectSlotIndexFromValueTree (parent);

    if (slotIndex < 0 || slotIndex >= static_cast<int> (numSlots))
        return;

    // Undoing a replacement in a slot comes through here: the newer effect's node is removed,
    // which empties the slot, then the older node returns and a new state is built on it. The
    // object differs from the one deleted earlier, so pointers to that one must not be kept.
    auto built = effect::Factory::buildFromState (child, *this);
    swapEffect (static_cast<size_t> (slotIndex), built);
    notifySlotEffectChanged (slotIndex);
}

void ClipTransition::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int)
{
    markDirty();

    if (treeSyncSuspended)
        return;

    // Only the removal of an effect's own node (or of the slot node around it) drops the
    // effect, so that a state never outlives its node and never loses one it still has.
    auto dropSlotIfItsNodeIs = [this] (int slotIndex, auto&& nodeMatches) {
        if (slotIndex < 0 || slotIndex >= static_cast<int> (numSlots))
            return;

        const auto index = static_cast<size_t> (slotIndex);

        // Compares nodes by identity, not by content: removing a stray child from a slot node
        // leaves the effect alone, even if the child looks the same.
        if (slotEffects[index] == nullptr || ! nodeMatches (slotEffects[index]->getState()))
            return;

        std::unique_ptr<effect::State> previous;
        swapEffect (index, previous);
        notifySlotEffectChanged (slotIndex);
    };

    if (parent == state)
    {
        if (child.hasType (effect::StemsState::nodeType))
        {
            // Another "Stems" child may be removed while the effect still sits on its own node;
            // the effect is then kept.
            if (stemEffect != nullptr && stemEffect->getState() == child)
            {
                std::unique_ptr<effect::StemsState> previous;
                swapStemEffect (previous);
                notifyStemEffectChanged();
            }
        }
        else if (child.getType().toString().startsWith (slotTypePrefix))
        {
            // Here the whole slot node left the transition with the effect's node still inside it,
            // so the match is on the effect node's parent.
            dropSlotIfItsNodeIs (effectSlotIndexFromValueTree (child),
                                 [&child] (const juce::ValueTree& effectNode) { return effectNode.getParent() == child; });
        }

        return;
    }

    // Here the effect's node itself was taken out of its slot node and no longer has that parent,
    // so it is compared directly with the removed child.
    if (isSlotNode (parent))
        dropSlotIfItsNodeIs (effectSlotIndexFromValueTree (parent),
                             [&child] (const juce::ValueTree& effectNode) { return effectNode == child; });
}
} // namespace kelvo::mix
