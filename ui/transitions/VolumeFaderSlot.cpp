/*
 * Places a fader over the volume effect's first automation, sizes it to the whole widget and
 * renews its settings on refresh.
 */
#include "ui/transitions/VolumeFaderSlot.h"

#include "ui/bridge/Bound.h"

namespace transitions
{
VolumeFaderSlot::VolumeFaderSlot (editing::MixEditorState& editor, EffectHandle volume, bridge::Handle<MixClipTransitionHandle> transition,
                                  QWidget* parent)
    : QWidget (parent)
{
    setFixedWidth (boxWidth);
    // With no automation the binding and the fader both stay empty, and refresh tests the fader
    // before it reads the binding.
    if (MIXWELL_ENGINE (transitionEffect_numAutomations) (volume) < 1)
        return;
    binding = ParameterKnobBinding { &editor, transition, MIXWELL_ENGINE (transitionEffect_automation) (volume, 0) };
    slider = new kit::Fader (binding->faderSettings(), this);
}

void VolumeFaderSlot::refresh()
{
    if (slider != nullptr)
        slider->rebuild (binding->faderSettings());
}

void VolumeFaderSlot::resizeEvent (QResizeEvent*)
{
    if (slider != nullptr)
        slider->setGeometry (rect());
}
} // namespace transitions
