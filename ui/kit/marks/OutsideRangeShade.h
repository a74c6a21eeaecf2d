#pragma once

#include "ui/kit/CanvasElement.h"

#include <string>

class QPainter;

namespace kit
{
/** Shades what lies outside a range on a strip that shows a total length: #171A1C at 50 % from
    the strip's left to start ÷ total of its width, and from (start + length) ÷ total to its
    right. A range that covers the total shades nothing; a total that is not a positive number
    shades nothing either. */
struct OutsideRangeShade
{
    double start = 0.0;
    double length = 0.0;
    double total = 0.0;

    void paint (QPainter& painter, const QRectF& strip) const;
    CanvasElement element (std::string key, QRectF strip) const;
};
} // namespace kit
