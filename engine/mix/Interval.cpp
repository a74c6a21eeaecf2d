#include "engine/mix/Interval.h"

#include "engine/mix/Structure.h"

namespace kelvo::mix
{
namespace
{
    const juce::Identifier nameId { "name" };
    const juce::Identifier durationSecsId { "durationSecs" };
    const juce::Identifier intensityId { "intensity" };
    const juce::Identifier rangeOnMixId { "rangeOnMix" };

    constexpr std::chrono::seconds storedDurationDefault { 30 };
    constexpr std::chrono::seconds newIntervalDuration { 10 };
} // namespace

const juce::Identifier& Interval::typeId()
{
    static const juce::Identifier id { "Interval" };
    return id;
}

juce::ValueTree Interval::makeNewNode (const juce::String& name, Intensity intensity,
                                       juce::Range<units::Beats> rangeOnMix)
{
    juce::ValueTree node { typeId() };
    node.setProperty (nameId, name, nullptr);
    node.setProperty (durationSecsId, core::VarConverter<std::chrono::seconds>::toVar (newIntervalDuration), nullptr);
    node.setProperty (intensityId, core::VarConverter<Intensity>::toVar (intensity), nullptr);
    node.setProperty (rangeOnMixId, core::VarConverter<juce::Range<units::Beats>>::toVar (rangeOnMix), nullptr);
    return node;
}

Interval::Interval (const juce::ValueTree& node, core::UndoContext* context, Structure& owner)
    : state (node),
      undoContext (context),
      name (state, nameId, undoContext, "Unnamed Interval", false),
      durationSecs (state, durationSecsId, undoContext, storedDurationDefault, false),
      intensity (state, intensityId, undoContext, Intensity { 2 }, false),
      rangeOnMix (state, rangeOnMixId, undoContext, {}, false),
      structure (&owner)
{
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
