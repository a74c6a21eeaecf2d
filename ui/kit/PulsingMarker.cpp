/*
 * A two-pixel-wide widget that paints a one-pixel line at a fractional x inside itself. The pulse
 * hands in seconds at each frame, and the callback turns them into a colour and repaints only when
 * it changed.
 */
#include "ui/kit/PulsingMarker.h"

#include "ui/kit/TimedTransition.h"

#include <QPainter>

#include <chrono>
#include <cmath>

namespace kit
{
namespace
{
    // Wraps the transitions' millisecond time in a time point, the form the pulse's clock needs.
    std::chrono::steady_clock::time_point animationNow()
    {
        using namespace std::chrono;
        return steady_clock::time_point (duration_cast<steady_clock::duration> (duration<double, std::milli> (TimedTransition::nowMs())));
    }
} // namespace

PulsingMarker::PulsingMarker (QWidget* parent)
    : QWidget (parent), shown (PulseAnimation::blendedColourAt (0.0)),
      pulse ([this] (double seconds) {
          const QColor now = PulseAnimation::blendedColourAt (seconds);
          if (now != shown)
          {
              shown = now;
              update();
          }
      }, toolkit::FrameClock::shared(), animationNow)
{
    setAttribute (Qt::WA_TransparentForMouseEvents);
    // Two pixels hold the line wherever the quarter shift puts it.
    setFixedWidth (2);
}

void PulsingMarker::placeAt (double x, int height)
{
    const double left = x - thickness / 4.0;
    // For x = 10 the line begins at 9.75: the widget goes to pixel 9 and the offset is 0.75.
    // Rounding down rather than towards zero keeps the offset from going negative left of the
    // parent's edge.
    const int pixel = static_cast<int> (std::floor (left));
    offset = left - pixel;
    setGeometry (pixel, 0, 2, height);
    update();
}

void PulsingMarker::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.fillRect (QRectF (offset, 0, thickness, height()), shown);
}
} // namespace kit
