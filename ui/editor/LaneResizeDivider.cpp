/*
 * Turns left-button drags into vertical steps: the press notes the position and reports the start,
 * each move reports its distance from the one before, and the release ends the drag without a
 * callback.
 */
#include "ui/editor/LaneResizeDivider.h"

#include <QMouseEvent>

namespace editor
{
LaneResizeDivider::LaneResizeDivider (Callbacks dividerCallbacks, QWidget* parent) : QWidget (parent), callbacks (std::move (dividerCallbacks))
{
    setFocusPolicy (Qt::NoFocus);
    setCursor (Qt::SizeVerCursor);
}

void LaneResizeDivider::mousePressEvent (QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    dragging = true;
    // Screen coordinates: the divider itself moves as the lanes resize under it.
    lastY = event->globalPosition().y();
    if (callbacks.start)
        callbacks.start();
}

void LaneResizeDivider::mouseMoveEvent (QMouseEvent* event)
{
    if (! dragging)
        return;
    const double y = event->globalPosition().y();
    const double dy = y - lastY;
    // Moved on before the callback, so each step counts once: from 100 to 97 to 95 gives -3, then
    // -2.
    lastY = y;
    if (dy != 0.0 && callbacks.update)
        callbacks.update (dy);
}

void LaneResizeDivider::mouseReleaseEvent (QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragging = false;
}
} // namespace editor
