/*
 * Paints the two grips and builds a canvas element whose two child strips turn pointer events into
 * an edge's `start`, `update` and `end` calls. A set `track.lastX` means that a drag is running.
 * The strips hold `track` by reference, so it must outlive them, while the look and the callbacks
 * are copied in.
 */
#include "ui/kit/marks/EdgeHandlePair.h"

#include <QPainter>

#include <algorithm>

namespace kit
{
QRectF EdgeHandlePair::gripRect (const QRectF& rect, bool start) const
{
    const double top = rect.top() + verticalInset;
    // Centres the grip in what is left below the inset: height 40 with inset 10 puts it at 10 +
    // (30 - 12) / 2 = 19. With only 8 px left it starts at the inset and shrinks to 8.
    const double y = top + std::max (0.0, (rect.bottom() - top - gripHeight) / 2.0);
    const double x = start ? rect.left() + gripInset : rect.right() - gripInset - gripWidth;
    return { x, y, gripWidth, std::min (gripHeight, std::max (0.0, rect.bottom() - top)) };
}

void EdgeHandlePair::paint (QPainter& painter, const QRectF& rect) const
{
    if (! shown)
        return;
    painter.fillRect (gripRect (rect, true), colour);
    painter.fillRect (gripRect (rect, false), colour);
}

CanvasElement EdgeHandlePair::element (std::string key, QRectF rect, Track& track) const
{
    CanvasElement pair;
    pair.rect = rect;
    pair.paint = [look = *this] (QPainter& painter, const CanvasElement& self) { look.paint (painter, self.rect); };

    const auto handle = [&] (bool start) {
        CanvasElement strip;
        strip.key = key + (start ? ".start" : ".end");
        // Halving the width limit keeps the strips from overlapping: a 10 px wide rectangle gives
        // two of 5 px.
        const double width = std::min (handleWidth, rect.width() / 2.0);
        strip.rect = start ? QRectF (rect.left(), rect.top(), width, rect.height())
                           : QRectF (rect.right() - width, rect.top(), width, rect.height());
        if (! shown)
            return strip;
        strip.hit = HitKind::opaque;
        strip.cursor = Qt::SizeHorCursor;
        strip.onPointer = [edge = start ? startEdge : endEdge, &track] (const CanvasPointerEvent& event) {
            using Type = CanvasPointerEvent::Type;
            switch (event.type)
            {
                case Type::press:
                    if (event.button != Qt::LeftButton)
                        return false;
                    track.lastX = event.position.x();
                    if (edge.start)
                        edge.start();
                    return true;
                case Type::move:
                    if (! track.lastX)
                        return false;
                    // Distances run from the previous movement, not from the press: 100, 103, 101
                    // reports +3, then -2. A purely vertical movement reports nothing.
                    if (const double delta = event.position.x() - *track.lastX; delta != 0.0)
                    {
                        track.lastX = event.position.x();
                        if (edge.update)
                            edge.update (delta, event.modifiers);
                    }
                    return false;
                case Type::release:
                case Type::cancel:
                    if (! track.lastX)
                        return false;
                    // Cleared before `end` is called, so a cancel following a release cannot end
                    // the same drag twice.
                    track.lastX.reset();
                    if (edge.end)
                        edge.end();
                    return false;
            }
            return false;
        };
        return strip;
    };
    pair.children.push_back (handle (true));
    pair.children.push_back (handle (false));
    // Moved last, because `handle` still reads `key` to name both children.
    pair.key = std::move (key);
    return pair;
}
} // namespace kit
