/*
 * Builds content from a builder that is told whether the pointer is over it, either as a widget or
 * as canvas elements. In the widget form enter and leave events go through setHovered, which drops
 * repeats, tells the handler and then calls rebuild; the constructor also calls rebuild, so
 * content exists before the first hover. In the canvas form the flag lives in the caller's
 * HoverFlags, read when the elements are built and written by the watcher, so `flags` must outlive
 * them.
 */
#include "ui/kit/HoverBuilder.h"

#include <QMouseEvent>

namespace kit
{
HoverBuilder::HoverBuilder (Settings given, QWidget* parent) : QWidget (parent), settings (std::move (given))
{
    if (settings.cursor)
        setCursor (*settings.cursor);
    rebuild();
}

void HoverBuilder::enterEvent (QEnterEvent*)
{
    setHovered (true);
}

void HoverBuilder::leaveEvent (QEvent*)
{
    setHovered (false);
}

void HoverBuilder::mousePressEvent (QMouseEvent* event)
{
    if (settings.opaque)
        event->accept();
    else
        event->ignore();
}

void HoverBuilder::resizeEvent (QResizeEvent*)
{
    if (built != nullptr)
        built->setGeometry (rect());
}

void HoverBuilder::setHovered (bool isHovered)
{
    if (isHovered == hovered)
        return;
    hovered = isHovered;
    if (settings.onHoverChanged)
        settings.onHoverChanged (hovered);
    rebuild();
}

void HoverBuilder::rebuild()
{
    delete built.data();
    built = settings.builder ? settings.builder (this, hovered) : nullptr;
    if (built == nullptr)
        return;
    // The content only draws: the area keeps the pointer, so its hover never flickers.
    built->setAttribute (Qt::WA_TransparentForMouseEvents);
    built->setGeometry (rect());
    // Qt does not show a child added to a parent that is already visible, which is the usual state
    // when a hover causes the rebuild.
    built->show();
}

CanvasElement HoverBuilder::element (std::string key, QRectF rect, HoverFlags& flags,
                                     const std::function<std::vector<CanvasElement> (bool hovered)>& builder,
                                     std::optional<Qt::CursorShape> cursor, std::function<void (bool)> onHoverChanged, bool opaque)
{
    CanvasElement area;
    area.rect = rect;
    area.hit = opaque ? HitKind::opaque : HitKind::passThrough;
    if (builder)
        area.children = builder (flags.isHovered (key));

    CanvasElement watcher;
    watcher.key = watcherKey (key);
    watcher.rect = rect;
    watcher.hit = HitKind::translucent;
    watcher.takesHover = true;
    watcher.cursor = cursor;
    watcher.onHover = [&flags, key, onHoverChanged = std::move (onHoverChanged)] (bool hovered) {
        // Compared before the flag is stored, as afterwards the two would be equal.
        const bool changed = flags.isHovered (key) != hovered;
        flags.set (key, hovered);
        if (changed && onHoverChanged)
            onHoverChanged (hovered);
    };
    area.children.push_back (std::move (watcher));
    // Moved last, since the watcher's key and its handler are copied from it above.
    area.key = std::move (key);
    return area;
}
} // namespace kit
