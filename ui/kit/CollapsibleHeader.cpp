/*
 * Paints a clickable header row and reports clicks without changing its own folded state. A click
 * passes the negated state to the callback, and the chevron turns only when setCollapsed brings
 * the new state back. Painting reads the flag and the hover state afresh, so a change needs just a
 * repaint.
 */
#include "ui/kit/CollapsibleHeader.h"

#include "ui/kit/ControlColours.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"

#include <QMouseEvent>
#include <QPainter>

namespace kit
{
CollapsibleHeader::CollapsibleHeader (QString headerIcon, QString headerTitle, bool collapsed, std::function<void (bool)> toggle,
                                      QWidget* parent)
    : HoverWidget (parent), icon (std::move (headerIcon)), title (std::move (headerTitle)), folded (collapsed), onToggle (std::move (toggle))
{
    setFixedHeight (headerHeight);
    setCursor (Qt::PointingHandCursor);
}

void CollapsibleHeader::setCollapsed (bool collapsed)
{
    if (collapsed == folded)
        return;
    folded = collapsed;
    update();
}

void CollapsibleHeader::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    const QColor ink = hovered() ? controlColours::white : controlColours::lightGrey;
    int x = 8;
    if (! icon.isEmpty())
    {
        Icons::paint (painter, QRectF (x, (height() - 16) / 2, 16, 16), icon, ink);
        x += 24;
    }
    painter.setFont (Fonts::roboto (12, 500));
    painter.setPen (ink);
    // Stops 32 px short of the right edge to leave room for the chevron: at width 200 with an
    // icon, the text spans 32 to 168 and the chevron 176 to 192.
    painter.drawText (QRect (x, 0, width() - x - 32, height()), Qt::AlignLeft | Qt::AlignVCenter, title);

    // The chevron turns about its centre.
    const QPointF centre (width() - 16, height() / 2.0);
    // The painter stays moved and turned from here on, so the chevron has to be drawn last.
    painter.translate (centre);
    painter.rotate (chevronRotation());
    Icons::paint (painter, QRectF (-8, -8, 16, 16), chevronIcon, controlColours::midGrey);
}

void CollapsibleHeader::mouseReleaseEvent (QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || ! rect().contains (event->position().toPoint()))
        return;
    if (onToggle)
    {
        // The copy keeps the callable alive while it runs, even if the owner destroys this header
        // in response; no member is touched after the call.
        auto toggle = onToggle;
        toggle (! folded);
    }
}
} // namespace kit
