/*
 * Runs a drag with the pointer hidden and reports each move as a position and a delta, so that a
 * drag can go on beyond the widget's edges. A press hides the pointer, and whenever it comes near
 * an edge it is warped back to the middle, with the warp's own motion filtered out of the reports.
 * startScreen holds a value exactly while a drag runs, and the handlers test it first. Ending,
 * cancelling and destruction all go through restorePointer, which undoes what beginDrag set up.
 */
#include "ui/kit/HiddenPointerDragArea.h"

#include <QMouseEvent>
#include <QPointingDevice>

#include <cmath>

namespace kit
{
namespace
{
constexpr double edgeMargin = 5.0;

int signOf (double v) noexcept { return v < 0.0 ? -1 : (v > 0.0 ? 1 : 0); }

bool isRealMouse (const QMouseEvent& event)
{
    return event.source() == Qt::MouseEventNotSynthesized && event.pointingDevice() != nullptr
           && event.pointingDevice()->type() == QInputDevice::DeviceType::Mouse;
}
} // namespace

HiddenPointerDragArea::HiddenPointerDragArea (PointerService& p, Settings s, QWidget* parent)
    : QWidget (parent), pointer (p), settings (std::move (s))
{
}

HiddenPointerDragArea::~HiddenPointerDragArea()
{
    // The owner is being torn down, so its handlers may no longer be safe to call.
    if (startScreen)
        restorePointer (std::nan (""));
}

void HiddenPointerDragArea::setChild (QWidget* newChild)
{
    delete child.data();
    child = newChild;
    if (child != nullptr)
    {
        child->setParent (this);
        // Presses on the child's surface fall through to this widget, which runs the drag.
        child->setAttribute (Qt::WA_TransparentForMouseEvents);
        child->setGeometry (rect());
        child->lower();
        child->show();
    }
}

void HiddenPointerDragArea::beginDrag (QPointF localStart)
{
    if (startScreen)
        return;
    pointer.hidePointer();
    pointerHidden = true;
    jumped = false;
    jumpSign = 0;

    // A widget raised over the whole window keeps the others from seeing the pointer during the
    // drag. Moves still arrive here, since Qt sends them to the widget that took the press.
    auto* blockerWidget = new QWidget (window());
    blockerWidget->setAttribute (Qt::WA_NoSystemBackground);
    blockerWidget->setGeometry (window()->rect());
    blockerWidget->raise();
    blockerWidget->show();
    blocker = blockerWidget;

    startScreen = pointer.position();
    // The offset from widget to screen coordinates, fixed for the drag: a press at local (20, 10)
    // and screen (500, 300) gives (480, 290).
    localToScreen = *startScreen - localStart;
    lastPosition = localStart;
    if (settings.onStart)
        settings.onStart (localStart);
}

void HiddenPointerDragArea::updateDrag (QPointF position, QPointF delta)
{
    if (! startScreen)
        return;
    const double w = width();
    const double h = height();
    const Update update { position, delta };

    const bool nearSide = position.x() < edgeMargin || position.x() > w - edgeMargin;
    const bool nearTopOrBottom = position.y() < edgeMargin || position.y() > h - edgeMargin;
    if (nearSide || nearTopOrBottom)
    {
        // In a corner the horizontal axis wins. The axis and sign kept here let the next moves be
        // told apart from the warp.
        jumpAxis = nearSide ? Axis::horizontal : Axis::vertical;
        jumpSign = signOf (nearSide ? delta.x() : delta.y());
        pointer.warpTo (QPointF (w / 2.0, h / 2.0) + localToScreen);
        jumped = true;
        if (settings.onUpdate)
            settings.onUpdate (update);
        return;
    }

    if (jumped)
    {
        const bool horizontal = jumpAxis == Axis::horizontal;
        const double along = horizontal ? delta.x() : delta.y();
        // With a width of 300, a move of +4 to x = 296 warps to 150. The next delta is about −146,
        // beyond −50, so it is dropped. Moves already queued before the warp don't pass the
        // threshold; they are reported and jumped stays set.
        const double threshold = (horizontal ? w : h) / 6.0;
        // The warp's own motion runs against the movement that reached the edge, and is large.
        const bool isWarpMotion = jumpSign < 0 ? along > threshold : along < -threshold;
        if (isWarpMotion)
        {
            jumped = false;
            return;
        }
    }
    if (settings.onUpdate)
        settings.onUpdate (update);
}

void HiddenPointerDragArea::endDrag()
{
    if (! startScreen)
        return;
    // The drag is already over when onEnd runs, so the handler finds the pointer restored and may
    // begin another.
    restorePointer (settings.pointerX ? settings.pointerX() : std::nan (""));
    if (settings.onEnd)
        settings.onEnd();
}

void HiddenPointerDragArea::cancelDrag()
{
    if (! startScreen)
        return;
    // Unlike in endDrag, the handler runs first, so pointerX is read after onCancel has made its
    // changes.
    if (settings.onCancel)
        settings.onCancel();
    restorePointer (settings.pointerX ? settings.pointerX() : std::nan (""));
}

void HiddenPointerDragArea::restorePointer (double localX)
{
    // Copied before the reset that marks the drag as over. The pointer is warped before it is
    // shown, so it reappears in its final place, at the starting height.
    const QPointF start = *startScreen;
    startScreen.reset();
    const double x = std::isfinite (localX) ? localX + localToScreen.x() : start.x();
    pointer.warpTo (QPointF (x, start.y()));
    removeBlocker();
    if (pointerHidden)
    {
        pointerHidden = false;
        pointer.showPointer();
    }
}

void HiddenPointerDragArea::removeBlocker()
{
    delete blocker.data();
    blocker = nullptr;
}

void HiddenPointerDragArea::mousePressEvent (QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || ! isRealMouse (*event) || startScreen)
    {
        event->ignore();
        return;
    }
    beginDrag (event->position());
    event->accept();
}

void HiddenPointerDragArea::mouseMoveEvent (QMouseEvent* event)
{
    if (! startScreen)
    {
        event->ignore();
        return;
    }
    const QPointF position = event->position();
    const QPointF delta = position - lastPosition;
    // Updated even for moves that updateDrag drops, so after a warp the following deltas are
    // measured from the middle.
    lastPosition = position;
    updateDrag (position, delta);
}

void HiddenPointerDragArea::mouseReleaseEvent (QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && startScreen)
        endDrag();
}

void HiddenPointerDragArea::resizeEvent (QResizeEvent*)
{
    if (child != nullptr)
        child->setGeometry (rect());
}
} // namespace kit
