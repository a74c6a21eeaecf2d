#include "ui/kit/SubmenuSafeZone.h"

namespace kit
{
namespace
{
    double cross (QPointF a, QPointF b, QPointF p)
    {
        return (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
    }
} // namespace

bool SubmenuSafeZone::contains (QPointF pointer) const
{
    if (submenu.isEmpty())
        return false;

    if (submenu.contains (pointer))
        return true;

    // The near edge faces the exit point; the apex moves back from it and the base reaches past
    // it, so that a pointer drifting a little off the straight line still counts.
    const bool submenuToTheRight = submenu.center().x() >= exitPoint.x();
    const double direction = submenuToTheRight ? 1.0 : -1.0;
    const double nearX = (submenuToTheRight ? submenu.left() : submenu.right()) + direction * horizontalWidening;

    const QPointF apex { exitPoint.x() - direction * horizontalWidening, exitPoint.y() };
    const QPointF top { nearX, submenu.top() - verticalWidening };
    const QPointF bottom { nearX, submenu.bottom() + verticalWidening };

    const double d1 = cross (apex, top, pointer);
    const double d2 = cross (top, bottom, pointer);
    const double d3 = cross (bottom, apex, pointer);
    const bool hasNegative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool hasPositive = d1 > 0 || d2 > 0 || d3 > 0;
    return ! (hasNegative && hasPositive);
}
} // namespace kit
