/*
 * Turns the builder's element tree into a flat list in paint order, `entries`, which painting
 * walks forwards and hit tests walk backwards. Scrolling, resizing and a new builder request a
 * rebuild on the frame clock. The hold, the hover, the exit listeners, the drop target and the
 * tooltip are remembered by key, not by pointer, because a rebuild replaces the elements. Mouse
 * handlers record the pointer's position first, then deliver to the holder or to the receivers,
 * and `updateHover` works from that recorded position.
 */
#include "ui/kit/LayerCanvas.h"

#include "ui/kit/DelayedToolTip.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kit
{
namespace
{
bool isFinite (const QRectF& rect)
{
    return std::isfinite (rect.x()) && std::isfinite (rect.y()) && std::isfinite (rect.width())
           && std::isfinite (rect.height());
}

// A non-finite rect would compare false everywhere and paint unpredictably; it and its
// children are left out.
void dropNonFinite (std::vector<CanvasElement>& list)
{
    std::erase_if (list, [] (const CanvasElement& element) { return ! isFinite (element.rect); });
    for (CanvasElement& element : list)
        dropNonFinite (element.children);
}

// Half-open, so two elements that touch never both take the point on their shared edge.
bool covers (const QRectF& area, QPointF point)
{
    // With neighbours spanning 0 to 10 and 10 to 20, a point at 10 belongs to the second alone.
    return point.x() >= area.left() && point.x() < area.right() && point.y() >= area.top()
           && point.y() < area.bottom();
}

// Unlike QRectF::intersects, a zero-width line still counts.
bool overlaps (const QRectF& rect, const QRectF& area)
{
    return rect.right() >= area.left() && rect.left() <= area.right() && rect.bottom() >= area.top()
           && rect.top() <= area.bottom();
}
} // namespace

LayerCanvas::LayerCanvas (toolkit::FrameClock& frameClock, QWidget* parent, DragController& dragController)
    : QWidget (parent),
      clock (frameClock),
      frameKey (toolkit::FrameClock::nextKey()),
      drags (dragController),
      scrollBar (new QScrollBar (Qt::Horizontal, this))
{
    // Without tracking, Qt sends moves only while a button is down, and hover would not follow the
    // pointer.
    setMouseTracking (true);
    setAcceptDrops (true);
    // A scroll moves the content under a pointer that may be still, so hover is worked out again
    // at once from the current list. The repaint can use that list too, as it reaches
    // `buildMargin` beyond the range last built for; the rebuild follows at the next frame.
    const auto scrolled = [this]
    {
        requestRebuild();
        updateHover();
        update();
    };
    offsetXListening = offsetX.listen (
        [this, scrolled]
        {
            updateScrollBar();
            scrolled();
        });
    offsetYListening = offsetY.listen (scrolled);

    toolTipWait.setSingleShot (true);
    toolTipWait.setTimerType (Qt::PreciseTimer);
    toolTipWait.setInterval (DelayedToolTip::defaultDelayMs);
    connect (&toolTipWait, &QTimer::timeout, this, [this] { showToolTip(); });

    scrollBar->hide();
    connect (scrollBar, &QScrollBar::valueChanged, this, [this] (int value) { scrollBarMoved (value); });

    drags.registerArea (*this, *this);
}

LayerCanvas::~LayerCanvas()
{
    // The controller and the clock both hold a way back to this canvas (the clock's callback
    // captures `this`), so both are released before the members go.
    drags.unregisterArea (*this);
    clock.cancelFrame (frameKey);
    hideToolTip();
}

void LayerCanvas::setBuilder (Builder newBuilder)
{
    builder = std::move (newBuilder);
    requestRebuild();
}

void LayerCanvas::requestRebuild()
{
    clock.requestFrame (frameKey, [this] { rebuild(); });
}

QPointF LayerCanvas::contentPointAt (QPointF widgetPoint) const
{
    // With `offsetX` at 500, a point 30 pixels into the widget is content x 530.
    return { widgetPoint.x() + offsetX.get(), widgetPoint.y() + offsetY.get() };
}

QRectF LayerCanvas::visibleContentRect() const
{
    return { offsetX.get(), offsetY.get(), double (width()), double (height()) };
}

QRectF LayerCanvas::buildRange() const
{
    return visibleContentRect().adjusted (-buildMargin, -buildMargin, buildMargin, buildMargin);
}

std::vector<std::string> LayerCanvas::receiversAt (QPointF contentPoint) const
{
    std::vector<std::string> keys;
    for (const Entry* entry : receiverEntries (contentPoint))
        keys.push_back (entry->element->key);
    return keys;
}

const CanvasElement* LayerCanvas::elementFor (const std::string& key) const
{
    const auto found = entryByKey.find (key);
    return found == entryByKey.end() ? nullptr : entries[found->second].element;
}

void LayerCanvas::rebuild()
{
    // Without a builder the list is empty, which also ends any hold or hover left from before.
    std::vector<CanvasElement> next = builder ? builder (buildRange()) : std::vector<CanvasElement> {};
    dropNonFinite (next);

    // The old list stays alive until the end, so a vanished key's own handlers hear the end.
    std::vector<CanvasElement> previous = std::exchange (elements, std::move (next));
    // Moving a vector hands over its buffer, so the pointers in the old entries still point at the
    // elements now kept in `previous`.
    const std::vector<Entry> previousEntries = std::exchange (entries, {});
    const auto previousByKey = std::exchange (entryByKey, {});
    // Indexed before any handler runs, so a handler that asks the canvas for an element gets the
    // new list.
    index();

    const auto oldElement = [&] (const std::string& key) -> const CanvasElement*
    {
        const auto found = previousByKey.find (key);
        return found == previousByKey.end() ? nullptr : previousEntries[found->second].element;
    };

    if (! held.empty() && ! entryByKey.contains (held))
    {
        // The key is cleared before the handler is called, so the canvas already reports no holder
        // while `cancel` is delivered.
        const CanvasElement* gone = oldElement (std::exchange (held, {}));
        if (gone != nullptr && gone->onPointer)
        {
            CanvasPointerEvent cancel;
            cancel.type = CanvasPointerEvent::Type::cancel;
            cancel.position = contentPointAt (lastPointer);
            cancel.globalPosition = mapToGlobal (lastPointer);
            gone->onPointer (cancel);
        }
    }
    if (! hovered.empty() && ! entryByKey.contains (hovered))
    {
        // Told here through the old list, because `setHovered` looks keys up in the new one and
        // would not find this element.
        const CanvasElement* gone = oldElement (std::exchange (hovered, {}));
        if (gone != nullptr && gone->onHover)
            gone->onHover (false);
    }
    // A drop target rebuilt away is gone with its element: nothing of it may run any more.
    if (! dropTargetKey.empty() && ! entryByKey.contains (dropTargetKey))
        dropTargetKey.clear();

    // The same key may now lie elsewhere, or another element may be under the pointer. The tooltip
    // is refreshed separately, as `setHovered` returns early for an unchanged key although the
    // rebuilt element may carry a new text.
    updateHover();
    updateToolTip();
    update();
}

void LayerCanvas::index()
{
    // The entries point into `elements`, so that vector must stay unchanged until the next rebuild
    // replaces both.
    for (const CanvasElement& element : elements)
        addEntries (element, std::nullopt);
}

void LayerCanvas::addEntries (const CanvasElement& element, const std::optional<QRectF>& ancestorClip)
{
    // With an ancestor clip from 0 to 100, a child from 80 to 130 can be hit from 80 to 100 only.
    // Without common area the result is an empty rect, which `covers` rejects for any point.
    const QRectF hitArea = ancestorClip ? element.rect.intersected (*ancestorClip) : element.rect;
    // A clipping element narrows the clip it was given, for itself and its children; any other
    // element passes the inherited clip on unchanged.
    const std::optional<QRectF> paintClip = element.clip ? std::optional<QRectF> (hitArea) : ancestorClip;
    // A later (higher) element with a repeated key wins the lookup.
    entryByKey[element.key] = entries.size();
    entries.push_back ({ &element, hitArea, paintClip });
    for (const CanvasElement& child : element.children)
        addEntries (child, paintClip);
}

std::vector<const LayerCanvas::Entry*> LayerCanvas::receiverEntries (QPointF contentPoint) const
{
    std::vector<const Entry*> found;
    // Backwards through paint order means topmost first, and children before their parent. Given a
    // translucent element over two opaque ones, the first two receive and the lowest does not. The
    // pointers returned are good only until the next rebuild.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
    {
        const HitKind kind = entry->element->hit;
        if (kind == HitKind::passThrough || ! covers (entry->hitArea, contentPoint))
            continue;
        found.push_back (&*entry);
        if (kind == HitKind::opaque)
            break;
    }
    return found;
}

void LayerCanvas::updateHover()
{
    // The element holding the pointer keeps the hover until the release.
    if (! held.empty())
        return;
    // With the pointer outside, nothing can be under it: the exit listeners and the hovered
    // element are told, and the cursor goes back to the default.
    if (! pointerInside)
    {
        setExitListeners ({});
        setHovered ({});
        unsetCursor();
        return;
    }
    // One pass gathers three independent answers: the topmost receiver that takes hover, the
    // topmost one that names a cursor, and all that listen for the exit. They may be different
    // elements, so a handle without a cursor of its own shows that of the receiver beneath it.
    std::string key;
    std::optional<Qt::CursorShape> shape;
    std::vector<std::string> listening;
    for (const Entry* entry : receiverEntries (contentPointAt (lastPointer)))
    {
        if (key.empty() && entry->element->takesHover)
            key = entry->element->key;
        if (! shape && entry->element->cursor)
            shape = entry->element->cursor;
        if (entry->element->onPointerExit)
            listening.push_back (entry->element->key);
    }
    if (shape)
        setCursor (*shape);
    else
        unsetCursor();
    setExitListeners (std::move (listening));
    setHovered (key);
}

void LayerCanvas::setExitListeners (std::vector<std::string> keys)
{
    // The new set is stored before anyone is told. A key that is no longer in the list is skipped,
    // since `elementFor` gives null for it.
    const std::vector<std::string> previous = std::exchange (exitListeners, std::move (keys));
    for (const std::string& key : previous)
        if (std::find (exitListeners.begin(), exitListeners.end(), key) == exitListeners.end())
            if (const CanvasElement* left = elementFor (key); left != nullptr && left->onPointerExit)
                left->onPointerExit();
}

void LayerCanvas::setHovered (const std::string& key)
{
    if (key == hovered)
        return;
    // `hovered` changes first, then the old element hears false and the new one true, so two
    // elements are not both told they are hovered.
    const std::string previous = std::exchange (hovered, key);
    if (const CanvasElement* left = elementFor (previous); left != nullptr && left->onHover)
        left->onHover (false);
    if (const CanvasElement* entered = elementFor (hovered); entered != nullptr && entered->onHover)
        entered->onHover (true);
    updateToolTip();
}

void LayerCanvas::deliver (const CanvasElement& element, CanvasPointerEvent::Type type, QMouseEvent& event)
{
    if (! element.onPointer)
        return;
    CanvasPointerEvent pointer;
    pointer.type = type;
    pointer.position = contentPointAt (event.position());
    pointer.globalPosition = event.globalPosition();
    pointer.button = event.button();
    pointer.buttons = event.buttons();
    pointer.modifiers = event.modifiers();
    // The handler's answer is dropped here; only the search in `mousePressEvent` uses it, to
    // decide who holds the pointer.
    element.onPointer (pointer);
}

void LayerCanvas::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    // The margin lets an element just outside the view paint when its drawing reaches past its
    // rect. Scrolled to 500 in a widget 800 wide, elements touching 400 to 1400 are painted.
    const QRectF visible = visibleContentRect().adjusted (-buildMargin, -buildMargin, buildMargin, buildMargin);
    // From here on the paint handlers draw in content coordinates.
    painter.translate (-offsetX.get(), -offsetY.get());
    for (const Entry& entry : entries)
    {
        const CanvasElement& element = *entry.element;
        if (! element.paint || ! overlaps (entry.paintClip ? entry.hitArea : element.rect, visible))
            continue;
        // Keeps one element's clip, pen and other painter changes from reaching the next.
        painter.save();
        if (entry.paintClip)
            painter.setClipRect (*entry.paintClip);
        element.paint (painter, element);
        painter.restore();
    }
}

void LayerCanvas::mousePressEvent (QMouseEvent* event)
{
    lastPointer = event->position();
    pointerInside = true;
    // `toolTipKey` is left as it is, so the dismissed tip does not return while the pointer stays
    // on the same element.
    hideToolTip();
    // A further button pressed during a hold goes to the holder alone and cannot start a second
    // hold.
    if (! held.empty())
    {
        if (const CanvasElement* holder = elementFor (held))
            deliver (*holder, CanvasPointerEvent::Type::press, *event);
        return;
    }
    CanvasPointerEvent press;
    press.type = CanvasPointerEvent::Type::press;
    press.position = contentPointAt (event->position());
    press.globalPosition = event->globalPosition();
    press.button = event->button();
    press.buttons = event->buttons();
    press.modifiers = event->modifiers();
    // The press is offered from the top down until a handler returns true. If none does, `held`
    // stays empty and later moves and releases go to whatever receives under the pointer.
    for (const Entry* entry : receiverEntries (press.position))
    {
        if (entry->element->onPointer && entry->element->onPointer (press))
        {
            held = entry->element->key;
            break;
        }
    }
}

void LayerCanvas::mouseMoveEvent (QMouseEvent* event)
{
    lastPointer = event->position();
    pointerInside = true;
    // During a hold the holder gets the moves wherever the pointer is, even outside its rect, and
    // hover is left alone.
    if (! held.empty())
    {
        if (const CanvasElement* holder = elementFor (held))
            deliver (*holder, CanvasPointerEvent::Type::move, *event);
        return;
    }
    for (const Entry* entry : receiverEntries (contentPointAt (lastPointer)))
        deliver (*entry->element, CanvasPointerEvent::Type::move, *event);
    updateHover();
}

void LayerCanvas::mouseReleaseEvent (QMouseEvent* event)
{
    lastPointer = event->position();
    if (held.empty())
    {
        for (const Entry* entry : receiverEntries (contentPointAt (lastPointer)))
            deliver (*entry->element, CanvasPointerEvent::Type::release, *event);
        return;
    }
    if (const CanvasElement* holder = elementFor (held))
        deliver (*holder, CanvasPointerEvent::Type::release, *event);
    // The hold lasts until the last button is up: with left and right down, releasing right still
    // leaves left in `buttons`, so the holder keeps the pointer.
    if (event->buttons() == Qt::NoButton)
    {
        held.clear();
        // Hover stood still during the hold and now catches up with what lies under the pointer.
        updateHover();
    }
}

void LayerCanvas::leaveEvent (QEvent*)
{
    pointerInside = false;
    // Does nothing during a hold; the hover then changes on release.
    updateHover();
}

void LayerCanvas::resizeEvent (QResizeEvent*)
{
    // The width decides how far the content can scroll, and the size decides the range to build.
    updateScrollBar();
    requestRebuild();
}

void LayerCanvas::wheelEvent (QWheelEvent* event)
{
    CanvasWheelEvent wheel;
    wheel.position = contentPointAt (event->position());
    wheel.globalPosition = event->globalPosition();
    wheel.angleDelta = event->angleDelta();
    wheel.pixelDelta = event->pixelDelta();
    wheel.phase = event->phase();
    wheel.modifiers = event->modifiers();
    // Walks the entries itself instead of using `receiverEntries`, which would leave out
    // pass-through elements and those below an opaque one.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
    {
        const CanvasElement& element = *entry->element;
        if (element.onWheel && covers (entry->hitArea, wheel.position) && element.onWheel (wheel))
        {
            event->accept();
            return;
        }
    }
    // An ignored wheel event is passed by Qt to the parent widget.
    event->ignore();
}

const CanvasElement* LayerCanvas::acceptingTarget (const DragData& data, QPointF contentPoint) const
{
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
    {
        const CanvasElement& element = *entry->element;
        // `accepts` is asked last, and only of targets under the pointer. An element returned from
        // here has `drop` set, which the callers rely on.
        if (element.drop && element.drop->accepts && covers (entry->hitArea, contentPoint)
            && element.drop->accepts (data))
            return &element;
    }
    return nullptr;
}

void LayerCanvas::leaveDropTarget()
{
    // The key is cleared before the handler runs, so a second call finds no target and `onLeave`
    // is not repeated.
    const CanvasElement* left = elementFor (std::exchange (dropTargetKey, {}));
    if (left != nullptr && left->drop && left->drop->onLeave)
        left->drop->onLeave();
}

bool LayerCanvas::dragMoved (const DragData& data, QPointF local, QPointF global, Qt::KeyboardModifiers modifiers)
{
    const QPointF position = contentPointAt (local);
    const CanvasElement* target = acceptingTarget (data, position);
    // The old target hears that the drag left before the new one hears its first move. While the
    // target stays the same, only `onMove` is called.
    if (! dropTargetKey.empty() && (target == nullptr || target->key != dropTargetKey))
        leaveDropTarget();
    if (target == nullptr)
        return false;
    dropTargetKey = target->key;
    // The event carries the address of `data`, which for a desktop drag is a local of
    // `routeDesktopDrag`, so a handler must not keep that pointer after it returns.
    if (target->drop->onMove)
        target->drop->onMove (DragEvent { position, global, modifiers, &data });
    return true;
}

void LayerCanvas::dragLeft()
{
    leaveDropTarget();
}

bool LayerCanvas::dropped (const DragData& data, QPointF local, QPointF global, Qt::KeyboardModifiers modifiers)
{
    const QPointF position = contentPointAt (local);
    const CanvasElement* target = acceptingTarget (data, position);
    // Only a remembered target other than the one taking the drop hears `onLeave`; the target that
    // takes it gets `onDrop` instead. The key is cleared before that call, so `dropKey` is already
    // empty inside the handler.
    if (! dropTargetKey.empty() && (target == nullptr || target->key != dropTargetKey))
        leaveDropTarget();
    dropTargetKey.clear();
    if (target == nullptr)
        return false;
    if (target->drop->onDrop)
        target->drop->onDrop (DragEvent { position, global, modifiers, &data });
    return true;
}

void LayerCanvas::routeDesktopDrag (QDropEvent& event, bool drop)
{
    bool taken = false;
    // A desktop drag without URLs is refused before any element is asked.
    if (event.mimeData() != nullptr && event.mimeData()->hasUrls())
    {
        DragData data;
        data.kind = DragData::files;
        data.urls = event.mimeData()->urls();
        const QPointF global = mapToGlobal (event.position());
        taken = drop ? dropped (data, event.position(), global, event.modifiers())
                     : dragMoved (data, event.position(), global, event.modifiers());
    }
    if (taken)
        event.acceptProposedAction();
    else
        event.ignore();
}

void LayerCanvas::dragEnterEvent (QDragEnterEvent* event)
{
    routeDesktopDrag (*event, false);
}

void LayerCanvas::dragMoveEvent (QDragMoveEvent* event)
{
    routeDesktopDrag (*event, false);
}

void LayerCanvas::dragLeaveEvent (QDragLeaveEvent*)
{
    dragLeft();
}

void LayerCanvas::dropEvent (QDropEvent* event)
{
    routeDesktopDrag (*event, true);
}

void LayerCanvas::updateToolTip()
{
    const CanvasElement* element = hovered.empty() ? nullptr : elementFor (hovered);
    const QString text = element != nullptr ? element->toolTip : QString();
    // Forgetting the key as well means that the same element, hovered again later, waits the full
    // delay anew.
    if (text.isEmpty())
    {
        hideToolTip();
        toolTipKey.clear();
        return;
    }
    // Moving straight from one element to another takes down the first tip and starts a new wait
    // for the second.
    if (hovered != toolTipKey)
    {
        hideToolTip();
        toolTipKey = hovered;
        toolTipPending = text;
        toolTipWait.start();
        return;
    }
    // The same element, rebuilt: a tip on show follows its text; a dismissed one stays away.
    toolTipPending = text;
    if (! toolTipOnShow.isEmpty() && toolTipOnShow != text)
        showToolTip();
}

void LayerCanvas::showToolTip()
{
    if (toolTipPending.isEmpty())
        return;
    toolTipOnShow = toolTipPending;
    // The tip appears at the pointer's latest position, not where it entered the element.
    QToolTip::showText (mapToGlobal (lastPointer).toPoint(), toolTipOnShow, this);
}

void LayerCanvas::hideToolTip()
{
    // Stops a wait still running as well as a tip on show. Qt has one tooltip for the whole
    // application, so it is hidden only if this canvas put one up.
    toolTipWait.stop();
    if (! toolTipOnShow.isEmpty())
    {
        toolTipOnShow.clear();
        QToolTip::hideText();
    }
}

void LayerCanvas::setContentWidth (double width)
{
    // An infinite or NaN width counts as 0, which hides the bar.
    contentExtent = std::isfinite (width) ? width : 0.0;
    updateScrollBar();
}

void LayerCanvas::updateScrollBar()
{
    const double scrollable = contentExtent - width();
    if (! (scrollable > 0.0))
    {
        scrollBar->hide();
        return;
    }
    // Whole pixels while they fit the bar's steps; beyond, each step spans several pixels.
    const int steps = int (std::min (double (scrollBarSteps), std::ceil (scrollable)));
    // `steps` is at least 1 here, as `scrollable` is above 0. Content 1000 wide in a view of 800
    // gives 200 steps of 1 pixel; content 5,000,800 wide gives 1,000,000 steps of 5 pixels.
    const double pixelsPerStep = scrollable / steps;
    const double offset = std::isfinite (offsetX.get()) ? offsetX.get() : 0.0;
    // Changing the range or the value can emit `valueChanged`, and `scrollBarMoved` would then
    // write a rounded offset back. The flag covers all the setters up to `setValue`.
    followingScroll = true;
    scrollBar->setRange (0, steps);
    scrollBar->setPageStep (std::max (1, int (std::lround (width() / pixelsPerStep))));
    // One arrow click is about 20 pixels: 4 steps at 5 pixels each. At 50 pixels a step it would
    // round to 0, so 1 is the least.
    scrollBar->setSingleStep (std::max (1, int (std::lround (20.0 / pixelsPerStep))));
    // Clamped while still a double, because an offset far outside the content might not fit an
    // int.
    scrollBar->setValue (int (std::clamp (std::round (offset / pixelsPerStep), 0.0, double (steps))));
    followingScroll = false;
    scrollBar->setGeometry (0, height() - scrollBarHeight, width(), scrollBarHeight);
    scrollBar->show();
}

void LayerCanvas::scrollBarMoved (int value)
{
    if (followingScroll)
        return;
    // With 200.5 pixels to scroll the bar has 201 steps: value 100 gives about 99.75, and value
    // 201 gives exactly 200.5. A range without steps gives 0 and avoids the division.
    const double scrollable = std::max (0.0, contentExtent - width());
    const int steps = scrollBar->maximum();
    // The last step is the content's end exactly, whatever rounding the steps carry.
    offsetX.set (steps <= 0 ? 0.0 : value >= steps ? scrollable : scrollable * value / steps);
}
} // namespace kit
