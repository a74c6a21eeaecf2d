/*
 * Supplies a capture-free painter that fills a one-unit column and ignores the width of its
 * rectangle.
 */
#include "ui/kit/paint/PlayheadPainter.h"

#include <QColor>
#include <QPainter>

namespace kit
{
std::function<void (QPainter&, const QRectF&)> playheadPainter()
{
    return [] (QPainter& painter, const QRectF& rect) {
        painter.fillRect (QRectF (rect.left(), rect.top(), 1.0, rect.height()), QColor (0xE3, 0xE8, 0xEA));
    };
}
} // namespace kit
