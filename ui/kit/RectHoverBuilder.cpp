/*
 * Narrows hovering to a rectangle within a larger area, in two forms. The widget form tests the
 * pointer position on enter and move, keeps the answer in a value and rebuilds its content when
 * that value tells a change. The canvas form keeps its state in the caller's flags and returns an
 * element whose last child watches the pointer.
 */
#include "ui/kit/RectHoverBuilder.h"

#include "ui/kit/HoverBuilder.h"

#include <QEnterEvent>
#include <QMouseEvent>

namespace kit
{
RectHoverBuilder::RectHoverBuilder (Settings given, QWidget* parent) : QWidget (parent), settings (std::move (given))
{
    setMouseTracking (true);
    rebuildOnChange = flag.listen ([this] {
        // The owner hears the new state before the old content is replaced.
        if (settings.onHoverChanged)
            settings.onHoverChanged (flag.get());
        rebuild();
    });
    rebuild();
}

void RectHoverBuilder::setHoverRect (QRectF rect)
{
    settings.rect = rect;
    // A rectangle moved under a resting pointer brings no mouse event, so the position is asked
    // for here.
    if (underMouse())
        setHovered (settings.rect.contains (mapFromGlobal (QCursor::pos())));
}

void RectHoverBuilder::mouseMoveEvent (QMouseEvent* event)
{
    setHovered (settings.rect.contains (event->position()));
    // Left unaccepted so that the parent gets the move too.
    event->ignore();
}

void RectHoverBuilder::enterEvent (QEnterEvent* event)
{
    setHovered (settings.rect.contains (event->position()));
}

void RectHoverBuilder::leaveEvent (QEvent*)
{
    setHovered (false);
}

void RectHoverBuilder::resizeEvent (QResizeEvent*)
{
    if (built != nullptr)
        built->setGeometry (rect());
}

void RectHoverBuilder::setHovered (bool isHovered)
{
    flag.set (isHovered);
}

void RectHoverBuilder::rebuild()
{
    delete built.data();
    built = settings.builder ? settings.builder (this, flag.get()) : nullptr;
    if (built == nullptr)
        return;
    // The content must not catch the mouse: moves over it have to arrive here, where the test is
    // made.
    built->setAttribute (Qt::WA_TransparentForMouseEvents);
    built->setGeometry (rect());
    built->show();
}

CanvasElement RectHoverBuilder::element (std::string key, QRectF area, QRectF rect, HoverFlags& flags,
                                         const std::function<std::vector<CanvasElement> (bool inRect)>& builder,
                                         std::function<void (bool)> onHoverChanged)
{
    CanvasElement element;
    element.rect = area;
    element.hit = HitKind::passThrough;
    if (builder)
        element.children = builder (flags.isHovered (key));

    // The handlers hold flags by reference, so it must outlive the element; the key is copied, so
    // it can be moved from below.
    const auto set = [&flags, key, onHoverChanged] (bool inRect) {
        const bool changed = flags.isHovered (key) != inRect;
        flags.set (key, inRect);
        if (changed && onHoverChanged)
            onHoverChanged (inRect);
    };
    CanvasElement watcher;
    watcher.key = HoverBuilder::watcherKey (key);
    watcher.rect = area;
    watcher.hit = HitKind::translucent;
    watcher.takesHover = true;
    watcher.onPointer = [set, rect] (const CanvasPointerEvent& event) {
        if (event.type == CanvasPointerEvent::Type::move)
            set (rect.contains (event.position));
        return false;
    };
    watcher.onHover = [&flags, set, over = watcher.key] (bool hovered) {
        flags.set (over, hovered);
        if (! hovered)
            set (false);
    };
    element.children.push_back (std::move (watcher));
    element.key = std::move (key);
    return element;
}
} // namespace kit
