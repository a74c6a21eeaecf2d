#pragma once

#include "ui/kit/CanvasElement.h"
#include "ui/kit/ItemSelectionState.h"

#include <string>

class QPainter;

namespace kit
{
/** The tempo target's pin: a 22 × 22 square with corner radius 4, filled with the explicit
    style's accent when explicitly selected and #667579 otherwise, outlined in #171A1C, drawn
    scaled to 0.8 and turned by −45° about its centre. Its place leaves a 4 px margin around the
    square (a 30 × 30 box). */
struct PinDiamond
{
    ItemSelectionState state = ItemSelectionState::none;

    static constexpr double side = 22.0;
    static constexpr double margin = 4.0;

    /** Paints the pin centred in `square` (the 22 × 22 square's rectangle). */
    void paint (QPainter& painter, const QRectF& square) const;
    /** A see-through element over the square that only paints. */
    CanvasElement element (std::string key, QRectF square) const;
};
} // namespace kit
