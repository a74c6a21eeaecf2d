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
#include <QPainter>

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
            canvas.edgeScroller.stop();
            return false;
        }
        if (event.type != Type::move || ! event.buttons.testFlag (Qt::LeftButton))
            return false;
        canvas.edgeScroller.feed (event.position.x() - canvas.viewport.scrollPosition(), kit::EdgeAutoScroller::defaultSpeed);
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
