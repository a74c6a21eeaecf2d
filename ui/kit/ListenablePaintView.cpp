#include "ui/kit/ListenablePaintView.h"

#include <QPainter>

namespace kit
{
ListenablePaintView::ListenablePaintView (Notifier& listenable, QSize size, Painter paint, QWidget* parent)
    : QWidget (parent), shownSize (size), painter (std::move (paint))
{
    setFixedSize (size);
    // Redrawn from scratch at every notice: nothing of an earlier frame is kept.
    setAttribute (Qt::WA_OpaquePaintEvent, false);
    repaintOnChange = listenable.listen ([this] { update(); });
}

void ListenablePaintView::paintEvent (QPaintEvent*)
{
    ++paints;
    if (! painter)
        return;
    QPainter p (this);
    painter (p, QRectF (QPointF (0, 0), QSizeF (size())));
}
} // namespace kit
