#pragma once

#include "ui/kit/PointerService.h"

#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace kit
{
/** An area that changes a value by a mouse drag with the pointer hidden. While the drag runs
    the pointer is kept inside the area: when it comes within 5 px of an edge it is warped back
    to the centre, and the motion that warp produces is dropped so the value does not jump
    back. On release the pointer reappears at `pointerX`() (the value's marker, local x) and at
    the height where the drag began. A full-window transparent layer swallows input while the
    pointer is hidden. Only mouse drags are taken; touch and synthesised events pass.

    Destroying the area mid-drag ends the drag without calling any handler (its owner is going
    away): the layer goes, the pointer returns to where the drag began and is shown. GUI thread. */
class HiddenPointerDragArea : public QWidget
{
public:
    struct Update
    {
        QPointF position;
        QPointF delta;
    };

    struct Settings
    {
        std::function<void (QPointF localStart)> onStart;
        std::function<void (const Update&)> onUpdate;
        std::function<void()> onEnd;
        std::function<void()> onCancel;
        /** Local x of the value's marker; a non-finite answer puts the pointer back at the start. */
        std::function<double()> pointerX;
    };

    HiddenPointerDragArea (PointerService& pointer, Settings settings, QWidget* parent = nullptr);
    ~HiddenPointerDragArea() override;

    HiddenPointerDragArea (const HiddenPointerDragArea&) = delete;
    HiddenPointerDragArea& operator= (const HiddenPointerDragArea&) = delete;

    /** Shows `child` over the whole area; the area keeps the mouse, so the child only draws. */
    void setChild (QWidget* child);

    /** The gesture steps, as the mouse handlers call them. `update` takes the local position,
        the motion since the last event and the area's size from its last layout. */
    void beginDrag (QPointF localStart);
    void updateDrag (QPointF position, QPointF delta);
    void endDrag();
    void cancelDrag();

    bool isDragging() const noexcept { return startScreen.has_value(); }
    bool isBlockingInput() const noexcept { return blocker != nullptr; }

protected:
    void mousePressEvent (QMouseEvent* event) override;
    void mouseMoveEvent (QMouseEvent* event) override;
    void mouseReleaseEvent (QMouseEvent* event) override;
    void resizeEvent (QResizeEvent* event) override;

private:
    enum class Axis
    {
        horizontal,
        vertical
    };

    void restorePointer (double localX);
    void removeBlocker();

    PointerService& pointer;
    Settings settings;
    QPointer<QWidget> child;
    QPointer<QWidget> blocker;
    std::optional<QPointF> startScreen;
    QPointF localToScreen;
    QPointF lastPosition;
    Axis jumpAxis = Axis::horizontal;
    int jumpSign = 0;
    bool jumped = false;
    bool pointerHidden = false;
};
} // namespace kit
