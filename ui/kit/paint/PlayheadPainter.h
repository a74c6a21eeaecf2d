#pragma once

#include <QRectF>

#include <functional>

class QPainter;

namespace kit
{
/** The canvas playhead: a 1 px #E3E8EA line down the left edge of its box, so a playhead at
    x covers exactly the pixel column from x. GUI thread. */
std::function<void (QPainter&, const QRectF&)> playheadPainter();
} // namespace kit
