#pragma once

#include "ui/bridge/Handle.h"
#include "ui/kit/HoverWidget.h"

namespace transitions
{
/** Shows and switches whether one effect of a transition is bypassed: a 32 × 20 icon in a 28 px
    box, "bypass_off" in CAD4D7 while the effect runs and "bypass_on" in its own colours while
    bypassed, black at 0.15 behind it while hovered. A click sets the opposite of the state it
    shows; the engine records that through the effect's undo context, so the button opens no
    transaction. GUI thread. */
class EffectBypassButton : public kit::HoverWidget
{
public:
    static constexpr int side = 28;

    explicit EffectBypassButton (bridge::Handle<TransitionEffectHandle> effect, QWidget* parent = nullptr);

    bool showsBypassed() const noexcept { return bypassed; }
    /** Reads the effect's state afresh and shows it. */
    void rebuild();

    QSize sizeHint() const override { return { side, side }; }

protected:
    void paintEvent (QPaintEvent* event) override;
    void mouseReleaseEvent (QMouseEvent* event) override;

private:
    bridge::Handle<TransitionEffectHandle> effect;
    bool bypassed = false;
};
} // namespace transitions
