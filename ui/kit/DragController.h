#pragma once

#include "ui/kit/DropTarget.h"
#include "ui/kit/Notifier.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kit
{
class DragAutoScrollRegistry;

/** A widget that takes drags routes them inside itself (a canvas over its display list, a list
    over its rows). Positions are the widget's local ones. */
class DropArea
{
public:
    virtual ~DropArea() = default;

    /** The drag moved to `local`; returns whether a target there accepts it. */
    virtual bool dragMoved (const DragData& data, QPointF local, QPointF global, Qt::KeyboardModifiers modifiers) = 0;
    /** The drag left the widget or ended elsewhere. */
    virtual void dragLeft() = 0;
    /** The drag was dropped at `local`; returns whether a target took it. */
    virtual bool dropped (const DragData& data, QPointF local, QPointF global, Qt::KeyboardModifiers modifiers) = 0;
};

/** The one in-app drag at a time (songs from a list, the mix's items, rows). There is no
    platform drag: the source keeps the mouse (Qt's implicit grab) and hands its moves and its
    release here, and the controller routes them to the registered area under the pointer —
    the topmost visible one whose widget holds the point (inside every ancestor's rect): a
    widget inside another registered one wins over it, otherwise the later registration wins.
    When the area under the pointer changes, the one before is told `dragLeft`. A drop from the
    desktop's file manager arrives through Qt's drop events of a registered widget and takes the
    same calls.

    A widget destroyed while registered is skipped (and forgotten); an area must unregister
    before its own destruction begins, as it is never told anything after that.

    While a drag runs its moves feed the drag auto-scroll registry, when one is set, with a
    small square around the pointer, and its end stops it. Handlers may begin, drop or cancel
    drags from inside their calls. GUI thread. */
class DragController
{
public:
    DragController() = default;
    DragController (const DragController&) = delete;
    DragController& operator= (const DragController&) = delete;

    /** The process's controller, used by every view. */
    static DragController& shared();

    /** The side of the square around the pointer that the auto-scroll registry is fed. */
    static constexpr double autoScrollSquare = 20.0;

    /** Registers `area` for `widget`; registering the same widget again replaces its area. */
    void registerArea (QWidget& widget, DropArea& area);
    void unregisterArea (QWidget& widget);

    /** Starts a drag; one already running is cancelled first. */
    void begin (DragData data);
    /** Starts a drag shown by `feedback`: a frameless window that lets the pointer through,
        its top-left corner `feedbackOffset` from the pointer at each move; the controller owns
        it and ends it with the drag. */
    void begin (DragData data, std::unique_ptr<QWidget> feedback);
    /** The running drag's feedback window, or null. */
    QWidget* feedback() const noexcept { return feedbackWindow.get(); }
    static constexpr QPoint feedbackOffset { 12, 12 };
    /** The pointer moved to `global` during the drag. */
    void moveTo (QPoint global, Qt::KeyboardModifiers modifiers = {});
    /** The source's release at `global`: drops on the area under it. Returns whether a target
        took the drop. The drag ends either way. */
    bool drop (QPoint global, Qt::KeyboardModifiers modifiers = {});
    /** Ends the drag without a drop; the area under the pointer is told it left. */
    void cancel();

    bool isDragging() const noexcept { return current.has_value(); }
    /** The running drag's data, or null. */
    const DragData* data() const noexcept { return current ? &*current : nullptr; }

    void setAutoScroll (DragAutoScrollRegistry* registry) noexcept { autoScroll = registry; }

    /** Told when a drag begins and when it ends. */
    Notifier changed;

private:
    struct Registration
    {
        QPointer<QWidget> widget;
        DropArea* area = nullptr;
    };

    Registration* areaAt (QPoint global);
    void leaveHovered();
    void finish();

    std::vector<Registration> areas;
    std::optional<DragData> current;
    std::unique_ptr<QWidget> feedbackWindow;
    QPointer<QWidget> hoveredWidget;
    DropArea* hoveredArea = nullptr;
    DragAutoScrollRegistry* autoScroll = nullptr;
    /** Counts the drags begun, so a drop can tell whether its handler started another. */
    std::uint64_t dragCount = 0;
};
} // namespace kit
