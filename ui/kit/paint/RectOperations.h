#pragma once

#include <QRectF>

namespace kit
{
// The small rectangle operations the painters lay their parts out with. None of them makes a
// negative width or height: a part squeezed out of its rectangle is empty, and paints nothing.

/** The rectangle no wider than `width` (its left edge stays). */
QRectF withWidthAtMost (const QRectF& rect, double width) noexcept;
/** The rectangle no higher than `height` (its top edge stays). */
QRectF withHeightAtMost (const QRectF& rect, double height) noexcept;
/** The rectangle with its top edge at `top` and its bottom where it was. */
QRectF withTopAt (const QRectF& rect, double top) noexcept;
/** The top edge moved down by `inset`. */
QRectF insetTop (const QRectF& rect, double inset) noexcept;
/** The bottom edge moved up by `inset`. */
QRectF insetBottom (const QRectF& rect, double inset) noexcept;
/** The left edge moved right by `offset` (the right edge stays). */
QRectF withLeftMovedRight (const QRectF& rect, double offset) noexcept;
} // namespace kit
