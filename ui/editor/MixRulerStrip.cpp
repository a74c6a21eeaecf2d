/*
 * Builds the canvas element for the ruler, with a time badge at the hovered position, and passes
 * pointer events on to callbacks. The hover position lives outside the strip, behind `hover`: the
 * handlers change it and call `rebuild`, and the next element() reads it to choose the cursor and
 * the badge. The handlers capture copies, so they do not need this object afterwards, but the
 * hover storage must outlive them.
 */
#include "ui/editor/MixRulerStrip.h"

#include "ui/bridge/Bound.h"
#include "ui/editor/MixTimeRuler.h"
#include "ui/kit/marks/TimeBadge.h"

#include <QPainter>

#include <cmath>

namespace editor
{
// No hover position counts as not away. The edges belong to the marker: at 160 px with a reach of
// 4, x from 156 to 164 is near.
bool MixRulerStrip::awayFromMarker() const
{
    if (hover == nullptr || ! hover->has_value())
        return false;
    const double marker = markerBeat * pixelsPerBeat;
    const double x = (*hover)->x();
    return x < marker - markerReach || x > marker + markerReach;
}

kit::CanvasElement MixRulerStrip::element() const
{
    kit::CanvasElement strip;
    strip.key = "ruler.drag";
    strip.rect = rect;
    strip.hit = kit::HitKind::opaque;
    strip.takesHover = true;
    const bool away = awayFromMarker();
    strip.cursor = away ? Qt::ArrowCursor : Qt::SizeHorCursor;

    MixTimeRuler ruler { timeline, pixelsPerBeat, visibleLeft(), visibleRight() };
    // The ticks are worked out once per element and reused by each paint.
    strip.paint = [ruler, ticks = ruler.ticks()] (QPainter& painter, const kit::CanvasElement& self) {
        ruler.paint (painter, QRectF (ruler.visibleLeft, self.rect.top(), ruler.visibleRight - ruler.visibleLeft, self.rect.height()), ticks);
    };

    if (away)
    {
        // `away` is true only when a hover position exists, so no further test is needed.
        const double x = (*hover)->x();
        const double beat = x / pixelsPerBeat;
        const double seconds = MIXWELL_ENGINE (mixTimeline_elapsedSecsByBeat) (timeline, beat);
        strip.children.push_back (kit::TimeBadge { seconds }.element ("ruler.hoverTime", QPointF (x, rect.top())));
    }

    auto* kept = hover;
    // Telling whether there was a position lets callers skip a needless rebuild.
    const auto clear = [kept] {
        const bool had = kept != nullptr && kept->has_value();
        if (kept != nullptr)
            kept->reset();
        return had;
    };
    strip.onPointer = [kept, clear, down = onDown, move = onMove, up = onUp, again = rebuild] (const kit::CanvasPointerEvent& event) {
        using Type = kit::CanvasPointerEvent::Type;
        switch (event.type)
        {
            case Type::press:
                // The badge goes before the press is passed on. Any button reaches `down`, but
                // only the left one returns true.
                if (clear() && again)
                    again();
                if (down)
                    down (event);
                return event.button == Qt::LeftButton;
            case Type::move:
                if (event.buttons == Qt::NoButton)
                {
                    // A repeated move at the same point causes no rebuild.
                    if (kept != nullptr && *kept != event.position)
                    {
                        *kept = event.position;
                        if (again)
                            again();
                    }
                    return false;
                }
                if (clear() && again)
                    again();
                if (move)
                    move (event);
                return false;
            // A cancel also ends in `up`, so a drag begun by `down` is closed either way.
            case Type::release:
            case Type::cancel:
                if (up)
                    up (event);
                return false;
        }
        return false;
    };
    strip.onHover = [clear, again = rebuild] (bool hovered) {
        if (! hovered && clear() && again)
            again();
    };
    return strip;
}
} // namespace editor
