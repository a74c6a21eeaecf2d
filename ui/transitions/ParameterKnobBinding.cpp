/*
 * Adapts one automation to the settings that a rotary knob and a fader are built from. The queries
 * ask the engine anew from the stored handles, so no engine value is cached in the binding. The
 * settings mix values read once, when they are built, with callbacks that read or write on each
 * call. Writes from both controls end in changeRaw(), the knob's by way of changeNormalised().
 */
#include "ui/transitions/ParameterKnobBinding.h"

#include "ui/bridge/Bound.h"
#include "ui/editing/MixEditorState.h"
#include "ui/transitions/AutomationLookup.h"

namespace transitions
{
ParameterHandle ParameterKnobBinding::parameter() const
{
    return MIXWELL_ENGINE (effectParameterAutomation_target) (automation);
}

SpecHandle ParameterKnobBinding::spec() const
{
    return MIXWELL_ENGINE (effectParameter_spec) (parameter());
}

bool ParameterKnobBinding::automated() const
{
    return MIXWELL_ENGINE (effectParameterAutomation_isAssigned) (automation);
}

bool ParameterKnobBinding::beingEdited() const
{
    return AutomationHandle (MIXWELL_ENGINE (mixClipTransition_getEditedAutomation) (transition)) == automation;
}

std::pair<double, double> ParameterKnobBinding::range() const
{
    return automated() ? automationValueRange (automation) : std::pair { 0.0, 0.0 };
}

void ParameterKnobBinding::changeNormalised (double normalised) const
{
    // Tested here as well as in changeRaw(), which spares the conversion through the spec when the
    // write would be dropped anyway.
    if (! automated())
        changeRaw (realValueFromNormalised (spec(), normalised));
}

void ParameterKnobBinding::changeRaw (double value) const
{
    if (! automated())
        MIXWELL_ENGINE (effectParameter_changeCurrentValue) (parameter(), static_cast<float> (value));
}

void ParameterKnobBinding::startChange() const
{
    // Pressing a knob whose automation is already the edited one stops here, so whatever the user
    // has selected since then is left alone.
    if (beingEdited())
        return;
    MIXWELL_ENGINE (mixClipTransition_setEditedAutomation) (transition, automation);
    // Without an editor the edited automation has still changed; just the selection step is left
    // out.
    if (editor == nullptr)
        return;
    // The transition stays focused: its panel, which holds this knob, stays shown.
    if (automated())
        editor->setSelection ({ editing::EditItem::ofAutomation (automation) }, editing::MixEditorState::Primary::keep);
    else
        editor->setSelection ({}, editing::MixEditorState::Primary::keep);
}

kit::RotaryKnob::Settings ParameterKnobBinding::knobSettings (kit::RotaryKnob::Settings base) const
{
    const auto parameterSpec = spec();
    base.minimum = 0.0;
    base.maximum = 1.0;
    // The value, the automated flag and the ring are read once, here, whereas highlightedRange
    // asks the engine each time it is called.
    base.value = normalisedCurrentValue (parameter());
    base.defaultValue = normalisedFromRealValue (parameterSpec, MIXWELL_ENGINE (effectParameterSpec_defaultValue) (parameterSpec));
    base.automated = automated();
    base.ring = beingEdited();
    // The callbacks hold a copy of the binding and not `this`, so they still work after the
    // binding that made them is gone.
    const auto binding = *this;
    base.highlightedRange = [binding] { return binding.range(); };
    base.onChanged = [binding] (double value) { binding.changeNormalised (value); };
    base.onChangeStart = [binding] (double) { binding.startChange(); };
    return base;
}

kit::Fader::Settings ParameterKnobBinding::faderSettings() const
{
    kit::Fader::Settings settings;
    settings.orientation = kit::Fader::Orientation::vertical;
    settings.automated = automated();
    settings.selected = beingEdited();
    const auto binding = *this;
    // The fader works in raw units: its value needs no spec and goes straight to changeRaw().
    // Unlike the knob's, it is read on each call.
    settings.value = [binding] { return static_cast<double> (MIXWELL_ENGINE (effectParameter_currentValue) (binding.parameter())); };
    settings.automationRange = [binding] { return binding.range(); };
    settings.onValueChanged = [binding] (double value) { binding.changeRaw (value); };
    settings.onChangeStarted = [binding] { binding.startChange(); };
    settings.defaultValue = MIXWELL_ENGINE (effectParameterSpec_defaultValue) (spec());
    return settings;
}
} // namespace transitions
