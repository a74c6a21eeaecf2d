#pragma once

#include "ui/transitions/LabelledParameterKnob.h"

#include <QWidget>

namespace kit
{
class PaintedText;
class ToggleSwitch;
} // namespace kit

namespace transitions
{
/** The rate of an echo or a noise effect: a "Sync" row with its switch (on while the sync
    choice is 1; a toggle writes 1, or 0 when it was 1), then "Rate" over the rate's text (a bar
    fraction while synced, whole hertz otherwise) beside the rate knob. The switch acts on the
    engine directly, in no undo step of its own. GUI thread. */
class RateControl : public QWidget, public RefreshableControl
{
public:
    RateControl (ParameterKnobBinding rate, ParameterHandle sync, const EffectColourSet& colours, QWidget* parent = nullptr);

    void refresh() override;

    kit::ToggleSwitch& syncSwitch() const noexcept { return *toggle; }
    QString rateShown() const;
    ParameterKnob& knob() const noexcept { return *dial; }

private:
    bool synced() const;

    ParameterKnobBinding rate;
    ParameterHandle sync;
    kit::ToggleSwitch* toggle = nullptr;
    kit::PaintedText* rateLabel = nullptr;
    ParameterKnob* dial = nullptr;
};
} // namespace transitions
