#pragma once

#include "ui/kit/CanvasElement.h"
#include "ui/kit/ItemSelectionState.h"

#include <string>

class QPainter;

namespace kit
{
/** The frame around a selected item (clip group outlines and borders): explicit, the explicit
    style's accent 2 px wide with corner radius 1.5; not explicit but dimmed (hovered), the same
    at 50 %; implicit, the implicit style's accent at its frame width; otherwise nothing. The
    frame lies inside the rectangle. */
struct SelectionFrame
{
    ItemSelectionState state = ItemSelectionState::none;
    bool dimmed = false;

    static constexpr double cornerRadius = 1.5;

    void paint (QPainter& painter, const QRectF& rect) const;
    /** A see-through element that only paints. */
    CanvasElement element (std::string key, QRectF rect) const;
};
} // namespace kit
