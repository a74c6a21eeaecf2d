#include "ui/kit/ProgressRing.h"

#include <QPainter>
#include <QPen>

#include <cmath>

namespace kit
{
ProgressRing::ProgressRing (QColor ringColour, int ringDiameter, double stroke, QWidget* parent)
    : QWidget (parent),
      colour (ringColour),
      diameter (ringDiameter),
      strokeWidth (stroke),
      ticker ([this] {
          // By the time elapsed, not the frame count: one turn a second at any screen rate.
          const auto elapsedSeconds = static_cast<double> (sinceLastFrame.restart()) / 1000.0;
          turns = std::fmod (turns + elapsedSeconds, 1.0);
          update();
      })
{
    setFixedSize (diameter, diameter);
    setAttribute (Qt::WA_TransparentForMouseEvents);
}

void ProgressRing::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    QPen pen (colour, strokeWidth);
    pen.setCapStyle (Qt::FlatCap);
    painter.setPen (pen);
    const double inset = strokeWidth / 2.0;
    const QRectF ring (inset, inset, diameter - strokeWidth, diameter - strokeWidth);
    // Qt's angles are in sixteenths of a degree, counter-clockwise; the ring turns clockwise.
    const int start = static_cast<int> (std::lround ((90.0 - turns * 360.0) * 16.0));
    painter.drawArc (ring, start, -270 * 16);
}

void ProgressRing::showEvent (QShowEvent*)
{
    sinceLastFrame.start();
    ticker.start();
}

void ProgressRing::hideEvent (QHideEvent*)
{
    ticker.stop();
}
} // namespace kit
