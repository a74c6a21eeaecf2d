#pragma once

#include "ui/kit/TimedTransition.h"

#include <QColor>
#include <QWidget>

#include <functional>

namespace kit
{
/** An on/off switch: a track 32 × 16 centred vertically in a box of the given width and 44
    high, at its left. A tap calls the change action with the opposite value; the owner sets
    the new value. A new value slides the 16 × 16 knob from the left end (off) to the right end
    (on), and blends the track from the off to the on colour, over 100 ms, eased in and out
    (cubic 0.42, 0, 0.58, 1). GUI thread. */
class ToggleSwitch : public QWidget
{
public:
    static constexpr int trackWidth = 32;
    static constexpr int trackHeight = 16;
    static constexpr int boxHeight = 44;
    static constexpr int knobSize = 16;
    static constexpr double durationMs = 100.0;

    ToggleSwitch (bool value, std::function<void (bool)> onChange, int width = trackWidth, QWidget* parent = nullptr);

    void setValue (bool value);
    bool value() const noexcept { return on; }

    /** The knob's place now, 0 at the left end to 1 at the right. */
    double knobPosition() const noexcept { return position; }
    /** The track's rectangle in the box. */
    QRectF trackRect() const;
    QColor trackColour() const;

protected:
    void paintEvent (QPaintEvent*) override;
    void mouseReleaseEvent (QMouseEvent*) override;

private:
    bool on;
    std::function<void (bool)> onChange;
    double position;
    double from = 0.0;
    TimedTransition slide;
};
} // namespace kit
