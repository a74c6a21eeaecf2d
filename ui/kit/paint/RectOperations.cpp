/*
 * Derives new rectangles by value, clamping each changed extent at 0 so that oversized insets or
 * limits give an empty part.
 */
#include "ui/kit/paint/RectOperations.h"

#include <algorithm>

namespace kit
{
QRectF withWidthAtMost (const QRectF& rect, double width) noexcept
{
    return QRectF (rect.left(), rect.top(), std::max (0.0, std::min (rect.width(), width)), rect.height());
}

QRectF withHeightAtMost (const QRectF& rect, double height) noexcept
{
    return QRectF (rect.left(), rect.top(), rect.width(), std::max (0.0, std::min (rect.height(), height)));
}

QRectF withTopAt (const QRectF& rect, double top) noexcept
{
    // For a rectangle from 10 to 30, a top of 25 leaves height 5; a top of 40 gives height 0 at
    // 40.
    return QRectF (rect.left(), top, rect.width(), std::max (0.0, rect.bottom() - top));
}

QRectF insetTop (const QRectF& rect, double inset) noexcept
{
    return QRectF (rect.left(), rect.top() + inset, rect.width(), std::max (0.0, rect.height() - inset));
}

QRectF insetBottom (const QRectF& rect, double inset) noexcept
{
    return QRectF (rect.left(), rect.top(), rect.width(), std::max (0.0, rect.height() - inset));
}

QRectF withLeftMovedRight (const QRectF& rect, double offset) noexcept
{
    // An offset beyond the width still moves the left edge in full, past the old right edge, with
    // width 0.
    return QRectF (rect.left() + offset, rect.top(), std::max (0.0, rect.width() - offset), rect.height());
}
} // namespace kit
