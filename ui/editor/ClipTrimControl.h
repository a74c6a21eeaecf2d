#pragma once

#include "ui/bridge/Handle.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace kit
{
class RotaryKnob;
}

namespace editor
{
/** A clip's trim: the label "TRIM", a knob over −9…9 dB (centre and rest 0) showing the clip's
    gain, and the gain as text ("0.0 dB"). Turning the knob hands the view's change runner a step
    that sets the clip's gain to the knob's value; the view decides how the change is run (inside
    a transaction, with a refresh after it). A gain beyond the knob's range shows at its end.
    GUI thread; the clip must outlive the control. */
class ClipTrimControl : public QWidget
{
public:
    /** Runs one change of the clip; the step must be called once, on the GUI thread. */
    using ChangeRunner = std::function<void (const std::function<void()>& step)>;

    static constexpr double minimumGain = -9.0;
    static constexpr double maximumGain = 9.0;

    ClipTrimControl (bridge::Handle<MixClipHandle> clip, ChangeRunner runChange, QWidget* parent = nullptr);
    ~ClipTrimControl() override;

    /** Reads the clip's gain again and shows it. */
    void refresh();

    kit::RotaryKnob& knob() noexcept { return *gainKnob; }
    QString gainText() const;

    /** One decimal and the unit: "0.0 dB", "-3.5 dB". */
    static QString formatGain (double gaindB);

private:
    void knobTurned (double gaindB);

    bridge::Handle<MixClipHandle> clip;
    ChangeRunner runChange;
    kit::RotaryKnob* gainKnob = nullptr;
    QLabel* gainLabel = nullptr;
};
} // namespace editor
