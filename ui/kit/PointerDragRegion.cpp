/*
 * Turns mouse events into start, move, release and end callbacks, and swaps the content when the
 * active state flips. The hovered and dragging flags decide that state, and each handler that
 * changes one calls rebuild afterwards. On release the order is onRelease, then onEnd, then the
 * rebuild.
 */
#include "ui/kit/PointerDragRegion.h"

#include <QMouseEvent>

#include <cmath>

namespace kit
{
PointerDragRegion::PointerDragRegion (Settings s, QWidget* parent) : QWidget (parent), settings (std::move (s))
{
    setCursor (settings.cursor);
    setAttribute (Qt::WA_Hover);
    rebuild();
}

bool PointerDragRegion::isClick (QPointF pressAt, quint64 pressTime, QPointF releaseAt, quint64 releaseTime)
{
    const QPointF d = releaseAt - pressAt;
    // The stamps are unsigned, so the smaller is taken from the larger; a plain difference would
    // wrap to a huge value if they came out of order.
    const quint64 elapsed = pressTime > releaseTime ? pressTime - releaseTime : releaseTime - pressTime;
    return std::hypot (d.x(), d.y()) < 2.0 && elapsed < 500;
}

void PointerDragRegion::rebuild()
{
    if (! settings.builder)
        return;
    const bool active = isActive();
    // Content is replaced only when the flag flips: pressing while hovered keeps the same widget.
    // A builder that returned null is asked again on each call.
    if (built != nullptr && active == lastBuiltActive)
        return;
    delete built.data();
    built = settings.builder (this, active);
    lastBuiltActive = active;
    if (built != nullptr)
    {
        built->setParent (this);
        built->setAttribute (Qt::WA_TransparentForMouseEvents);
        built->setGeometry (rect());
        built->show();
    }
}

void PointerDragRegion::mousePressEvent (QMouseEvent* event)
{
    press = Press { event->position(), event->timestamp() };
    dragging = true;
    if (settings.onStart)
        settings.onStart (*event);
    rebuild();
}

void PointerDragRegion::mouseMoveEvent (QMouseEvent* event)
{
    if (dragging && settings.onMove)
        settings.onMove (*event);
}

void PointerDragRegion::mouseReleaseEvent (QMouseEvent* event)
{
    if (press && settings.onRelease)
    {
        // Judged before the reset, which empties the press; onRelease then runs with no press
        // pending.
        const bool click = isClick (press->position, press->time, event->position(), event->timestamp());
        press.reset();
        settings.onRelease (*event, click);
    }
    press.reset();
    dragging = false;
    if (settings.onEnd)
        settings.onEnd (*event);
    rebuild();
}

void PointerDragRegion::enterEvent (QEnterEvent*)
{
    hovered = true;
    rebuild();
}

void PointerDragRegion::leaveEvent (QEvent*)
{
    hovered = false;
    rebuild();
}

void PointerDragRegion::resizeEvent (QResizeEvent*)
{
    if (built != nullptr)
        built->setGeometry (rect());
}
} // namespace kit
