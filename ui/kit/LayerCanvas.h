#pragma once

#include "toolkit/FrameClock.h"
#include "ui/kit/CanvasElement.h"
#include "ui/kit/Value.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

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
    the first receiving element that takes it. Both are kept by key across rebuilds; when the
    held key is gone from a new list, its old element is told `cancel`, once, and the gesture ends.

    GUI thread only. */
class LayerCanvas : public QWidget
{
public:
    using Builder = std::function<std::vector<CanvasElement> (const QRectF& buildRange)>;

    static constexpr double buildMargin = 100.0;

    explicit LayerCanvas (toolkit::FrameClock& clock = toolkit::FrameClock::shared(), QWidget* parent = nullptr);
    ~LayerCanvas() override;

    /** Sets the builder and requests a build. */
    void setBuilder (Builder builder);
    /** Builds at the next frame; several requests before it build once. */
    void requestRebuild();

    Value<double>& scrollX() noexcept { return offsetX; }
    Value<double>& scrollY() noexcept { return offsetY; }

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

protected:
    void paintEvent (QPaintEvent* event) override;
    void mousePressEvent (QMouseEvent* event) override;
    void mouseMoveEvent (QMouseEvent* event) override;
    void mouseReleaseEvent (QMouseEvent* event) override;
    void leaveEvent (QEvent* event) override;
    void resizeEvent (QResizeEvent* event) override;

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
    void deliver (const CanvasElement& element, CanvasPointerEvent::Type type, QMouseEvent& event);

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
    QPointF lastPointer;
    bool pointerInside = false;
};
} // namespace kit
