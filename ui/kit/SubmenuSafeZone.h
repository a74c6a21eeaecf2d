#pragma once

#include <QPointF>
#include <QRectF>

namespace kit
{
/** The corridor in which a pointer travelling from a menu row to the submenu that row opened
    keeps the submenu open: the triangle from the point where the pointer left the row to the
    submenu's near edge, widened by 8 horizontally and 12 above and below. A pure predicate
    over global coordinates; any thread. */
struct SubmenuSafeZone
{
    static constexpr double horizontalWidening = 8.0;
    static constexpr double verticalWidening = 12.0;

    QPointF exitPoint;
    QRectF submenu;

    /** Whether `pointer` lies in the triangle (edges included) or inside the submenu itself. */
    bool contains (QPointF pointer) const;
};
} // namespace kit
