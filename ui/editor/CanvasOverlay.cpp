/*
 * Builds the canvas elements for the playhead and for the cursor or selected range, afresh from
 * the editor state at each call. Beats become x positions by multiplying with the frame's pixels
 * per beat, and vertical places come from the frame's layout. Most of the elements only paint and
 * let hits through; the range box also carries click handlers, which act on the shared canvas
 * state after the build has ended.
 */
#include "ui/editor/CanvasOverlay.h"

#include "ui/bridge/MixItemSequence.h"
#include "ui/bridge/MixPlayerFunctions.h"
#include "ui/bridge/MixProjectFunctions.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editor/CanvasClick.h"
#include "ui/editor/EditorCommandMenu.h"
#include "ui/editor/IntervalAtCursor.h"
#include "ui/kit/MenuHost.h"
#include "ui/kit/paint/LaneCursor.h"
#include "ui/kit/paint/MarkerPainters.h"
#include "ui/kit/paint/PlayheadPainter.h"
#include "ui/kit/paint/RangeSelectionBox.h"

#include <QColor>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace editor
{
namespace
{
    const QColor cursorColour { 0xEF, 0xFF, 0xAE };
    // The cursor line leaves this much of the canvas free at its top and at its bottom.
    constexpr double cursorLineInset = 22.0;
    // The playhead leaves this much free at the top and at the bottom.
    constexpr double playheadInset = 8.0;

    // Wraps a painter that knows only a rect into an element. The painter receives the element's
    // rect at paint time, so whatever it draws should stay within the rect given here.
    kit::CanvasElement paintedOnly (std::string key, QRectF rect, std::function<void (QPainter&, const QRectF&)> painter)
    {
        kit::CanvasElement element;
        element.key = std::move (key);
        element.rect = rect;
        element.hit = kit::HitKind::passThrough;
        element.paint = [painter = std::move (painter)] (QPainter& p, const kit::CanvasElement& self) { painter (p, self.rect); };
        return element;
    }

    kit::CanvasElement intervalMarker (const CanvasFrame& frame, double x)
    {
        // 3 px wide, so it shows on both sides of the cursor line drawn over it.
        const auto& row = frame.layout.intervalsRow;
        // The cursor line fills x to x + 1, so a marker from x - 1 to x + 2 leaves one pixel on
        // each side.
        return paintedOnly ("cursor.intervalMarker", QRectF (x - 1.0, row.top, 3.0, row.height()),
                            [] (QPainter& painter, const QRectF& rect) {
                                painter.fillRect (rect, QColor (cursorColour.red(), cursorColour.green(), cursorColour.blue(), 128));
                            });
    }

    kit::CanvasElement cursorLine (const CanvasFrame& frame, double x)
    {
        // Wide enough for the triangles, so the element's rect covers all it paints.
        const double height = std::max (0.0, frame.height() - 2.0 * cursorLineInset);
        // The rect runs from x - 3 to x + 4, which centres it on x + 0.5, the middle of the line
        // and the point the triangles are given. The height stops at 0 for canvases under 44 px.
        return paintedOnly ("cursor.line", QRectF (x - 3.0, cursorLineInset, 7.0, height),
                            [x] (QPainter& painter, const QRectF& rect) {
                                painter.fillRect (QRectF (x, rect.top(), 1.0, rect.height()), cursorColour);
                                kit::paintPlayheadMarks (painter, rect, x + 0.5, true, true, cursorColour);
                            });
    }

    kit::CanvasElement rangeBox (CanvasState& canvas, const CanvasFrame& frame, QRectF rect)
    {
        // The click handler runs after the build, so it holds its own copy of the frame; the
        // canvas is held by reference and must outlive the element.
        auto primary = [&canvas, frame] (const kit::CanvasPointerEvent& event)
        {
            canvasClick (canvas, frame, event.position, event.modifiers);
            canvas.rebuild();
        };
        auto secondary = [&canvas] (const kit::CanvasPointerEvent& event)
        {
            // Both pointers are optional in the canvas state, and without either one a secondary
            // click does nothing.
            if (canvas.menus != nullptr && canvas.actions != nullptr)
                showEditorCommandMenu (*canvas.menus, *canvas.actions, event.globalPosition.toPoint());
        };
        return kit::rangeSelectionBox ("cursor.box", rect, std::move (primary), std::move (secondary));
    }
} // namespace

bool isCanvasMixLoaded (const CanvasState& canvas)
{
    const auto project = bridge::loadedPlayerProject();
    if (! project)
        return false;
    const auto mix = bridge::loadedMixOf (*project);
    // Comparing the handles matters because the player may hold another mix than the one edited
    // here; no loaded mix also gives false.
    return mix && *mix == canvas.editor.mix();
}

std::vector<kit::CanvasElement> buildPlayheadLine (CanvasState& canvas, const CanvasFrame& frame)
{
    const double beat = canvas.editor.canvasPlayhead.get();
    // A playhead above beat 0 settles this without asking the engine. At beat 0 the line shows
    // only while this canvas's mix is playing, so a stopped player leaves no line at the left
    // edge.
    const bool shown = beat > 0.0 || (bridge::MixPlayerFunctions::shared().isPlaying() && isCanvasMixLoaded (canvas));
    const double x = beat * frame.pixelsPerBeat;
    if (! shown || ! std::isfinite (x))
        return {};
    const double height = std::max (0.0, frame.height() - 2.0 * playheadInset);
    std::vector<kit::CanvasElement> layer;
    layer.push_back (paintedOnly ("playhead.line", QRectF (x, playheadInset, 1.0, height), kit::playheadPainter()));
    return layer;
}

std::vector<kit::CanvasElement> buildCursorOverlay (CanvasState& canvas, const CanvasFrame& frame)
{
    const auto& selection = canvas.editor.rangeSelection();
    if (! selection)
        return {};
    std::vector<kit::CanvasElement> layer;
    const double x = selection->range.start * frame.pixelsPerBeat;
    // Leaving here also skips the cursor line, since every element below is placed from x.
    if (! std::isfinite (x))
        return layer;

    if (isCanvasFocused (canvas))
    {
        if (intervalAtCursor (canvas.editor.mix(), *selection))
            layer.push_back (intervalMarker (frame, x));

        const auto& rows = frame.layout.laneRows;
        const auto lane = selection->lane;
        // The selection's lane may not exist in this layout, so it is checked before indexing; the
        // cursor line is still drawn then.
        if (lane >= 0 && lane < static_cast<std::int64_t> (rows.size()))
        {
            const double top = rows[static_cast<std::size_t> (lane)].top;
            // This is shorter than an expanded lane's row: a 117 px row gives 89 px, measured from
            // the row's top.
            const double height = laneHeight (frame.layout, lane);
            const double length = selection->range.end - selection->range.start;
            // An empty range has equal ends, so the exact comparison with 0 is enough to tell a
            // cursor from a box.
            if (length == 0.0)
            {
                const bool overClip = bridge::hasClipAt ({ canvas.editor.mix(), lane, selection->range }, false);
                // The rect has no width and only marks the position and height for the lane
                // cursor's painter.
                layer.push_back (paintedOnly ("cursor.laneCursor", QRectF (x, top, 0.0, height), kit::laneCursor (overClip)));
            }
            else if (std::isfinite (length * frame.pixelsPerBeat))
            {
                // A range from beat 8 to 12 at 20 px per beat starts at x 160 and is 80 px wide.
                layer.push_back (rangeBox (canvas, frame, QRectF (x, top, length * frame.pixelsPerBeat, height)));
            }
        }
    }

    // Added last so that it lies over the marker and the lane's box or cursor, and outside the
    // focus test so that it stays when the focus goes elsewhere.
    layer.push_back (cursorLine (frame, x));
    return layer;
}
} // namespace editor
