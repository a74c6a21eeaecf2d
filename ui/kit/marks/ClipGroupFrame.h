#pragma once

#include "ui/kit/CanvasElement.h"

#include <QColor>

#include <string>

class QPainter;

namespace kit
{
/** The frame around a clip group: #6392AB at 33 %, 2 px wide, corner radius 6, inside the
    rectangle it is placed on, with two 1 px lines of the same colour across it, 24.5 px below
    its top and 27 px above its bottom. It takes no pointer input. */
struct ClipGroupFrame
{
    static QColor colour();

    static void paint (QPainter& painter, const QRectF& rect);
    static CanvasElement element (std::string key, QRectF rect);
};
} // namespace kit
