#pragma once

#include "ui/kit/SubmenuSafeZone.h"

#include <cstdint>
#include <optional>

namespace kit
{
/** Decides, for one menu, when the submenu a row opened stays open while the pointer moves.
    Leaving the row with its submenu open starts tracking the pointer's path in the safe zone
    and a 250 ms deadline (restarted at every such exit); reaching the submenu or re-entering
    the row stops tracking; leaving the zone, or the deadline passing while still tracking,
    closes the submenu. Time is given by the caller in milliseconds, so the menu drives it from
    its timer and tests script it. GUI thread only. */
class SubmenuHoverIntent
{
public:
    static constexpr std::int64_t closeDelayMs = 250;

    /** Row `row` opened its submenu, which lies at `submenuRect`. */
    void opened (int row, QRectF submenuRect);
    /** The submenu closed for any reason. */
    void closed();

    /** The pointer entered row `row`: true when the row should open its submenu or take the
        hover (no submenu open, or the pointer is not on its way into the open one). */
    bool rowEntered (int row, QPointF pointer);
    /** The pointer left row `row` at `pointer` at time `nowMs`. */
    void rowLeft (int row, QPointF pointer, std::int64_t nowMs);
    /** The pointer moved; closes the submenu when it left the safe zone. */
    void pointerMoved (QPointF pointer);
    /** The pointer entered the submenu. */
    void submenuEntered();
    /** Time passed; closes the submenu when the deadline has passed while still tracking. */
    void advance (std::int64_t nowMs);

    std::optional<int> openRow() const { return open; }
    bool tracking() const { return deadline.has_value(); }
    /** The time at which `advance` will close the submenu, while tracking. */
    std::optional<std::int64_t> closeDeadline() const { return deadline; }

private:
    std::optional<int> open;
    QRectF submenu;
    SubmenuSafeZone zone;
    std::optional<std::int64_t> deadline;
};
} // namespace kit
