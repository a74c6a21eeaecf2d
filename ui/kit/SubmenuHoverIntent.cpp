/*
 * Holds the open row and an optional deadline that is set only while a row is open; closing clears
 * both, so a stale deadline cannot close a later submenu.
 */
#include "ui/kit/SubmenuHoverIntent.h"

namespace kit
{
void SubmenuHoverIntent::opened (int row, QRectF submenuRect)
{
    open = row;
    submenu = submenuRect;
    deadline.reset();
}

void SubmenuHoverIntent::closed()
{
    open.reset();
    deadline.reset();
}

bool SubmenuHoverIntent::rowEntered (int row, QPointF pointer)
{
    if (! open)
        return true;

    if (row == *open)
    {
        deadline.reset();
        return false;
    }

    // On its way across other rows into the open submenu: the hover is not meant for them.
    if (deadline && zone.contains (pointer))
        return false;

    closed();
    return true;
}

void SubmenuHoverIntent::rowLeft (int row, QPointF pointer, std::int64_t nowMs)
{
    if (! open || row != *open)
        return;

    zone = { pointer, submenu };
    deadline = nowMs + closeDelayMs;
}

void SubmenuHoverIntent::pointerMoved (QPointF pointer)
{
    if (deadline && ! zone.contains (pointer))
        closed();
}

void SubmenuHoverIntent::submenuEntered()
{
    deadline.reset();
}

void SubmenuHoverIntent::advance (std::int64_t nowMs)
{
    // The deadline itself counts as passed: a row left at 1000 closes at 1250, not at 1249.
    if (deadline && nowMs >= *deadline)
        closed();
}
} // namespace kit
