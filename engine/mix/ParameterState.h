#pragma once

#include "engine/core/CachedProperty.h"
#include "engine/mix/EffectSpec.h"

#include <juce_data_structures/juce_data_structures.h>

namespace kelvo::effect
{
/** One parameter of an effect state: its spec and its current value, kept on an
    "EffectParameter" node.

    Built and edited on the message thread. The audio thread reads `currentValue` (atomic) and
    `normalisedValue()`; everything else is message-thread only.
*/
class ParameterState
{
public:
    /** Told whenever the node's "currentValue" changes (a write, an undo, a redo, a direct
        edit). Message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void parameterValueChanged (const ParameterState& parameter) = 0;
    };

    /** On a fresh, unattached "EffectParameter" node. */
    explicit ParameterState (const ParameterSpec& effectSpec);

    /** On an existing node; writes "id" and "currentValue" (without undo) when missing. */
    ParameterState (const ParameterSpec& effectSpec, const juce::ValueTree& node);

    ParameterState (const ParameterState&) = delete;
    ParameterState& operator= (const ParameterState&) = delete;

    /** The current value converted to the normalised scale by the spec's range;
        always finite and within [0, 1]. Any thread. */
    float normalisedValue() const noexcept;

    juce::ValueTree getState() const { return state; }

    /** Listeners are called in order of addition; adding one twice keeps one registration.
        Message thread only. */
    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** A copy of the parameter's spec (range, default, flags). Immutable. */
    const ParameterSpec spec;

private:
    juce::ValueTree state;
    juce::ListenerList<Listener> listeners;

public:
    /** "id": the parameter's spec id, written when missing. Never undoable. */
    core::CachedProperty<juce::String> uniqueId;

    /** "currentValue": in the parameter's own range (not normalised), written when missing.
        Never undoable: the C interface writes it with no undo manager. */
    core::AtomicCachedProperty<float> currentValue;
};
} // namespace kelvo::effect
