#pragma once

#include "engine/core/CachedProperty.h"
#include "engine/core/OwnedListenerList.h"
#include "engine/core/Units.h"
#include "engine/mix/Intensity.h"

#include <juce_data_structures/juce_data_structures.h>

#include <chrono>

namespace kelvo::mix
{
class Structure;

/** One named part of a mix's structure: a length in whole seconds, an intensity and a span on
    the mix's beat timeline. A view over one "Interval" node, owned by its Structure.
    Message thread only.
*/
class Interval
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** "name", "durationSecs" or "intensity" changed. */
        virtual void structureIntervalChanged (Interval& interval) = 0;
        virtual void structureIntervalRangeOnMixChanged (Interval& interval) = 0;
    };

    static const juce::Identifier& typeId(); // "Interval"

    /** A fresh "Interval" node as a new interval gets it: the given values and a duration of
        10 seconds, written without undo. */
    static juce::ValueTree makeNewNode (const juce::String& name, Intensity intensity,
                                        juce::Range<units::Beats> rangeOnMix);

    /** A view over a node; absent properties read as "Unnamed Interval", 30 s, intensity 2 and
        an empty span at 0, and are not written. */
    Interval (const juce::ValueTree& node, core::UndoContext* undoContext, Structure& structure);

    Interval (const Interval&) = delete;
    Interval& operator= (const Interval&) = delete;

    juce::ValueTree getState() const noexcept { return state; }
    core::UndoContext* getUndoContext() const noexcept { return undoContext; }

    /** The structure this interval was built for, or null once that structure is gone. */
    Structure* getStructure() const noexcept;

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** Listener objects owned by the interval (the user interface's change forwarders). An
        interval that has some is kept alive by its structure after it is removed. */
    core::OwnedListenerList<Listener>& getOwnedListeners() noexcept { return ownedListeners; }
    bool hasOwnedListeners() const noexcept { return ! ownedListeners.isEmpty(); }

    void notifyIntervalOwnPropsChanged();

private:
    void connectCallbacks();
    void notifyRangeOnMixChanged();

    juce::ValueTree state;
    core::UndoContext* undoContext;

public:
    core::CachedProperty<juce::String> name;
    core::CachedProperty<std::chrono::seconds> durationSecs;
    core::CachedProperty<Intensity> intensity;
    core::CachedProperty<juce::Range<units::Beats>> rangeOnMix;

private:
    juce::ListenerList<Listener> listeners;
    core::OwnedListenerList<Listener> ownedListeners { listeners };
    juce::WeakReference<Structure> structure;
};
} // namespace kelvo::mix
