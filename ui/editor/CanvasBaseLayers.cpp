#include "ui/editor/CanvasBaseLayers.h"

#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/CanvasClick.h"
#include "ui/editor/CanvasOverlay.h"
#include "ui/kit/ContextMenu.h"
#include "ui/kit/EdgeAutoScroller.h"
#include "ui/kit/MenuEntry.h"

#include <QColor>
#include <QObject>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace editor
{
namespace
{
    std::vector<kit::MenuEntry> backgroundMenu (const editing::EditorActionRegistry& actions)
    {
        kit::MenuEntry paste;
        paste.label = QStringLiteral ("Paste");
        paste.leadingIcon = QStringLiteral ("assets/icons/paste.png");
        paste.enabled = actions.isAvailable (editing::EditorIntent::paste);
        paste.action = [&actions] { actions.invoke (editing::EditorIntent::paste); };
        return { paste };
    }

    /** Scrolls the canvas while a ruler drag holds the pointer near an edge of the view: the
        100 × 100 px square around the pointer, in the list scroller's 50 px edge bands, steps
        of at most 20 px at its speed. One per canvas widget, so it outlives the rebuilds that
        a drag causes; it touches only the viewport, which outlives the canvas. */
    class RulerAutoScroll : public QObject
    {
    public:
        static RulerAutoScroll* of (CanvasState& canvas)
        {
            if (canvas.widget == nullptr)
                return nullptr;
            const auto name = QStringLiteral ("ruler.autoScroll");
            if (auto* existing = canvas.widget->findChild<RulerAutoScroll*> (name, Qt::FindDirectChildrenOnly))
                return existing;
            auto* created = new RulerAutoScroll (canvas.viewport, canvas.widget);
            created->setObjectName (name);
            return created;
        }

        /** The drag moved to `viewX` (pixels from the view's left edge). */
        void feed (double viewX)
        {
            pointerX = viewX;
            if (! timer.isActive())
            {
                timer.start();
                step();
            }
        }

        void stop() { timer.stop(); }
        bool isScrolling() const { return timer.isActive(); }

    private:
        static constexpr double squareHalf = 50.0;

        RulerAutoScroll (editing::TimelineViewport& viewport, QObject* parent) : QObject (parent), viewport (viewport)
        {
            timer.setInterval (static_cast<int> (std::lround (1000.0 / kit::EdgeAutoScroller::defaultSpeed)));
            QObject::connect (&timer, &QTimer::timeout, this, [this] { step(); });
        }

        void step()
        {
            const double scroll = viewport.scrollPosition();
            const double x = scroll + pointerX;
            kit::EdgeAutoScroller::Geometry geometry;
            geometry.viewportStart = scroll;
            geometry.viewportEnd = scroll + viewport.width();
            geometry.targetStart = x - squareHalf;
            geometry.targetEnd = x + squareHalf;
            geometry.position = scroll;
            geometry.maxExtent = std::max (0.0, viewport.largestScrollPosition());
            const auto next = std::isfinite (x) ? kit::EdgeAutoScroller::nextPosition (kit::EdgeAutoScroller::Direction::right, geometry)
                                                : std::nullopt;
            if (next)
                viewport.scrollTo (*next);
            else
                timer.stop();
        }

        editing::TimelineViewport& viewport;
        QTimer timer;
        double pointerX = 0.0;
    };

    void openBackgroundMenu (CanvasState& canvas, const CanvasFrame& frame, const kit::CanvasPointerEvent& event)
    {
        canvasClick (canvas, frame, event.position, event.modifiers);
        if (canvas.menus != nullptr && canvas.actions != nullptr)
            kit::showContextMenu (*canvas.menus, backgroundMenu (*canvas.actions), event.globalPosition.toPoint());
        canvas.editor.clearSelection();
    }
} // namespace

std::vector<kit::CanvasElement> buildBackgroundLayer (CanvasState& canvas, const CanvasFrame& frame)
{
    kit::CanvasElement background;
    background.key = "background.fill";
    background.rect = toQRect (frame.acrossContent (frame.layout.full));
    background.hit = kit::HitKind::opaque;
    background.paint = [] (QPainter& painter, const kit::CanvasElement& self) { painter.fillRect (self.rect, QColor (0x0C, 0x0D, 0x0E)); };
    background.onPointer = [&canvas, frame] (const kit::CanvasPointerEvent& event)
    {
        if (event.type != kit::CanvasPointerEvent::Type::press)
            return false;
        if (event.button == Qt::LeftButton)
            canvasClick (canvas, frame, event.position, event.modifiers);
        else if (event.button == Qt::RightButton)
            openBackgroundMenu (canvas, frame, event);
        else
            return false;
        canvas.rebuild();
        return false;
    };
    std::vector<kit::CanvasElement> layer;
    layer.push_back (std::move (background));
    return layer;
}

std::vector<kit::CanvasElement> buildRulerLayer (CanvasState& canvas, const CanvasFrame& frame)
{
    kit::CanvasElement ruler;
    ruler.key = "ruler.drag";
    ruler.rect = toQRect (frame.acrossContent (frame.layout.ruler));
    ruler.hit = kit::HitKind::opaque;
    const double pixelsPerBeat = frame.pixelsPerBeat;
    ruler.onPointer = [&canvas, pixelsPerBeat] (const kit::CanvasPointerEvent& event)
    {
        using Type = kit::CanvasPointerEvent::Type;
        if (event.type == Type::press)
            return event.button == Qt::LeftButton;
        if (event.type == Type::release || event.type == Type::cancel)
        {
            if (auto* autoScroll = RulerAutoScroll::of (canvas))
                autoScroll->stop();
            return false;
        }
        if (event.type != Type::move || ! event.buttons.testFlag (Qt::LeftButton))
            return false;
        if (auto* autoScroll = RulerAutoScroll::of (canvas))
            autoScroll->feed (event.position.x() - canvas.viewport.scrollPosition());
        const double beat = event.position.x() / pixelsPerBeat;
        if (! std::isfinite (beat))
            return false;
        const double placed = std::max (0.0, beat);
        if (isCanvasMixLoaded (canvas))
            canvas.editor.playheadPlaced (placed);
        else
            canvas.editor.canvasPlayhead.set (placed);
        canvas.rebuild();
        return false;
    };
    std::vector<kit::CanvasElement> layer;
    layer.push_back (std::move (ruler));
    return layer;
}
} // namespace editor
