#pragma once

#include "toolkit/FrameClock.h"
#include "ui/kit/CanvasElement.h"
#include "ui/kit/DragController.h"
#include "ui/kit/Value.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QScrollBar;

namespace kit
{
/** A timeline's drawing surface: one widget that paints a display list of keyed elements laid
    out in content coordinates (doubles, so content far wider than a widget can be stays exact)
    and routes the pointer to them.

    The owner gives a builder; `requestRebuild` asks for a new list at the next frame of the
    frame clock, so any number of requests before that frame make one build. The builder is
    asked for the visible content rectangle grown by `buildMargin` on each side and builds only
    what lies there. Elements whose rect is not finite are left out.

    The scroll is the content point shown at the widget's top left (`scrollX`, `scrollY`); the
    owner sets it (the editor ties it to its timeline viewport). A change repaints and rebuilds.

    A hit runs from the topmost element down: each opaque or translucent element under the point
    receives, and the first opaque one ends the run. A press that an element holds (see
    `CanvasElement::onPointer`) keeps the pointer with that key until the release. Hover goes to
    the first receiving element that takes it; a receiver with `onPointerExit` hears when the
    moves stop reaching it. Both are kept by key across rebuilds; when the
    held key is gone from a new list, its old element is told `cancel`, once, and the gesture ends.
    An element's tooltip shows once it has had the hover for `DelayedToolTip`'s delay, and goes
    when the hover does or the pointer presses.

    Wheel events go to the elements under the pointer that have a wheel handler, topmost first
    whatever their hit kind, until one takes the event; one nobody takes goes to the parent.

    Drags: the canvas is a `DropArea` of its drag controller. A drag is offered to the elements
    under the pointer that have a drop target, topmost first whatever their hit kind (children
    before their parent, a clipping parent bounding its children), and the first whose `accepts`
    holds gets the moves and the drop. The accepting target is remembered by key: a target that
    accepted before and no longer does, or that the drag left, is told `onLeave` once; a key
    rebuilt away is simply forgotten, as its element is gone. Files dragged in from the desktop
    (`text/uri-list`) arrive as a drag of kind `DragData::files` and take the same route.

    A horizontal scroll bar along the bottom edge shows and sets `scrollX` over the content
    width the owner gives (`setContentWidth`), and hides while the content fits; it lies over
    the bottom `scrollBarHeight` pixels. The bar moves in at most `scrollBarSteps` steps, so
    content wider than Qt's int range still scrolls to its last pixel.

    GUI thread only. */
class LayerCanvas : public QWidget, public DropArea
{
public:
    using Builder = std::function<std::vector<CanvasElement> (const QRectF& buildRange)>;

    static constexpr double buildMargin = 100.0;
    static constexpr int scrollBarSteps = 1000000;
    static constexpr int scrollBarHeight = 8;

    /** Registers the canvas with `drags` until it is destroyed. */
    explicit LayerCanvas (toolkit::FrameClock& clock = toolkit::FrameClock::shared(), QWidget* parent = nullptr,
                          DragController& drags = DragController::shared());
    ~LayerCanvas() override;

    /** Sets the builder and requests a build. */
    void setBuilder (Builder builder);
    /** Builds at the next frame; several requests before it build once. */
    void requestRebuild();

    Value<double>& scrollX() noexcept { return offsetX; }
    Value<double>& scrollY() noexcept { return offsetY; }

    /** The content's width in pixels, for the scroll bar; 0 (the start) hides it. */
    void setContentWidth (double width);
    double contentWidth() const noexcept { return contentExtent; }
    QScrollBar& horizontalScrollBar() noexcept { return *scrollBar; }

    QPointF contentPointAt (QPointF widgetPoint) const;
    QRectF visibleContentRect() const;
    /** The range the builder is asked for: the visible rectangle and the margin around it. */
    QRectF buildRange() const;

    /** The keys that would receive a pointer at `contentPoint`, topmost first. */
    std::vector<std::string> receiversAt (QPointF contentPoint) const;
    /** The element of the current list with this key, or null. */
    const CanvasElement* elementFor (const std::string& key) const;

    /** Empty when nothing has the hover or holds the pointer. */
    const std::string& hoveredKey() const noexcept { return hovered; }
    const std::string& heldKey() const noexcept { return held; }
    /** The key of the drop target that accepts the running drag; empty for none. */
    const std::string& dropKey() const noexcept { return dropTargetKey; }
    /** The tooltip on show; empty while none is. */
    const QString& shownToolTip() const noexcept { return toolTipOnShow; }

    bool dragMoved (const DragData& data, QPointF local, QPointF global, Qt::KeyboardModifiers modifiers) override;
    void dragLeft() override;
    bool dropped (const DragData& data, QPointF local, QPointF global, Qt::KeyboardModifiers modifiers) override;

protected:
    void paintEvent (QPaintEvent* event) override;
    void mousePressEvent (QMouseEvent* event) override;
    void mouseMoveEvent (QMouseEvent* event) override;
    void mouseReleaseEvent (QMouseEvent* event) override;
    void leaveEvent (QEvent* event) override;
    void resizeEvent (QResizeEvent* event) override;
    void wheelEvent (QWheelEvent* event) override;
    void dragEnterEvent (QDragEnterEvent* event) override;
    void dragMoveEvent (QDragMoveEvent* event) override;
    void dragLeaveEvent (QDragLeaveEvent* event) override;
    void dropEvent (QDropEvent* event) override;

private:
    struct Entry
    {
        const CanvasElement* element;
        /** The rect cut by the ancestors' clips: where the element can be hit. */
        QRectF hitArea;
        /** The clip its painting gets; empty optional when nothing clips it. */
        std::optional<QRectF> paintClip;
    };

    void rebuild();
    void index();
    void addEntries (const CanvasElement& element, const std::optional<QRectF>& ancestorClip);
    std::vector<const Entry*> receiverEntries (QPointF contentPoint) const;
    void updateHover();
    void setHovered (const std::string& key);
    /** Keeps `keys` as the exit listeners under the pointer; those no longer among them hear it. */
    void setExitListeners (std::vector<std::string> keys);
    void deliver (const CanvasElement& element, CanvasPointerEvent::Type type, QMouseEvent& event);
    const CanvasElement* acceptingTarget (const DragData& data, QPointF contentPoint) const;
    void leaveDropTarget();
    void routeDesktopDrag (QDropEvent& event, bool drop);
    void updateToolTip();
    void hideToolTip();
    void showToolTip();
    void updateScrollBar();
    void scrollBarMoved (int value);

    toolkit::FrameClock& clock;
    const toolkit::FrameClock::Key frameKey;
    Builder builder;
    Value<double> offsetX { 0.0 };
    Value<double> offsetY { 0.0 };
    Listening offsetXListening;
    Listening offsetYListening;

    std::vector<CanvasElement> elements;
    /** Paint order: parents before children, earlier siblings before later ones. */
    std::vector<Entry> entries;
    std::unordered_map<std::string, std::size_t> entryByKey;

    std::string hovered;
    std::string held;
    /** The receivers under the pointer that want to hear it leave (`onPointerExit`). */
    std::vector<std::string> exitListeners;
    QPointF lastPointer;
    bool pointerInside = false;

    DragController& drags;
    std::string dropTargetKey;

    QTimer toolTipWait;
    /** The hovered key the tooltip belongs to: a new one starts the wait again. */
    std::string toolTipKey;
    /** The text the wait is for, and the one on show. */
    QString toolTipPending;
    QString toolTipOnShow;

    QScrollBar* scrollBar;
    double contentExtent = 0.0;
    /** Set while the bar is moved to follow `scrollX`, so that it does not set it back rounded. */
    bool followingScroll = false;
};
} // namespace kit
