#pragma once

#include "ui/kit/CanvasElement.h"
#include "ui/kit/HoverFlags.h"
#include "ui/kit/Value.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace kit
{
/** An area that counts as hovered only while the pointer is inside a rectangle of it (the
    clip's header strip on the canvas): entering the area outside the rectangle is not hovering
    until the pointer moves into it; every move decides again; leaving the area clears it.

    Widget form: the flag is held in `hovered()`, a value that tells only on change, so only the
    content the builder made rebuilds; `onHoverChanged` hears every change. GUI thread. */
class RectHoverBuilder : public QWidget
{
public:
    struct Settings
    {
        std::function<QWidget* (QWidget* parent, bool hovered)> builder;
        /** In the area's own coordinates. */
        QRectF rect;
        std::function<void (bool hovered)> onHoverChanged;
    };

    explicit RectHoverBuilder (Settings settings, QWidget* parent = nullptr);

    const Value<bool>& hovered() const noexcept { return flag; }
    QWidget* content() const noexcept { return built.data(); }
    void setHoverRect (QRectF rect);

    /** The canvas form over `area` (content coordinates, as `rect`): its children are `builder`
        (in the rectangle) with the flag read from `flags` under `key`, topped by a see-through
        watcher ("<key>.hover") that takes the hover, sets `key` from each move over it, and
        clears it when the pointer leaves. While the pointer is anywhere over the area the flag
        `HoverBuilder::watcherKey (key)` is set too. The watcher passes every press on. */
    static CanvasElement element (std::string key, QRectF area, QRectF rect, HoverFlags& flags,
                                  const std::function<std::vector<CanvasElement> (bool inRect)>& builder,
                                  std::function<void (bool)> onHoverChanged = {});

protected:
    void mouseMoveEvent (QMouseEvent* event) override;
    void enterEvent (QEnterEvent* event) override;
    void leaveEvent (QEvent* event) override;
    void resizeEvent (QResizeEvent* event) override;

private:
    void setHovered (bool isHovered);
    void rebuild();

    Settings settings;
    Value<bool> flag { false };
    Listening rebuildOnChange;
    QPointer<QWidget> built;
};
} // namespace kit
