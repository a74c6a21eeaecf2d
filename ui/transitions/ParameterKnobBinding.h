#pragma once

#include "ui/kit/Fader.h"
#include "ui/kit/RotaryKnob.h"
#include "ui/transitions/EffectParameterValues.h"

namespace editing
{
class MixEditorState;
}

namespace transitions
{
/** What binds one knob (or the volume fader) of the effects panel to an automation A of a
    transition: the knob shows A's parameter's current value, normalised through its spec, and
    sets it only while A holds no curve; automated, it shows A's range instead. Pressing it makes
    A the automation edited on the canvas (nothing when it already is) and then selects A alone
    when it is automated, or empties the selection when not; either way the focused item stays,
    so the panel that holds the knob stays shown. Value writes are not undoable.

    A plain value; the editor must outlive every knob given its callbacks. GUI thread. */
struct ParameterKnobBinding
{
    editing::MixEditorState* editor = nullptr;
    bridge::Handle<MixClipTransitionHandle> transition;
    AutomationHandle automation;

    ParameterHandle parameter() const;
    SpecHandle spec() const;
    bool automated() const;
    /** Whether A is the transition's edited automation now. */
    bool beingEdited() const;
    /** A's range while automated, else (0, 0). */
    std::pair<double, double> range() const;

    /** Sets the parameter's value from a normalised one; nothing while automated. */
    void changeNormalised (double normalised) const;
    /** Sets the parameter's raw value; nothing while automated. */
    void changeRaw (double value) const;
    /** The press: see the class comment. */
    void startChange() const;

    /** The knob's settings on top of `base` (its kind, sizes and style): range 0…1, value and
        default normalised, the flags, the range and the callbacks. */
    kit::RotaryKnob::Settings knobSettings (kit::RotaryKnob::Settings base) const;
    /** The vertical fader's settings over the raw value. */
    kit::Fader::Settings faderSettings() const;
};
} // namespace transitions
