#pragma once

#include "ui/kit/PulseAnimation.h"

#include <QWidget>

namespace kit
{
/** A thin vertical marker, 1 px thick, whose colour pulses between lime (#D8FF3D) and white,
    0.8 s each way, back and forth for as long as it exists. It takes no room of its own: its
    owner places it at the marked x, and it draws shifted left by a quarter of its thickness.
    Timed by the animation time source (see TimedTransition) on the frame clock. GUI thread. */
class PulsingMarker : public QWidget
{
public:
    static constexpr double thickness = 1.0;

    explicit PulsingMarker (QWidget* parent = nullptr);

    /** The colour drawn now. */
    QColor colour() const noexcept { return shown; }
    /** Places the marker's line at `x` of its parent, over `height`. */
    void placeAt (double x, int height);

protected:
    void paintEvent (QPaintEvent*) override;

private:
    QColor shown;
    double offset = 0.0;
    PulseAnimation pulse;
};
} // namespace kit
