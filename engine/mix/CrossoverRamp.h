#pragma once

#include "engine/core/UndoContext.h"
#include "engine/mix/Curve.h"
#include "engine/mix/CurvePoint.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <functional>
#include <vector>

namespace kelvo::effect
{
class ParameterState;

/** The curve of an assigned automation: points on the mix timeline, held flat before the first
    and after the last and linear in between, mirrored from a "CrossoverRamp" node whose "Point"
    children carry "position" (beats) and "value" (normalised).

    The points follow the node: every change of a "Point" child rebuilds them on the message
    thread and then runs `onPointsChanged`. The rebuilt list is published atomically as a new
    immutable vector, so `valueAt` on the audio thread never waits and never sees a half-built
    list; the message thread frees the old vector once no reader is inside it.

    The parameter (used while there are no points) must outlive the ramp.
*/
class CrossoverRamp final : public Curve, private juce::ValueTree::Listener
{
public:
    /** Reads the points from `rampNode`, then listens to it. Message thread. */
    CrossoverRamp (const juce::ValueTree& rampNode, const ParameterState& parameter, core::UndoContext* undoContext);
    ~CrossoverRamp() override;

    /** The normalised value at `position`; with no points, the parameter's normalised current
        value. Any thread; never blocks, never allocates. */
    float valueAt (units::Beats position) const override;

    /** The first and the last point's value, or the parameter's normalised current value when
        there are no points. Message thread. */
    float startValue() const;
    float endValue() const;

    /** A fresh list from the node as it is now, sorted stably by position; the ramp's own points
        are left alone. Only "Point" children count; a point whose position is not a finite
        number is skipped, and values are limited to [0, 1] (the node keeps what it holds).
        Message thread. */
    std::vector<CurvePoint> buildPointsFromState() const;

    /** Inserts a "Point" child after every point at the same or an earlier position, through
        the ramp's undo context, and returns the index it gets in the sorted points (the nodes
        themselves may be in any order). A position or value
        that is not a finite number is refused (returns -1, nothing changes); the value is
        limited to [0, 1]. Message thread. */
    int addPoint (CurvePoint point);

    /** After a batch edit made with `suppressStateCallbacks` set: rebuilds the points from the
        node, publishes them and runs `onPointsChanged` once. Message thread. */
    void republishPoints();

    /** The published points, sorted by position. Message thread (the only writer). */
    const std::vector<CurvePoint>& getPoints() const noexcept { return *published.load(); }

    /** The "Point" node the index-th published point was read from, or an invalid tree for an
        index beyond the points. Edits address points by their place in the sorted list, which
        need not be their place among the node's children. Message thread. */
    juce::ValueTree getPointNode (size_t index) const;

    juce::ValueTree getState() const { return state; }
    core::UndoContext* getUndoContext() const noexcept { return undoContext; }

    /** Run on the message thread after every rebuild that a node change caused. */
    std::function<void()> onPointsChanged;

    /** While set, changes of the node are ignored (a batch edit is under way). */
    bool suppressStateCallbacks = false;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;

    void rebuildAndNotify();
    struct PointWithNode
    {
        CurvePoint point;
        juce::ValueTree node;
    };

    std::vector<PointWithNode> collectPointsFromState() const;
    void publish (std::vector<PointWithNode> pointsWithNodes);
    void waitUntilNoReaders() const noexcept;
    float evaluate (const std::vector<CurvePoint>& points, units::Beats position) const noexcept;

    const ParameterState& parameter;
    core::UndoContext* undoContext;
    juce::ValueTree state;

    // Readers count themselves in before loading the pointer; the writer swaps the pointer and
    // then waits for the count to reach zero before it frees the old list.
    std::atomic<const std::vector<CurvePoint>*> published { nullptr };
    mutable std::atomic<int> readers { 0 };

    // The node of each published point, in the same order; message thread only.
    std::vector<juce::ValueTree> pointNodes;
};
} // namespace kelvo::effect
