/*
 * Keeps tempo targets as a list ordered by position over the children of one node, and copies that
 * list into an immutable map for the render threads after each change. Edits made through the
 * methods set ignoreTreeChanges and update the list themselves; edits that come from the tree,
 * such as undo, reach the list through TargetsValueTreeSync. On both routes the list is brought up
 * to date first, then the map is published, and listeners are told last, so they find the new map
 * in place.
 */
#include "engine/mix/Timeline.h"

#include "engine/core/Log.h"
#include "engine/mix/MixIdentifiers.h"

#include <algorithm>
#include <cmath>

namespace kelvo::mix
{
namespace
{
    bool isTempoTargetNode (const juce::ValueTree& node) { return node.hasType (TempoTarget::typeId()); }
} // namespace

//==============================================================================
Timeline::TargetsValueTreeSync::TargetsValueTreeSync (Timeline& owner, const juce::ValueTree& timelineNode)
    : timeline (owner), state (timelineNode)
{
}

Timeline::TargetsValueTreeSync::~TargetsValueTreeSync()
{
    state.removeListener (this);
}

// Appends without clearing, so it expects an empty list, as in the constructor.
void Timeline::TargetsValueTreeSync::updateAll()
{
    // Only tempo targets: anything else under "Timeline" would otherwise read as a tempo of 0.
    for (const auto& child : state)
    {
        if (! isTempoTargetNode (child))
            continue;

        auto& target = *timeline.targets.emplace_back (std::make_unique<TempoTarget> (child, timeline.undoContext));

        // A stored tempo the engine cannot render (a damaged file's 0.001 BPM) stays in the
        // tree, so that the file keeps it, but the published map leaves it out.
        if (! units::isUsableTempo (target.tempo.get()))
            core::logError ("Refused tempo target with invalid tempo: " + juce::String (target.tempo.get().beatsPerMinute()));
    }

    // Stored children may be out of position order. Sorting also publishes the map.
    timeline.sort();
}

void Timeline::TargetsValueTreeSync::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    if (! isTempoTargetNode (tree) || tree.getParent() != state)
        return;

    // The render threads' map follows every edit of a target, also those that the caller
    // announces itself.
    if (ignoreTreeChanges)
    {
        // In the middle of a move the list may be out of order; that does no harm here, as
        // TempoMap sorts its own copy of the points.
        timeline.republishTempoMap();
        return;
    }

    // The edit may have changed the position, and sort() publishes the map as well.
    timeline.sort();
    timeline.notifyTimelineChanged();
}

void Timeline::TargetsValueTreeSync::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    if (ignoreTreeChanges || parent != state || ! isTempoTargetNode (child))
        return;

    // Unlike insertTempoTarget, this does not refuse an unusable tempo: the node is already in the
    // tree, so the target is listed and the map leaves it out.
    auto target = std::make_unique<TempoTarget> (child, timeline.undoContext);
    const auto index = timeline.insertionIndexFor (target->position.get());
    timeline.targets.insert (timeline.targets.begin() + static_cast<std::ptrdiff_t> (index), std::move (target));
    timeline.republishTempoMap();
    timeline.notifyTimelineChanged();
}

void Timeline::TargetsValueTreeSync::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int)
{
    if (ignoreTreeChanges || parent != state || ! isTempoTargetNode (child))
        return;

    // By node, not by index: the list is re-sorted after moves and a stored node may hold its
    // children out of position order, so the child's index need not be the target's.
    auto& targets = timeline.targets;
    const auto found = std::find_if (targets.begin(), targets.end(),
                                     [&child] (const auto& target) { return target->getState() == child; });
    if (found == targets.end())
        return;

    // Keeps the target alive until the listeners have run.
    const auto removed = std::move (*found);
    targets.erase (found);
    timeline.republishTempoMap();
    timeline.notifyTimelineChanged();
}

//==============================================================================
const juce::Identifier& Timeline::typeId()
{
    return ids::timeline;
}

Timeline::Timeline (const juce::ValueTree& timelineNode, core::UndoContext* context)
    : state (timelineNode), undoContext (context), targetsSync (std::make_unique<TargetsValueTreeSync> (*this, state))
{
    targetsSync->updateAll();
    state.addListener (targetsSync.get());
    republishTempoMap();
}

Timeline::~Timeline()
{
    targetsSync.reset();

    while (! targets.empty())
        targets.pop_back();
}

size_t Timeline::insertionIndexFor (units::Beats position) const
{
    // A target at an occupied position goes behind those already there: with positions 0, 32, 32
    // and 64, a new 32 gets index 3. The tempo after beat 32 then starts from the newest one.
    const auto after = std::upper_bound (targets.begin(), targets.end(), position,
                                         [] (units::Beats p, const auto& target) { return p < target->position.get(); });
    return static_cast<size_t> (after - targets.begin());
}

TempoTarget* Timeline::addTempoTarget (units::Beats position, units::Tempo tempo, bool ramp)
{
    return insertTempoTarget (std::make_unique<TempoTarget> (position, tempo, ramp, undoContext));
}

// Takes ownership of a target that must not be null. A refused target is destroyed and the caller
// gets null, with tree, list and map unchanged.
TempoTarget* Timeline::insertTempoTarget (std::unique_ptr<TempoTarget> target)
{
    const double bpm = target->tempo.get().beatsPerMinute();

    // Every beats-to-seconds conversion divides by the tempo.
    if (! units::isUsableTempo (target->tempo.get()))
    {
        core::logError ("Refused tempo target with invalid tempo: " + juce::String (bpm));
        return nullptr;
    }

    const auto index = insertionIndexFor (target->position.get());

    if (state.isValid())
    {
        // Without the flag, valueTreeChildAdded would list a second target for the same node.
        const juce::ScopedValueSetter<bool> ignoring (targetsSync->ignoreTreeChanges, true);
        state.addChild (target->getState(), static_cast<int> (index), core::effectiveUndoManager (undoContext));
    }

    // Points at the target itself, not at its slot, so it stays valid when the vector grows, for
    // as long as the target is listed.
    auto* added = target.get();
    targets.insert (targets.begin() + static_cast<std::ptrdiff_t> (index), std::move (target));
    republishTempoMap();
    notifyTimelineChanged();
    return added;
}

// The range includes its start but not its end. With targets at 0, 16, 32 and 48, removing 16 to
// 32 with translate set drops the one at 16 and moves the others to 0, 16 and 32.
void Timeline::removeTempoTargetRange (juce::Range<units::Beats> range, bool translate, bool notify)
{
    // The stable partition gathers the doomed targets at the back and leaves the rest in position
    // order, which the search in translateTempoTargetsFrom needs.
    const auto firstRemoved = std::stable_partition (targets.begin(), targets.end(), [range] (const auto& target) {
        const auto p = target->position.get();
        return ! (range.getStart() <= p && p < range.getEnd());
    });

    if (state.isValid())
    {
        // Also protects firstRemoved: with the callbacks active, each removed child would erase
        // from the list and invalidate the iterator.
        const juce::ScopedValueSetter<bool> ignoring (targetsSync->ignoreTreeChanges, true);

        for (auto it = firstRemoved; it != targets.end(); ++it)
            if (const auto childIndex = state.indexOf ((*it)->getState()); childIndex >= 0)
                state.removeChild (childIndex, core::effectiveUndoManager (undoContext));
    }

    while (targets.end() != firstRemoved)
        targets.pop_back();

    republishTempoMap();

    // Passes false so that removal and move together cause at most one notification.
    if (translate)
        translateTempoTargetsFrom (range.getEnd(), -range.getLength(), false);

    if (notify)
        notifyTimelineChanged();
}

void Timeline::translateTempoTargetsFrom (units::Beats from, units::Beats offset, bool notify)
{
    // Relies on the list being sorted: everything from the first match onwards is moved.
    const auto first = std::find_if (targets.begin(), targets.end(),
                                     [from] (const auto& target) { return target->position.get() >= from; });
    {
        // With the flag clear, each position written would make the property callback sort the
        // list under the running loop.
        const juce::ScopedValueSetter<bool> ignoring (targetsSync->ignoreTreeChanges, true);

        for (auto it = first; it != targets.end(); ++it)
        {
            auto& position = (*it)->position;
            position.setValue (position.get() + offset, position.effectiveUndoManager());
        }
    }

    // A negative offset can carry a target past earlier ones; readers rely on the order.
    sort();

    if (notify)
        notifyTimelineChanged();
}

void Timeline::sort()
{
    // Stable, so targets that share a position keep their relative order, which decides whose
    // tempo holds afterwards.
    std::stable_sort (targets.begin(), targets.end(),
                      [] (const auto& a, const auto& b) { return a->position.get() < b->position.get(); });
    republishTempoMap();
}

// Copies plain values, because the targets themselves may only be read on the message thread.
// Unusable points are passed on as they are; the TempoMap constructor drops them.
void Timeline::republishTempoMap()
{
    std::vector<TempoMap::Point> points;
    points.reserve (targets.size());

    for (const auto& target : targets)
        points.push_back ({ target->position.get(), target->tempo.get(), target->ramp.get() });

    tempoMaps.publish (std::make_unique<const TempoMap> (std::move (points)));
}

void Timeline::notifyTimelineChanged()
{
    listeners.call ([this] (Listener& l) { l.mixTimelineChanged (*this); });
}
} // namespace kelvo::mix
