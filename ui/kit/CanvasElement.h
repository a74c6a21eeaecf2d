#pragma once

#include "ui/kit/CanvasPointerEvent.h"
#include "ui/kit/DropTarget.h"

#include <QRectF>
#include <QString>
#include <Qt>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace kit
{
/** How an element takes part in a hit test, which runs from the topmost element down. */
enum class HitKind
{
    /** Receives the pointer and hides everything below it. */
    opaque,
    /** Receives the pointer and passes it on to the elements below. */
    translucent,
    /** Never hit; it only paints. */
    passThrough
};

/** One entry of a `LayerCanvas` display list. Its rectangle is in content coordinates; its
    children are drawn above it (later children above earlier ones) and are hit first. The key
    names the element across rebuilds ("MixClip_<handle>"): hover and a held pointer follow it. */
struct CanvasElement
{
    std::string key;
    QRectF rect;
    HitKind hit = HitKind::passThrough;
    /** Whether the element takes hover. One that declines lets the hover fall to those below. */
    bool takesHover = false;
    /** Clips the element's own painting, and its children's painting and hits, to its rect. */
    bool clip = false;
    std::optional<Qt::CursorShape> cursor;
    /** Paints with the painter in content coordinates. */
    std::function<void (QPainter&, const CanvasElement&)> paint;
    /** Pointer events. Returning true from a press holds the pointer: the moves and the release
        then come to this key alone, and nothing below sees the press. Other returns are ignored. */
    std::function<bool (const CanvasPointerEvent&)> onPointer;
    /** Told true when the hover comes to this key and false when it leaves. */
    std::function<void (bool hovered)> onHover;
    /** Told once when pointer moves stop reaching this key: the pointer left its rect or the
        canvas, or something opaque came over it. For receivers that follow the pointer without
        taking the hover; not told while another element holds the pointer. */
    std::function<void()> onPointerExit;
    /** Wheel and trackpad gesture events. They go to the elements under the pointer that have
        this handler, topmost first, whatever their hit kind, until one returns true. */
    std::function<bool (const CanvasWheelEvent&)> onWheel;
    /** Where drags may land on this element; asked topmost first, whatever its hit kind. */
    std::optional<DropTarget> drop;
    /** Shown after the usual delay while the element has the hover; empty for none. */
    QString toolTip;
    std::vector<CanvasElement> children;
};
} // namespace kit
