/*
 * Carries one drag from begin() to its end and tells the registered areas what happens over them.
 * moveTo() finds the topmost area at the pointer, tells the previous one it left and passes on the
 * move; drop() and cancel() normally end in finish(), which clears the state and then notifies.
 * Area handlers run in the middle of these methods and may change the drag, so the state is
 * checked again after them, and dragCount tells one drag from the next.
 */
#include "ui/kit/DragController.h"

#include "ui/kit/DragAutoScrollRegistry.h"

#include <QAbstractScrollArea>
#include <QRect>

#include <utility>

namespace kit
{
namespace
{
// The part of the widget that shows on screen: its rect cut by each ancestor's, so a widget
// scrolled partly out of its viewport takes no drag where it cannot be seen.
QRect shownRectOf (const QWidget& widget)
{
    QRect shown (widget.mapToGlobal (QPoint (0, 0)), widget.size());
    for (const QWidget* ancestor = widget.parentWidget(); ancestor != nullptr && ! shown.isEmpty();
         ancestor = ancestor->parentWidget())
        shown &= QRect (ancestor->mapToGlobal (QPoint (0, 0)), ancestor->size());
    return shown;
}
} // namespace

DragController& DragController::shared()
{
    static DragController controller;
    return controller;
}

void DragController::registerArea (QWidget& widget, DropArea& area)
{
    for (Registration& registration : areas)
    {
        if (registration.widget == &widget)
        {
            // Keeps the hover on the same widget, so the next move does not call dragLeft() on the
            // replaced area.
            if (hoveredArea == registration.area)
                hoveredArea = &area;
            registration.area = &area;
            return;
        }
    }
    areas.push_back ({ &widget, &area });
}

void DragController::unregisterArea (QWidget& widget)
{
    // Called from the area's teardown: it is forgotten, never told it was left.
    if (hoveredWidget == &widget)
    {
        hoveredWidget = nullptr;
        hoveredArea = nullptr;
    }
    std::erase_if (areas, [&widget] (const Registration& registration)
                   { return registration.widget == nullptr || registration.widget == &widget; });
}

void DragController::begin (DragData data)
{
    begin (std::move (data), nullptr);
}

void DragController::begin (DragData data, std::unique_ptr<QWidget> feedback)
{
    // The old drag ends completely, with its dragLeft() and notification, before any state of the
    // new one is set.
    cancel();
    current = std::move (data);
    feedbackWindow = std::move (feedback);
    if (feedbackWindow != nullptr)
    {
        // Detached from any parent, so that feedbackWindow alone owns it.
        feedbackWindow->setParent (nullptr);
        feedbackWindow->setWindowFlags (Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
        feedbackWindow->setAttribute (Qt::WA_TransparentForMouseEvents);
        feedbackWindow->setAttribute (Qt::WA_ShowWithoutActivating);
        feedbackWindow->setAttribute (Qt::WA_TranslucentBackground);
    }
    ++dragCount;
    changed.notify();
}

void DragController::moveTo (QPoint global, Qt::KeyboardModifiers modifiers)
{
    if (! current)
        return;

    if (feedbackWindow != nullptr)
    {
        feedbackWindow->move (global + feedbackOffset);
        // Shown only at the first move, once it has a position.
        if (! feedbackWindow->isVisible())
            feedbackWindow->show();
    }

    const Registration* under = areaAt (global);
    // Copied out of the registration, since a handler that registers or unregisters areas can move
    // or erase the vector's elements. The QPointer also shows whether the widget was destroyed
    // meanwhile.
    const QPointer<QWidget> widget = under != nullptr ? under->widget : nullptr;
    DropArea* const area = under != nullptr ? under->area : nullptr;
    if (area != hoveredArea || widget != hoveredWidget)
        leaveHovered();

    // dragLeft() may have ended the drag or destroyed the widget.
    if (area != nullptr && widget != nullptr && current)
    {
        // Set before the call, so that a cancel() from inside dragMoved() tells this area it was
        // left.
        hoveredWidget = widget;
        hoveredArea = area;
        const QPointF local = widget->mapFromGlobal (QPointF (global));
        area->dragMoved (*current, local, QPointF (global), modifiers);
    }

    // The handler may have ended the drag.
    if (current && autoScroll != nullptr)
    {
        // A pointer at (100, 50) gives the square from (90, 40) to (110, 60).
        const double half = autoScrollSquare / 2.0;
        autoScroll->dragMoved (global, QRectF (global.x() - half, global.y() - half, autoScrollSquare, autoScrollSquare));
    }
}

bool DragController::drop (QPoint global, Qt::KeyboardModifiers modifiers)
{
    if (! current)
        return false;

    const std::uint64_t dropping = dragCount;
    const Registration* under = areaAt (global);
    const QPointer<QWidget> widget = under != nullptr ? under->widget : nullptr;
    DropArea* const area = under != nullptr ? under->area : nullptr;
    if (area != hoveredArea || widget != hoveredWidget)
        leaveHovered();
    // Cleared before dropped() runs: the area receiving the drop gets no dragLeft(), even when its
    // handler cancels or begins a drag.
    hoveredWidget = nullptr;
    hoveredArea = nullptr;

    bool taken = false;
    if (area != nullptr && widget != nullptr && current && dragCount == dropping)
    {
        // A copy, so that a handler that starts or cancels a drag leaves this one intact.
        const DragData data = *current;
        taken = area->dropped (data, widget->mapFromGlobal (QPointF (global)), QPointF (global), modifiers);
    }
    // If the handler began another drag, the count has moved on, say from 3 to 4, and that new
    // drag must keep running.
    if (current && dragCount == dropping)
        finish();
    return taken;
}

void DragController::cancel()
{
    if (! current)
        return;
    const std::uint64_t cancelling = dragCount;
    leaveHovered();
    if (current && dragCount == cancelling)
        finish();
}

DragController::Registration* DragController::areaAt (QPoint global)
{
    // Must come first, as the loop dereferences each widget. It also invalidates Registration
    // pointers from earlier calls.
    std::erase_if (areas, [] (const Registration& registration) { return registration.widget == nullptr; });

    Registration* topmost = nullptr;
    for (Registration& registration : areas)
    {
        const QWidget& widget = *registration.widget;
        if (! widget.isVisible() || ! shownRectOf (widget).contains (global))
            continue;
        // Later registrations are above earlier ones unless they hold the earlier widget.
        if (topmost == nullptr || ! widget.isAncestorOf (topmost->widget))
            topmost = &registration;
    }
    return topmost;
}

void DragController::leaveHovered()
{
    // Emptied before the call, so a handler that cancels or begins a drag does not cause a second
    // dragLeft().
    const QPointer<QWidget> widget = std::exchange (hoveredWidget, nullptr);
    DropArea* const area = std::exchange (hoveredArea, nullptr);
    if (widget != nullptr && area != nullptr)
        area->dragLeft();
}

void DragController::finish()
{
    current.reset();
    feedbackWindow.reset();
    hoveredWidget = nullptr;
    hoveredArea = nullptr;
    if (autoScroll != nullptr)
        autoScroll->dragEnded();
    // Last, because a listener may begin a new drag, whose state the steps above would otherwise
    // wipe out.
    changed.notify();
}
} // namespace kit
