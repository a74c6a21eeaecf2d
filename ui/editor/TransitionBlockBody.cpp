/*
 * Turns a transition's description into one canvas element: an opaque box that paints itself,
 * passes pointer events to two callbacks and carries its content and edge handles as children. The
 * element's callbacks hold copies of what they need, so they do not depend on the describing
 * object once it is built. The width of the rectangle decides which children get content or
 * handles.
 */
#include "ui/editor/TransitionBlockBody.h"

#include "ui/editor/CanvasState.h"
#include "ui/kit/paint/PaintRoutines.h"

#include <QPainter>
#include <QPen>

namespace editor
{
kit::CanvasElement TransitionBlockBody::element (CanvasState& canvas, const std::string& key, QRectF rect, double pixelsPerBeat) const
{
    // Has to run on each build: a transition that is not watched during a build loses its
    // subscription when that build ends.
    canvas.transitionWatchers.watch (transition);
    const double w = rect.width();

    kit::CanvasElement body;
    body.key = key;
    body.rect = rect;
    body.hit = kit::HitKind::opaque;
    const auto style = kit::SelectionStyle::of (state);
    body.paint = [style, state = state, hovered = hovered] (QPainter& painter, const kit::CanvasElement& self) {
        // A rectangle from 0 to 100 paints from 1 to 98; one 3 px wide or less paints nothing,
        // though it still takes the pointer.
        const QRectF box = self.rect.adjusted (1.0, 0.0, -2.0, 0.0);
        if (box.width() <= 0.0)
            return;
        painter.save();
        painter.setRenderHint (QPainter::Antialiasing);
        painter.setPen (QPen (kit::paint::withOpacity (Qt::white, 0.08), 1.0));
        painter.setBrush (QColor (0x36, 0x3E, 0x43));
        // A pen is centred on its path, so half a pixel of inset keeps the 1 px line inside the
        // box.
        painter.drawRoundedRect (box.adjusted (0.5, 0.5, -0.5, -0.5), 4.0, 4.0);
        QColor frame = Qt::transparent;
        double width = 0.0;
        if (state != kit::ItemSelectionState::none)
        {
            frame = style.frameColour;
            width = style.frameWidth;
        }
        else if (hovered)
        {
            frame = kit::paint::withOpacity (Qt::white, 0.5);
            width = 1.0;
        }
        if (width > 0.0)
        {
            painter.setPen (QPen (frame, width));
            painter.setBrush (Qt::NoBrush);
            painter.drawRoundedRect (box.adjusted (width / 2.0, width / 2.0, -width / 2.0, -width / 2.0), 4.0, 4.0);
        }
        painter.restore();
    };
    body.onPointer = [primary = onPrimary, secondary = onSecondary] (const kit::CanvasPointerEvent& event) {
        // Only the press of the right button goes to the secondary callback; its moves and
        // releases reach the primary one like the rest.
        if (event.type == kit::CanvasPointerEvent::Type::press && event.button == Qt::RightButton)
            return secondary ? secondary (event) : false;
        return primary ? primary (event) : false;
    };

    if (showsContent (w) && titleSpan)
    {
        const bool selected = state != kit::ItemSelectionState::none;
        // A missing title view also falls through to the compact mark, even when zoomed in or
        // selected.
        if ((pixelsPerBeat > 2.0 || selected) && titleView)
        {
            // A span from 100 to 200 gives a title from 107 to 183; spans under 24 px give width
            // 0, never a negative one.
            const QRectF title (titleSpan->start + 7.0, rect.top(), std::max (0.0, titleSpan->end - titleSpan->start - 24.0), rect.height());
            for (auto& child : titleView (transition, title))
                body.children.push_back (std::move (child));
        }
        else if (compactMark)
            for (auto& child : compactMark (transition, rect))
                body.children.push_back (std::move (child));
    }

    kit::EdgeHandlePair handles;
    handles.startEdge = startEdge;
    handles.endEdge = endEdge;
    handles.shown = showsHandles (w);
    body.children.push_back (handles.element (key + ".edges", rect, canvas.edgeTrack));
    return body;
}
} // namespace editor
