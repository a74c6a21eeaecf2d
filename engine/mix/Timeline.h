#pragma once

#include "engine/mix/TempoMap.h"
#include "engine/mix/TempoTarget.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <vector>

namespace kelvo::mix
{
/** The mix's tempo timeline: its tempo targets, kept sorted by position, over the "Timeline"
    node of the mix's state tree.

    The timeline's own operations change the node and the list together; undo, redo and direct
    node edits reach the list through the TargetsValueTreeSync. With no target the mix runs at
    120 beats per minute; how the targets are evaluated belongs to the readers.

    Message thread only; the audio thread never reads this list. Render threads read the
    targets through the immutable tempo map that the timeline republishes after every change
    of the list or of a target (see readTempoMap).
*/
class Timeline
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void mixTimelineChanged (Timeline& timeline) = 0;
    };

    /** Keeps the node and the list of targets in step while the node changes by undo, redo or
        direct edits. Set `ignoreTreeChanges` around node edits that already updated the list. */
    class TargetsValueTreeSync : public juce::ValueTree::Listener
    {
    public:
        TargetsValueTreeSync (Timeline& owner, const juce::ValueTree& timelineNode);
        ~TargetsValueTreeSync() override;

        /** Builds one target for every "TempoTarget" child and sorts the list. */
        void updateAll();

        bool ignoreTreeChanges = false;

        void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&) override;
        void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
        void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;

    private:
        Timeline& timeline;
        juce::ValueTree state;
    };

    static const juce::Identifier& typeId(); // "Timeline"

    /** Builds the list from the node's "TempoTarget" children, then follows the node. An invalid
        node gives a timeline that keeps its targets in memory only. The undo context (may be
        null) must outlive the timeline. */
    Timeline (const juce::ValueTree& timelineNode, core::UndoContext* undoContext);
    ~Timeline();

    Timeline (const Timeline&) = delete;
    Timeline& operator= (const Timeline&) = delete;

    /** Adds a target after every target at or before its position, in the list and the node
        (undoable through the context), and notifies. A tempo that is not a finite number above
        0 is refused with an error line: nothing changes and null is returned. The timeline owns
        the target; it stays valid until it is removed from the list. */
    TempoTarget* addTempoTarget (units::Beats position, units::Tempo tempo, bool ramp);

    /** The same with a target that was made elsewhere, bound to this timeline's undo context and
        on a node of its own: the timeline takes it and inserts it, its node with it. A target
        with a tempo that is not a finite number above 0 is refused as above and destroyed. */
    TempoTarget* insertTempoTarget (std::unique_ptr<TempoTarget> target);

    /** Removes the targets with start ≤ position < end; with `translate` the later targets move
        back by the range's length. */
    void removeTempoTargetRange (juce::Range<units::Beats> range, bool translate, bool notify);

    /** Moves every target at or after `from` by `offset` (undoable), then re-sorts so that the
        list stays in position order even when a target is carried past an earlier one. */
    void translateTempoTargetsFrom (units::Beats from, units::Beats offset, bool notify);

    /** Stable sort by ascending position. */
    void sort();

    void notifyTimelineChanged();

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    size_t getNumTargets() const noexcept { return targets.size(); }
    /** The target at an index of the sorted list; the list owns it. */
    TempoTarget& getTarget (size_t index) const { return *targets.at (index); }
    const std::vector<std::unique_ptr<TempoTarget>>& getTargets() const noexcept { return targets; }

    juce::ValueTree getState() const noexcept { return state; }
    core::UndoContext* getUndoContext() const noexcept { return undoContext; }
    TargetsValueTreeSync& getTargetsSync() noexcept { return *targetsSync; }

    /** The targets as they were at the last change, for render threads: lock-free, and the map
        stays valid while the reader lives. Hold the reader for one computation only. Any
        thread. */
    TempoMap::Publication::Reader readTempoMap() const noexcept { return tempoMaps.read(); }

    /** Builds a new map from the list and publishes it. Every change of the list calls it, and
        so does every change of a target's node, even while `ignoreTreeChanges` is set, so that
        no change is missed; call it after editing targets in any other way. Message thread. */
    void republishTempoMap();

private:
    size_t insertionIndexFor (units::Beats position) const;

    juce::ValueTree state;
    core::UndoContext* undoContext;
    juce::ListenerList<Listener> listeners;
    TempoMap::Publication tempoMaps;
    std::vector<std::unique_ptr<TempoTarget>> targets;
    std::unique_ptr<TargetsValueTreeSync> targetsSync;
};
} // namespace kelvo::mix
