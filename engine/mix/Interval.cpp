/*
 * Presents one structure interval as typed, cached values over a tree node and passes their
 * changes on to listeners. makeNewNode writes a complete node, a constructed Interval reads it,
 * and each property's change callback ends in one of two notifications: one for the interval's own
 * properties, one for its place on the mix.
 */
#include "engine/mix/Interval.h"

#include "engine/mix/MixIdentifiers.h"
#include "engine/mix/Structure.h"

namespace kelvo::mix
{
namespace
{
    // Applies to a node without a stored duration; a node from makeNewNode carries its own 10 s
    // and does not fall back to this.
    constexpr std::chrono::seconds storedDurationDefault { 30 };
    constexpr std::chrono::seconds newIntervalDuration { 10 };
} // namespace

const juce::Identifier& Interval::typeId()
{
    return ids::interval;
}

juce::ValueTree Interval::makeNewNode (const juce::String& name, Intensity intensity,
                                       juce::Range<units::Beats> rangeOnMix)
{
    juce::ValueTree node { typeId() };
    node.setProperty (ids::name, name, nullptr);
    node.setProperty (ids::durationSecs, core::VarConverter<std::chrono::seconds>::toVar (newIntervalDuration), nullptr);
    node.setProperty (ids::intensity, core::VarConverter<Intensity>::toVar (intensity), nullptr);
    node.setProperty (ids::rangeOnMix, core::VarConverter<juce::Range<units::Beats>>::toVar (rangeOnMix), nullptr);
    return node;
}

Interval::Interval (const juce::ValueTree& node, core::UndoContext* context, Structure& owner)
    : state (node),
      undoContext (context),
      name (state, ids::name, undoContext, "Unnamed Interval", false),
      durationSecs (state, ids::durationSecs, undoContext, storedDurationDefault, false),
      intensity (state, ids::intensity, undoContext, Intensity { 2 }, false),
      rangeOnMix (state, ids::rangeOnMix, undoContext, {}, false),
      structure (&owner)
{
    // Connected last, so reading the node's values during construction reaches no listener.
    connectCallbacks();
}

Structure* Interval::getStructure() const noexcept
{
    return structure.get();
}

void Interval::connectCallbacks()
{
    name.onChange = [this] { notifyIntervalOwnPropsChanged(); };
    durationSecs.onChange = [this] { notifyIntervalOwnPropsChanged(); };
    intensity.onChange = [this] { notifyIntervalOwnPropsChanged(); };
    // Kept apart from the others so that a listener can tell a moved span from a changed name,
    // length or intensity.
    rangeOnMix.onChange = [this] { notifyRangeOnMixChanged(); };
}

void Interval::notifyIntervalOwnPropsChanged()
{
    listeners.call ([this] (Listener& l) { l.structureIntervalChanged (*this); });
}

void Interval::notifyRangeOnMixChanged()
{
    listeners.call ([this] (Listener& l) { l.structureIntervalRangeOnMixChanged (*this); });
}

} // namespace kelvo::mix
