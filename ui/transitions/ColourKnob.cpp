/*
 * Builds the colour filter's knob in `make`: it finds the automation, wraps it in a binding and
 * derives the arc's origin from the binding's spec.
 */
#include "ui/transitions/ColourKnob.h"

#include "ui/bridge/Bound.h"
#include "ui/transitions/AutomationLookup.h"

namespace transitions
{
ColourKnob::ColourKnob (ParameterKnobBinding binding, kit::RotaryKnob::Settings base, QWidget* parent)
    : ParameterKnob (binding, std::move (base), parent)
{
    setFixedSize (static_cast<int> (diameter), static_cast<int> (diameter));
}

ColourKnob* ColourKnob::make (editing::MixEditorState& editor, bridge::Handle<MixClipTransitionHandle> transition, QWidget* parent)
{
    const EffectHandle filter = MIXWELL_ENGINE (mixClipTransition_colorFilterEffect) (transition);
    const auto automation = automationByParameterKey (filter, QStringLiteral ("color"));
    // Callers must handle the null result; no widget has been created by then.
    if (! automation)
        return nullptr;
    const ParameterKnobBinding binding { &editor, transition, *automation };
    const auto spec = binding.spec();
    // Stays empty when the spec has no centre, and `arcKnobSettings` is then given no origin.
    std::optional<double> origin;
    if (normalisedCentre (spec))
        origin = normalisedFromRealValue (spec, MIXWELL_ENGINE (effectParameterSpec_defaultValue) (spec));
    return new ColourKnob (binding, arcKnobSettings (diameter, 26.0, origin, knobStyle (effectKindColours (filter))), parent);
}
} // namespace transitions
