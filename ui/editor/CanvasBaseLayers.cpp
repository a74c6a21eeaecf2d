/*
 * Builds the canvas's background and ruler elements and handles the pointer on them. A press on
 * the background becomes a canvas click, with a paste menu on the secondary button. A press or
 * drag on the ruler is turned into a view x, then into a beat, which goes to the player or to the
 * canvas playhead. The handlers run after the build has returned, so they work on the canvas state
 * by reference, and that state also carries the drag from one event to the next.
 */
#include "ui/editor/CanvasBaseLayers.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/MixPlayerFunctions.h"
#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/CanvasClick.h"
#include "ui/editor/CanvasOverlay.h"
#include "ui/editor/MixRulerStrip.h"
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
    // Whether "Paste" is enabled is read once, when the menu is made. The action keeps a reference
    // to the registry, which must therefore outlive the open menu.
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
        // Runs even when the canvas has no menu host or no actions; in that case just the menu is
        // skipped, and the cursor still moves and the item selection is still emptied.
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
    // The frame is captured by value because the caller's frame may be gone when a press arrives.
    // The click is then measured with the zoom and lanes this element was built with.
    background.onPointer = [&canvas, frame] (const kit::CanvasPointerEvent& event)
    {
        // Moves and releases end here, and so do presses of other buttons further down, without a
        // rebuild.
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

namespace
{
    // The play position from the pointer's x in the view: a playing player seeks there, a
    // paused one starts there next, and a mix the player does not hold moves its stop cursor.
    void placeRulerPosition (CanvasState& canvas, double viewX)
    {
        // The clamp comes before the conversion: at scroll 0 a pointer 30 px left of the view
        // gives -30, which becomes 0 and so beat 0.
        const double beat = canvas.viewport.pixelsToBeats (std::max (0.0, canvas.viewport.scrollPosition() + viewX));
        if (! std::isfinite (beat))
            return;
        if (isCanvasMixLoaded (canvas))
        {
            // A paused player is not sought; the beat reaches it through the editor's hook below,
            // which is called in both cases. The canvas playhead is left alone in this branch.
            if (bridge::MixPlayerFunctions::shared().isPlaying())
                bridge::MixPlayerFunctions::shared().seekToBeat (beat);
            canvas.editor.playheadPlaced (beat);
        }
        else
            canvas.editor.canvasPlayhead.set (beat);
        canvas.rebuild();
    }

    // A press or a move of the ruler drag at content x: places the position and keeps the edge
    // scroller going; each of its steps places the position again under the still pointer.
    void dragRulerPosition (CanvasState& canvas, double contentX)
    {
        // The event's x includes the scroll, so the scroll is taken off to get a value that stays
        // the same while the content moves under a still pointer. Content x 1500 at scroll 1200 is
        // view x 300; after a step to scroll 1220 the same 300 means content x 1520.
        const double viewX = contentX - canvas.viewport.scrollPosition();
        // Must be stored before the scroller is fed, since feeding can run a step at once and its
        // callback reads this value.
        canvas.rulerDragViewX = viewX;
        placeRulerPosition (canvas, viewX);
        canvas.edgeScroller.feed (viewX, rulerDragSpeed,
                                  [&canvas]
                                  {
                                      // Empty once the button is released, so a callback without a
                                      // drag places nothing.
                                      if (canvas.rulerDragViewX)
                                          placeRulerPosition (canvas, *canvas.rulerDragViewX);
                                  });
    }
} // namespace

std::vector<kit::CanvasElement> buildRulerLayer (CanvasState& canvas, const CanvasFrame& frame)
{
    // The strip is a local that ends with this function, so its callbacks capture the canvas state
    // and not the strip or the frame.
    MixRulerStrip strip;
    strip.timeline = MIXWELL_ENGINE (mix_timeline) (canvas.editor.mix());
    strip.pixelsPerBeat = frame.pixelsPerBeat;
    strip.markerBeat = canvas.editor.canvasPlayhead.get();
    strip.firstVisibleBeat = frame.firstVisibleBeat();
    strip.visibleBeats = frame.visibleBeats();
    strip.rect = toQRect (frame.acrossContent (frame.layout.ruler));
    strip.hover = &canvas.rulerHover;
    strip.rebuild = [&canvas] { canvas.rebuild(); };
    strip.onDown = [&canvas] (const kit::CanvasPointerEvent& event) { dragRulerPosition (canvas, event.position.x()); };
    strip.onMove = [&canvas] (const kit::CanvasPointerEvent& event)
    {
        // Moves without the primary button held are plain hovering and must not shift the play
        // position.
        if (event.buttons.testFlag (Qt::LeftButton))
            dragRulerPosition (canvas, event.position.x());
    };
    strip.onUp = [&canvas] (const kit::CanvasPointerEvent&)
    {
        // Ends both halves of the drag: the timer with its callback, and the stored pointer that
        // marks a drag as running.
        canvas.edgeScroller.stop();
        canvas.rulerDragViewX.reset();
    };
    std::vector<kit::CanvasElement> layer;
    layer.push_back (strip.element());
    return layer;
}
} // namespace editor
