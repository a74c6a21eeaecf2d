/*
 * Keeps a list of Interval objects in step with the children of one tree node. Edits made through
 * the methods change the list first and then the node, with ignoreTreeChanges set so that the tree
 * callbacks do not apply them twice. Changes that start in the tree, such as undo, arrive through
 * the callbacks and touch only the list. Both routes meet in insertIntoList and dropFromList. A
 * dropped interval that still has owned listeners moves to removedIntervals, where it stays until
 * a purge or the destructor.
 */
#include "engine/mix/Structure.h"

#include "engine/mix/MixIdentifiers.h"

#include <algorithm>

namespace kelvo::mix
{
namespace
{
    const char* const defaultName = "Structure";

    juce::ValueTree makeStructureNode()
    {
        return juce::ValueTree { Structure::typeId() };
    }
} // namespace

const juce::Identifier& Structure::typeId()
{
    return ids::structure;
}

Structure::Structure (const std::string& structureName, core::UndoContext* context)
    : state (makeStructureNode()),
      undoContext (context),
      name (state, ids::name, undoContext, juce::String (structureName), true)
{
    state.addListener (this);
}

Structure::Structure (const juce::ValueTree& node, core::UndoContext* context)
    : state (node),
      undoContext (context),
      name (state, ids::name, undoContext, defaultName, false)
{
    for (const auto& child : state)
    {
        auto interval = std::make_unique<Interval> (child, undoContext, *this);
        interval->addListener (this);
        intervals.push_back (std::move (interval));
    }

    // Listening starts once the list is filled, so no callback can add an interval while the loop
    // runs.
    state.addListener (this);
}

Structure::~Structure()
{
    // Weak references to the structure read as null from here on, before anything is torn down.
    masterReference.clear();
    state.removeListener (this);

    // Intervals hold a reference to this structure, so they go while its other members still
    // exist. Popping fixes the order as last to first, which the vector's own destructor does not
    // promise.
    while (! removedIntervals.empty())
        removedIntervals.pop_back();

    while (! intervals.empty())
        intervals.pop_back();
}

size_t Structure::insertionIndexFor (units::Beats spanStart) const
{
    // Equal starts go behind the existing ones: with starts 0, 16 and 32, a new start of 16 gives
    // index 2.
    const auto after = std::upper_bound (intervals.begin(), intervals.end(), spanStart,
                                         [] (units::Beats start, const auto& interval) {
                                             return start < interval->rangeOnMix.get().getStart();
                                         });
    return static_cast<size_t> (after - intervals.begin());
}

int Structure::indexOf (const Interval* interval) const noexcept
{
    const auto found = std::find_if (intervals.begin(), intervals.end(),
                                     [interval] (const auto& i) { return i.get() == interval; });
    return found == intervals.end() ? -1 : static_cast<int> (found - intervals.begin());
}

size_t Structure::insertIntoList (std::unique_ptr<Interval> interval)
{
    const auto index = insertionIndexFor (interval->rangeOnMix.get().getStart());
    interval->addListener (this);
    intervals.insert (intervals.begin() + static_cast<std::ptrdiff_t> (index), std::move (interval));
    return index;
}

void Structure::addInterval (std::unique_ptr<Interval> interval)
{
    if (interval == nullptr)
        return;

    // The pointer is empty after the next line; this handle still refers to the same node.
    auto node = interval->getState();
    const auto index = insertIntoList (std::move (interval));

    if (state.isValid())
    {
        // Without the flag, valueTreeChildAdded would list a second interval for this node. It is
        // restored before the listeners are told.
        const juce::ScopedValueSetter<bool> ignoring (ignoreTreeChanges, true);
        state.addChild (node, static_cast<int> (index), core::effectiveUndoManager (undoContext));
    }

    notifyAddedOrRemoved();
}

void Structure::dropFromList (size_t index, bool removeNode)
{
    // The local owner keeps the interval alive through the node removal and the notification. It
    // is destroyed on return unless it is parked at the end.
    auto interval = std::move (intervals[index]);
    intervals.erase (intervals.begin() + static_cast<std::ptrdiff_t> (index));
    interval->removeListener (this);

    if (removeNode && state.isValid())
    {
        const juce::ScopedValueSetter<bool> ignoring (ignoreTreeChanges, true);

        // By node, not by list index: the list is not re-sorted after span changes.
        if (const auto childIndex = state.indexOf (interval->getState()); childIndex >= 0)
            state.removeChild (childIndex, core::effectiveUndoManager (undoContext));
    }

    notifyAddedOrRemoved();

    // Checked after the notification, so an owned listener that was released during it no longer
    // keeps the interval.
    if (interval->hasOwnedListeners())
        removedIntervals.push_back (std::move (interval));
}

void Structure::removeInterval (size_t index)
{
    if (index < intervals.size())
        dropFromList (index, true);
}

// Trims in a first pass and removes in a second, because removal would disturb the loop over the
// list. With kept at 16 to 32, an interval at 8 to 20 becomes 8 to 16, and one at 24 to 40 becomes
// 32 to 40. One that surrounds it, at 8 to 40, keeps only 32 to 40; it is not split in two.
bool Structure::consolidateIntervalSpansToAvoidOverlaps (const Interval& kept)
{
    const auto keptSpan = kept.rangeOnMix.get();
    const auto ks = keptSpan.getStart();
    const auto ke = keptSpan.getEnd();

    // An empty span covers no beat. Cutting around it would shrink a surrounding interval to
    // nothing and remove it.
    if (ks == ke)
        return false;

    std::vector<const Interval*> toRemove;

    for (const auto& other : intervals)
    {
        if (other.get() == &kept)
            continue;

        const auto span = other->rangeOnMix.get();
        const auto s = span.getStart();
        const auto e = span.getEnd();

        if (! (e > ks && s < ke))
            continue;

        if (ks <= s && e <= ke)
        {
            toRemove.push_back (other.get());
            continue;
        }

        auto ns = s;
        auto ne = e;

        if (s <= ke && e > ke)
            ns = ke;

        if (ks >= ns && ks < ne)
            ne = ks;

        if (ns != ne)
            other->rangeOnMix.setValue ({ ns, ne }, other->rangeOnMix.effectiveUndoManager());
        else
            toRemove.push_back (other.get());
    }

    // Each position is looked up afresh, since every removal shifts the later ones.
    for (const auto* interval : toRemove)
        if (const auto index = indexOf (interval); index >= 0)
            removeInterval (static_cast<size_t> (index));

    return ! toRemove.empty();
}

void Structure::notifyRangesChanged()
{
    listeners.call ([this] (Listener& l) { l.structureIntervalRangeOnMixChanged (*this); });
}

void Structure::notifyAddedOrRemoved()
{
    listeners.call ([this] (Listener& l) { l.structureIntervalsAddedOrRemoved (*this); });
}

void Structure::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    // A tree listener also hears of changes deeper down, so children of an interval's own node
    // must be passed over.
    if (ignoreTreeChanges || parent != state)
        return;

    // Undoing a removal also lands here and builds a new Interval; a parked one is not brought
    // back.
    insertIntoList (std::make_unique<Interval> (child, undoContext, *this));
    notifyAddedOrRemoved();
}

void Structure::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int)
{
    if (ignoreTreeChanges || parent != state)
        return;

    // By node: after span changes the list order need not match the node's child order.
    const auto found = std::find_if (intervals.begin(), intervals.end(),
                                     [&child] (const auto& interval) { return interval->getState() == child; });
    if (found != intervals.end())
        dropFromList (static_cast<size_t> (found - intervals.begin()), false);
}

void Structure::purgeRemovedIntervals()
{
    // Intervals are destroyed only in the last step, after the emptied slots have been erased, so
    // removedIntervals holds no null entry when their destructors run.
    std::vector<std::unique_ptr<Interval>> unobserved;
    for (auto& interval : removedIntervals)
        if (! interval->hasOwnedListeners())
            unobserved.push_back (std::move (interval));
    std::erase (removedIntervals, nullptr);
    unobserved.clear();
}
} // namespace kelvo::mix
