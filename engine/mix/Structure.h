#pragma once

#include "engine/mix/Interval.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <string>
#include <vector>

namespace kelvo::mix
{
/** The plan of a mix: a named sequence of intervals over the "Structure" node of the mix's
    state tree.

    The structure's own operations change the node and the list together; undo, redo and direct
    node edits reach the list through its node listener. Intervals are inserted in order of
    their span start, but later span changes do not re-sort the list. Message thread only.
*/
class Structure : public juce::ValueTree::Listener,
                  public Interval::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void structureIntervalRangeOnMixChanged (Structure& structure) = 0;
        virtual void structureIntervalsAddedOrRemoved (Structure& structure) = 0;
    };

    static const juce::Identifier& typeId(); // "Structure"

    /** A new mix's structure: a fresh node with "name" written, and no intervals. The mix
        appends the node to its own. */
    Structure (const std::string& name, core::UndoContext* undoContext);

    /** A stored mix's structure: one interval for every child, in child order. The undo
        context (may be null) must outlive the structure. */
    Structure (const juce::ValueTree& node, core::UndoContext* undoContext);

    ~Structure() override;

    Structure (const Structure&) = delete;
    Structure& operator= (const Structure&) = delete;

    /** Inserts an interval built for this structure after every interval whose span starts at
        or before its own, in the list and (undoable) in the node, and notifies. The mix wraps
        this as its addInterval. */
    void addInterval (std::unique_ptr<Interval> interval);

    /** Removes the interval at an index of the list (undoable) and notifies. An interval that
        the user interface still observes (it has owned listeners) is kept, unlisted, until the
        structure is destroyed; others are destroyed. An index out of range does nothing. */
    void removeInterval (size_t index);

    /** Cuts or removes the other intervals so that none overlaps `kept`'s span; touching spans
        do not overlap and an empty span overlaps nothing. Returns whether any interval was
        removed (the mix then tells its listeners). The mix wraps this in a batch edit. */
    bool consolidateIntervalSpansToAvoidOverlaps (const Interval& kept);

    void notifyRangesChanged();
    void notifyAddedOrRemoved();

    size_t getNumIntervals() const noexcept { return intervals.size(); }
    /** The interval at an index of the list; the structure owns it. */
    Interval& getInterval (size_t index) const { return *intervals.at (index); }
    const std::vector<std::unique_ptr<Interval>>& getIntervals() const noexcept { return intervals; }
    /** The position of an interval in the list, or -1. */
    int indexOf (const Interval* interval) const noexcept;

    /** Removed intervals kept alive for their owned listeners. */
    const std::vector<std::unique_ptr<Interval>>& getRemovedIntervals() const noexcept { return removedIntervals; }

    /** Deletes the removed intervals that own no listener any more. Message thread. */
    void purgeRemovedIntervals();

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }
    core::OwnedListenerList<Listener>& getOwnedListeners() noexcept { return ownedListeners; }

    juce::ValueTree getState() const noexcept { return state; }
    core::UndoContext* getUndoContext() const noexcept { return undoContext; }

    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void structureIntervalChanged (Interval&) override {}
    void structureIntervalRangeOnMixChanged (Interval&) override { notifyRangesChanged(); }

private:
    size_t insertionIndexFor (units::Beats spanStart) const;
    /** Lists the interval at its insertion index and listens to it; returns the index. */
    size_t insertIntoList (std::unique_ptr<Interval> interval);
    /** Unlists the interval at `index`; keeps it when it has owned listeners. */
    void dropFromList (size_t index, bool removeNode);

    juce::ValueTree state;
    core::UndoContext* undoContext;

public:
    core::CachedProperty<juce::String> name;

    /** While true the node listener ignores child changes; set around the structure's own edits. */
    bool ignoreTreeChanges = false;

private:
    juce::ListenerList<Listener> listeners;
    core::OwnedListenerList<Listener> ownedListeners { listeners };
    std::vector<std::unique_ptr<Interval>> intervals;
    std::vector<std::unique_ptr<Interval>> removedIntervals;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Structure)
};
} // namespace kelvo::mix
