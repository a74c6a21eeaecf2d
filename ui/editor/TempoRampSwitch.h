#pragma once

#include "ui/bridge/Handle.h"

#include <QString>
#include <QWidget>

namespace kit
{
class ToggleSwitch;
}

namespace editor
{
/** "Ramp" (Roboto Flex 14, 250, width 90), 8 px, and a 40 px switch showing whether the tempo
    target ramps from the one before it. Turning it changes the target's ramp through the mix's
    timeline in an undo step of its own. Its tooltip says what a ramp does. GUI thread; the target
    must stay in the mix while the switch can be turned (its owner rebuilds it on a change). */
class TempoRampSwitch : public QWidget
{
public:
    static constexpr int switchWidth = 40;
    static constexpr int gap = 8;

    static QString toolTipText();

    TempoRampSwitch (bridge::Handle<MixHandle> mix, bridge::Handle<TempoTargetHandle> target, QWidget* parent = nullptr);

    /** Reads the target's ramp again. */
    void refresh();
    kit::ToggleSwitch& toggle() const noexcept { return *switcher; }

private:
    void turn (bool ramp);

    bridge::Handle<MixHandle> mix;
    bridge::Handle<TempoTargetHandle> target;
    kit::ToggleSwitch* switcher;
};
} // namespace editor
