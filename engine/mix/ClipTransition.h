#pragma once

#include "engine/core/CachedProperty.h"
#include "engine/core/OwnedListenerList.h"
#include "engine/core/PublishedBeatRange.h"
#include "engine/core/UndoContext.h"
#include "engine/core/VarConverter.h"
#include "engine/mix/KindState.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace kelvo::mix
{
/** A chain of effects laid over a range of beats on one lane of the mix (the editor calls it an
    effect block): three fixed effects (volume, three-band EQ, colour filter), an optional stem
    effect and three slots that each hold at most one further effect of any kind.

    It owns its effect states and keeps them in step with its "Transition" node, also through
    undo and redo, and tells two groups of listeners: the user-interface side (`listeners`) and
    the playback side (`processorListeners`, the buses that render it, told first and inside
    `effectsMutex`).

    Lives on the message thread. The renderer reads the lane, the range and the effect states
    while it holds `effectsMutex`; a slot or the stem effect is exchanged only under it.
*/
class ClipTransition : private juce::ValueTree::Listener, private effect::ParameterAutomation::Listener
{
public:
    static constexpr size_t numSlots = 3;

    /** Both listener groups implement this; every call has an empty default. Called on the
        message thread; processor listeners are called with `effectsMutex` held. */
    class Listener
    {
    public:
        virtual void transitionActiveChanged (ClipTransition&) {}
        virtual void transitionStemEffectChanged (ClipTransition&) {}
        virtual void transitionSlotEffectChanged (ClipTransition&, int /*slotIndex*/) {}
        virtual void transitionAutomationAssignmentChanged (ClipTransition&, const effect::ParameterAutomation&) {}
        virtual void transitionAutomationCurveChanged (ClipTransition&, const effect::ParameterAutomation&) {}
        virtual void transitionEditedAutomationChanged (ClipTransition&) {}
        virtual ~Listener() = default;
    };

    /** What a transition needs of the mix it belongs to. The mix outlives its transitions. */
    class MixLink
    {
    public:
        virtual ~MixLink() = default;

        /** The lock under which the player reads the mix; lane changes take it for writing. */
        virtual juce::ReadWriteLock& getMixLock() = 0;

        /** Told when the lane or the range of a transition changed. Message thread. */
        virtual void notifyPlayRangesChanged() = 0;
    };

    /** The effect states of a transition, listed without allocating. */
    struct EffectStateList
    {
        std::array<effect::State*, 4 + numSlots> items {};
        size_t count = 0;

        size_t size() const noexcept { return count; }
        effect::State* operator[] (size_t index) const noexcept { return items[index]; }
        auto begin() const noexcept { return items.begin(); }
        auto end() const noexcept { return items.begin() + static_cast<std::ptrdiff_t> (count); }
    };

    /** Builds the transition on `state`, completing it without undo: `lane`, `groupId` and
        `rangeOnMix` are only the defaults of the properties the node lacks. Records no undo,
        marks nothing dirty and tells nobody. Message thread. */
    ClipTransition (const juce::ValueTree& state, core::UndoContext* undoContext, unsigned lane, unsigned groupId,
                    juce::Range<units::Beats> rangeOnMix, MixLink& mix);

    /** Tells nobody; weak references and the effects' parent links read null from the start. */
    ~ClipTransition() override;

    ClipTransition (const ClipTransition&) = delete;
    ClipTransition& operator= (const ClipTransition&) = delete;

    //==============================================================================
    bool isActive() const noexcept { return active.get(); }
    /** Any thread. */
    int getLane() const noexcept { return lane.get(); }
    int getGroupId() const noexcept { return groupId.get(); }
    juce::Range<units::Beats> getRangeOnMix() const noexcept { return rangeOnMix.get(); }
    /** The range as the renderer may read it on the audio thread: both ends of one write,
        never a new start with an old end. Never blocks for long, never allocates. */
    juce::Range<units::Beats> getRangeOnMixForRendering() const noexcept;
    juce::String getEditedAutomationId() const { return editedAutomationId.get(); }

    /** The user's edits, through the undo context ("active", "groupId", "rangeOnMix"); writing
        the value the node already holds does nothing. Message thread. */
    void setActive (bool shouldBeActive);
    void setGroupId (int newGroupId);
    void setRangeOnMix (juce::Range<units::Beats> newRange);

    /** Which automation the editor has open; never undoable, and not marked dirty. */
    void setEditedAutomationId (const juce::String& newId);

    /** Moves the transition to another lane under the mix's write lock (undoable). */
    void changeLane (int newLane);

    /** "FX Block: lane 0, [0.000, 8.500]": for diagnostics. */
    juce::String info() const;

    //==============================================================================
    effect::VolumeState& getVolumeEffect() noexcept { return volumeEffect; }
    effect::EQState& getEQEffect() noexcept { return eqEffect; }
    effect::ColorFilterState& getColorFilterEffect() noexcept { return colorFilterEffect; }

    /** The stem effect, or null; the transition owns it. Message thread, or with `effectsMutex`. */
    effect::StemsState* getStemEffect() const noexcept { return stemEffect.get(); }

    /** The effect in slot `slotIndex`, or null when the slot is empty or does not exist. */
    effect::State* getSlotEffect (size_t slotIndex) const noexcept;

    /** The EQ, volume and colour filter effects, then the stem effect and the occupied slots in
        slot order. Message thread, or with `effectsMutex` held (the renderer). */
    EffectStateList allEffectStates() const noexcept;

    /** Exchanges slot `slotIndex` with `effect` under `effectsMutex` and tells the processor
        listeners inside the lock; `effect` then holds the previous occupant, which the caller
        destroys after this returns. Touches neither the node nor `listeners`. */
    void swapEffect (size_t slotIndex, std::unique_ptr<effect::State>& effect);

    /** The same for the stem effect. */
    void swapStemEffect (std::unique_ptr<effect::StemsState>& effect);

    /** A number that no other arrangement of effects of any transition had: renewed at every
        exchange of a slot or the stem effect. A processor set built for the effects compares
        it, since a new effect may take the address of a freed one. With `effectsMutex` held,
        or on the message thread. */
    uint64_t getEffectsGeneration() const noexcept { return effectsGeneration; }

    /** Puts `effect` into slot `slotIndex` and its node into "SlotEffectN" (replacing what the
        slot node held), through the undo context; the previous occupant is destroyed. Returns
        false, and destroys `effect`, for a slot index that does not exist or an empty effect. */
    bool addSlotEffect (size_t slotIndex, std::unique_ptr<effect::State> effect);

    /** Empties the slot and its slot node, through the undo context; a slot index that does
        not exist changes nothing. */
    void removeSlotEffect (size_t slotIndex);

    /** Makes `effect` the stem effect and its node the transition's "Stems" child (the previous
        one's node is removed), through the undo context. An empty `effect` changes nothing. */
    void addStemEffect (std::unique_ptr<effect::StemsState> effect);

    /** Drops the stem effect and removes its node, through the undo context. */
    void removeStemEffect();

    //==============================================================================
    /** These tell `listeners` only. Message thread. */
    void notifySlotEffectChanged (int slotIndex);
    void notifyStemEffectChanged();
    void notifyAutomationAssignmentChanged (const effect::ParameterAutomation& automation);
    void notifyAutomationCurveChanged (const effect::ParameterAutomation& automation);

    /** The number after the last "SlotEffect" in the node's type, read as leading digits (0 when
        there are none); a type without "SlotEffect" is read whole. May be any integer; a number
        beyond the range of int reads as the nearest int, never as a wrapped one. */
    static int effectSlotIndexFromValueTree (const juce::ValueTree& slotNode);

    //==============================================================================
    /** The user-interface side. Message thread. */
    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** The playback side: add and remove with `effectsMutex` held, as the calls happen inside it. */
    void addProcessorListener (Listener* listener) { processorListeners.add (listener); }
    void removeProcessorListener (Listener* listener) { processorListeners.remove (listener); }

    /** Room for this many processor listeners (every bus of two players, the device's and an
        export's) is made when the transition is built, and the list never shrinks below it:
        buses join and leave it on the render thread without allocating. */
    static constexpr int reservedProcessorListeners = 16;

    juce::ValueTree getState() const { return state; }
    core::UndoContext* getUndoContext() const noexcept { return undoContext; }

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void parameterAutomationAssignmentChanged (const effect::ParameterAutomation& automation) override;
    void parameterAutomationCurveChanged (const effect::ParameterAutomation& automation) override;

    void connectCallbacks();
    void markDirty() noexcept;
    void publishRangeForRendering() noexcept;
    bool isSlotNode (const juce::ValueTree& node) const;
    juce::ValueTree getOrCreateSlotNode (size_t slotIndex, juce::UndoManager* undoManager);
    juce::UndoManager* undoManager() const noexcept { return core::effectiveUndoManager (undoContext); }
    static juce::ValueTree fixedEffectNode (juce::ValueTree& transitionNode, const juce::Identifier& type);

    juce::ValueTree state;
    core::UndoContext* undoContext;
    juce::ListenerList<Listener> listeners;

public:
    /** Owns the change forwarders that the C interface registers. */
    core::OwnedListenerList<Listener> ownedListeners { listeners };

    /** The mix this transition was built for. */
    MixLink& getMixLink() const noexcept { return mix; }

private:
    MixLink& mix;
    core::CachedProperty<bool> active;
    core::AtomicCachedProperty<int> lane;
    core::CachedProperty<int> groupId;
    core::CachedProperty<juce::Range<units::Beats>> rangeOnMix;
    effect::VolumeState volumeEffect;
    effect::EQState eqEffect;
    effect::ColorFilterState colorFilterEffect;
    std::unique_ptr<effect::StemsState> stemEffect;
    std::array<std::unique_ptr<effect::State>, numSlots> slotEffects;
    core::CachedProperty<juce::String> editedAutomationId;
    // Written by the message thread, read whole by the renderer.
    core::PublishedBeatRange renderRange;

public:
    /** The subtree changed since the flag was last cleared (only the C interface clears it). */
    bool dirty = false;

    /** While set, changes do not set `dirty`. Set and restored around an edit. */
    bool dirtyMarkingSuspended = false;

private:
    using ProcessorListenerArray = juce::Array<Listener*, juce::DummyCriticalSection, reservedProcessorListeners>;
    juce::ListenerList<Listener, ProcessorListenerArray> processorListeners;

    void reserveProcessorListeners()
    {
        // The list offers no reservation of its own; its array is ours to size.
        const_cast<ProcessorListenerArray&> (processorListeners.getListeners()).ensureStorageAllocated (reservedProcessorListeners);
    }

public:
    /** While set, effect nodes added or removed below the node are not turned into effect
        states (an edit of the transition's own is under way). Set and restored around it. */
    bool treeSyncSuspended = false;

    /** Held while a slot or the stem effect (or a curve of any of the effects) is exchanged
        and the processor listeners are told, and by the renderer while it renders this
        transition. A plain mutex: the message thread holds it only for an exchange. */
    std::mutex effectsMutex;

private:
    static uint64_t nextEffectsGeneration() noexcept;
    uint64_t effectsGeneration = nextEffectsGeneration();

    JUCE_DECLARE_WEAK_REFERENCEABLE (ClipTransition)
};
} // namespace kelvo::mix
