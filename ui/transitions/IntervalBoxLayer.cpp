/*
 * Builds the canvas elements of the interval row: a hover area, the interval boxes, shades over
 * resting intervals that a move would cover, and the add button. placeIntervalBoxes makes a fresh
 * list on each call, and the callbacks in it carry out selection, moves, edge drags and adding.
 * The press and the drag in progress live in the state behind transitionStateOf, not in the
 * elements, so they last across a rebuild and are matched by interval handle. Callbacks hold the
 * canvas by reference, so it must outlive them, and share the frame whose scale they were built
 * with.
 */
#include "ui/transitions/IntervalBoxLayer.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/editing/GridStep.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongGridSection.h"
#include "ui/editing/TransactionScope.h"
#include "ui/editor/CanvasClick.h"
#include "ui/editor/ClipGestures.h"
#include "ui/editor/ClipLayer.h"
#include "ui/editor/IntervalRow.h"
#include "ui/editor/ItemContextMenu.h"
#include "ui/editor/ItemDropTarget.h"
#include "ui/editor/MixItemSelection.h"
#include "ui/kit/DragController.h"
#include "ui/kit/Icons.h"
#include "ui/transitions/TransitionCanvasState.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace transitions
{
namespace
{
    constexpr double boxGap = 3.0;
    constexpr double buttonWidth = 48.0;
    constexpr double buttonHeight = 30.0;
    // A press becomes a move once the pointer has travelled this many pixels along either axis;
    // anything less is still a click.
    constexpr double dragSlop = 2.0;

    using editing::EditItem;

    bridge::TimeRange spanOf (bridge::Handle<MixHandle> mix, bridge::Handle<StructureIntervalHandle> interval)
    {
        return bridge::intervalSpanInBeats (mix, interval);
    }

    // Callbacks keep the handle they were built with, and the interval may have left the mix
    // since. They ask this before they use it; the test only compares handles against the present
    // list.
    bool isInMix (bridge::Handle<MixHandle> mix, bridge::Handle<StructureIntervalHandle> interval)
    {
        const auto intervals = bridge::intervalsOf (mix);
        return std::find (intervals.begin(), intervals.end(), interval) != intervals.end();
    }

    bool isSelected (const editing::MixEditorState& editor, const EditItem& item)
    {
        const auto& items = editor.selection();
        return std::find (items.begin(), items.end(), item) != items.end();
    }

    // A click does more than select: it also puts the time cursor at the interval's start. The
    // modifiers are handed on to the selection.
    void tapInterval (editor::CanvasState& canvas, bridge::Handle<StructureIntervalHandle> interval, Qt::KeyboardModifiers modifiers)
    {
        const auto span = spanOf (canvas.editor.mix(), interval);
        editor::takeSelectionFromLists (canvas);
        editor::setTimeCursor (canvas, 0, span.start);
        editor::selectMixItem (canvas.editor, EditItem::ofInterval (interval), modifiers);
    }

    // Answers false, with nothing changed, when there is no drag controller or canvas.move is
    // already taken. The press then stays in its not-moving state, and the next pointer move past
    // the slop tries again.
    bool startIntervalMove (editor::CanvasState& canvas, const editor::CanvasFrame& frame, IntervalPress& press,
                            const kit::CanvasPointerEvent& event)
    {
        if (canvas.drags == nullptr || canvas.move != nullptr)
            return false;
        auto& editor = canvas.editor;
        const auto item = EditItem::ofInterval (press.interval);
        // Dragging an unselected interval selects it alone; dragging a selected one keeps the
        // selection, so that its items move together, and makes this one primary. This must come
        // before the move operation is created, which is given the selection.
        if (! isSelected (editor, item))
            editor.setSelection ({ item });
        else
            editor.setPrimaryItem (item);
        // Brings the songs up to date before songsByLane hands them to the move operation below.
        editor.refreshSongs();
        const auto span = spanOf (editor.mix(), press.interval);
        // An empty startEdge marks a move of the whole interval; the edge callbacks leave such a
        // drag alone.
        transitionStateOf (canvas).intervalDrag = IntervalDrag { press.interval, std::nullopt, span.start, 0.0 };
        // The move is told the beats under the pointer, counted from the press: the interval
        // starts where it was plus the pointer's travel. Intervals keep to their row: lane 0.
        canvas.move = std::make_unique<editing::MoveOperation> (editor, editor.selection(), editor.songsByLane(), 0, item,
                                                                press.pressedAt.x() / frame.pixelsPerBeat);
        canvas.drags->begin (kit::DragData { editor::itemsDragKind, {}, {} });
        // Gives the new drag the pointer's present position at once, without waiting for the next
        // pointer event.
        canvas.drags->moveTo (event.globalPosition.toPoint(), event.modifiers);
        return true;
    }

    // Common ending for a dropped and a cancelled move. An operation that was applied is left in
    // canvas.move; one that was not is discarded here, so the boxes return to their resting places
    // in the rebuild.
    void endIntervalMove (editor::CanvasState& canvas)
    {
        auto& state = transitionStateOf (canvas);
        state.intervalDrag.reset();
        canvas.edgeScroller.stop();
        if (canvas.move != nullptr && ! canvas.move->isApplied())
            canvas.move.reset();
        canvas.snapGuides.clear();
        canvas.rebuild();
    }

    // Runs a press on an interval's body through its stages: the press is recorded, travel past
    // the slop turns it into a move, and the release either drops the move or counts as a click.
    // Each stage after the press first checks that the recorded press is for this interval.
    std::function<bool (const kit::CanvasPointerEvent&)> bodyPrimary (editor::CanvasState& canvas,
                                                                       const std::shared_ptr<const editor::CanvasFrame>& frame,
                                                                       bridge::Handle<StructureIntervalHandle> interval)
    {
        return [&canvas, frame, interval] (const kit::CanvasPointerEvent& event) {
            using Type = kit::CanvasPointerEvent::Type;
            auto& state = transitionStateOf (canvas);
            auto& press = state.intervalPress;
            const auto mix = canvas.editor.mix();
            switch (event.type)
            {
                case Type::press:
                    if (event.button != Qt::LeftButton || ! isInMix (mix, interval))
                        return false;
                    press = IntervalPress { interval, event.position, event.globalPosition, false };
                    return true;
                case Type::move:
                {
                    if (! press || press->interval != interval || ! event.buttons.testFlag (Qt::LeftButton))
                        return false;
                    press->lastGlobal = event.globalPosition;
                    if (! press->moving)
                    {
                        const QPointF travel = event.position - press->pressedAt;
                        // Travel of 1.5 px on both axes is still a click, while 2 px on one axis
                        // alone starts the move.
                        if (std::abs (travel.x()) < dragSlop && std::abs (travel.y()) < dragSlop)
                            return false;
                        press->moving = startIntervalMove (canvas, *frame, *press, event);
                        canvas.rebuild();
                        if (! press->moving)
                            return false;
                    }
                    if (canvas.drags != nullptr)
                        canvas.drags->moveTo (event.globalPosition.toPoint(), event.modifiers);
                    return false;
                }
                case Type::release:
                {
                    if (! press || press->interval != interval)
                        return false;
                    // Copied before the reset, which destroys the press it is read from.
                    const bool moving = press->moving;
                    press.reset();
                    if (moving)
                    {
                        // The drop has to come before endIntervalMove, which discards a move that
                        // has not been applied by then.
                        if (canvas.drags != nullptr)
                            canvas.drags->drop (event.globalPosition.toPoint(), event.modifiers);
                        endIntervalMove (canvas);
                        return false;
                    }
                    // The interval may have left the mix between press and release; a click on it
                    // then selects nothing.
                    if (isInMix (mix, interval))
                        tapInterval (canvas, interval, event.modifiers);
                    canvas.rebuild();
                    return false;
                }
                case Type::cancel:
                    if (! press || press->interval != interval)
                        return false;
                    // The controller is told only when a move had begun; a press still within the
                    // slop started no drag.
                    if (press->moving && canvas.drags != nullptr)
                        canvas.drags->cancel();
                    press.reset();
                    endIntervalMove (canvas);
                    return false;
            }
            return false;
        };
    }

    std::function<bool (const kit::CanvasPointerEvent&)> bodySecondary (editor::CanvasState& canvas,
                                                                         bridge::Handle<StructureIntervalHandle> interval)
    {
        return [&canvas, interval] (const kit::CanvasPointerEvent& event) {
            if (! isInMix (canvas.editor.mix(), interval))
                return false;
            const auto item = EditItem::ofInterval (interval);
            // An interval outside the selection replaces it before the menu opens; one inside
            // leaves it as it is, so a selection of several items survives.
            if (! isSelected (canvas.editor, item))
                canvas.editor.setSelection ({ item });
            editor::openItemContextMenu (canvas, event.globalPosition);
            canvas.rebuild();
            return false;
        };
    }

    // Makes the three callbacks of one edge's drag. The start records where the edge was, updates
    // add up the pointer's travel and snap the total, and the end clears the record. The same code
    // serves both edges, told apart by startEdge.
    kit::EdgeHandlePair::Edge intervalEdge (editor::CanvasState& canvas, const std::shared_ptr<const editor::CanvasFrame>& frame,
                                            bridge::Handle<StructureIntervalHandle> interval, bool startEdge)
    {
        kit::EdgeHandlePair::Edge edge;
        edge.start = [&canvas, interval, startEdge] {
            const auto mix = canvas.editor.mix();
            // With no drag recorded for the interval, the updates that follow find nothing to do.
            if (! isInMix (mix, interval))
                return;
            // One undo step per drag: the span changes join this step, not the one before.
            editing::beginEditTransaction (mix, {});
            const auto span = spanOf (mix, interval);
            transitionStateOf (canvas).intervalDrag = IntervalDrag { interval, startEdge, startEdge ? span.start : span.end, 0.0 };
            canvas.rebuild();
        };
        edge.update = [&canvas, frame, interval] (double deltaX, Qt::KeyboardModifiers) {
            auto& drag = transitionStateOf (canvas).intervalDrag;
            // startEdge is an optional bool: testing it bare asks whether an edge is being dragged
            // at all, and a held false means the end edge.
            if (! drag || drag->interval != interval || ! drag->startEdge)
                return;
            const auto mix = canvas.editor.mix();
            // An interval that leaves the mix in mid-drag ends the drag here, before its handle
            // reaches the engine again.
            if (! isInMix (mix, interval))
            {
                drag.reset();
                canvas.rebuild();
                return;
            }
            // The unsnapped travel is summed and the snap is taken anew from base + sum. Four
            // updates of 0.2 beats from a base of 16 thus ask for the snap of 16.8; snapping the
            // small steps one at a time could lose them.
            drag->sum += deltaX / frame->pixelsPerBeat;
            const double step = editing::gridStepForZoom (frame->visibleBeats()).minorStep;
            const auto sections = editing::gridSectionsOf (frame->songs);
            const double snapped = editing::snapToSongGrid (sections, drag->base + drag->sum, step);
            // The engine keeps a start moved past the end as an empty span, which leaves a box of
            // no width out of reach: each edge stays a grid step away from the other.
            const auto span = spanOf (mix, interval);
            // With a span of 8 to 16 and a step of 1, the start goes no further than 15 and the
            // end no further back than 9.
            if (*drag->startEdge)
                MIXWELL_ENGINE (mix_changeIntervalSpanStart) (mix, interval, std::min (snapped, span.end - step));
            else
                MIXWELL_ENGINE (mix_changeIntervalSpanEnd) (mix, interval, std::max (snapped, span.start + step));
            canvas.rebuild();
        };
        edge.end = [&canvas] {
            transitionStateOf (canvas).intervalDrag.reset();
            canvas.snapGuides.clear();
            canvas.rebuild();
        };
        return edge;
    }

    // Follows the pointer along the whole row and keeps the beat under it in canvas.hoveredBeat,
    // from which placeIntervalBoxes decides on the add button.
    kit::CanvasElement hoverArea (editor::CanvasState& canvas, const editor::CanvasFrame& frame)
    {
        kit::CanvasElement area;
        area.key = intervalHoverKey;
        area.rect = editor::toQRect (frame.shifted (frame.layout.intervalsRow));
        area.hit = kit::HitKind::translucent;
        area.takesHover = true;
        const double ppb = frame.pixelsPerBeat;
        area.onPointer = [&canvas, ppb] (const kit::CanvasPointerEvent& event) {
            // Moves with a button held belong to a drag and are left out. The negated comparison
            // also turns away a scale that is not a number, ahead of the division.
            if (event.type != kit::CanvasPointerEvent::Type::move || event.buttons != Qt::NoButton || ! (ppb > 0.0))
                return false;
            const double beat = event.position.x() / ppb;
            // Rebuilds only when the beat has changed, as a rebuild on each event would repeat
            // work for the same result.
            if (canvas.hoveredBeat != beat)
            {
                canvas.hoveredBeat = beat;
                canvas.rebuild();
            }
            return false;
        };
        area.onHover = [&canvas] (bool on) {
            // When the pointer leaves the row the beat is forgotten, and the rebuild then places
            // no add button.
            if (! on && canvas.hoveredBeat)
            {
                canvas.hoveredBeat.reset();
                canvas.rebuild();
            }
        };
        return area;
    }

    // The beat is captured when the button is built, and the new interval starts there, at the
    // button's left edge, wherever on the button the click lands.
    kit::CanvasElement addButton (editor::CanvasState& canvas, const std::shared_ptr<const editor::CanvasFrame>& frame, double beat,
                                  double x, double top)
    {
        kit::CanvasElement button;
        button.key = addIntervalButtonKey;
        button.rect = QRectF (x, top, buttonWidth, buttonHeight);
        // See-through, so that the row's area under it keeps following the pointer.
        button.hit = kit::HitKind::translucent;
        button.cursor = Qt::PointingHandCursor;
        button.toolTip = QStringLiteral ("Add interval");
        button.paint = [] (QPainter& painter, const kit::CanvasElement& self) {
            painter.save();
            painter.setRenderHint (QPainter::Antialiasing);
            painter.setPen (Qt::NoPen);
            painter.setBrush (QColor (0x36, 0x3E, 0x43, 204));
            painter.drawRoundedRect (self.rect.adjusted (1.0, 1.0, -1.0, -1.0), 4.0, 4.0);
            const QRectF icon (self.rect.center().x() - 8.0, self.rect.center().y() - 8.0, 16.0, 16.0);
            kit::Icons::paint (painter, icon, QStringLiteral ("assets/icons/add_interval.png"), QColor (0xCA, 0xD4, 0xD7));
            painter.restore();
        };
        button.onPointer = [&canvas, frame, beat] (const kit::CanvasPointerEvent& event) {
            // Acts on the press, not the release.
            if (event.type != kit::CanvasPointerEvent::Type::press || event.button != Qt::LeftButton)
                return false;
            addIntervalAtHover (canvas, *frame, beat);
            canvas.rebuild();
            return true;
        };
        return button;
    }

    // Takes its range in beats and its top and height in pixels: from 4 to 6 at 20 pixels per beat
    // gives a shade at x = 80, 40 wide. The caller makes sure that the range is not empty.
    kit::CanvasElement coveredShade (bridge::Handle<StructureIntervalHandle> interval, double from, double to, double top, double height,
                                     double ppb)
    {
        kit::CanvasElement shade;
        shade.key = intervalBoxKey (interval) + ".covered";
        shade.rect = QRectF (from * ppb, top, (to - from) * ppb, height);
        shade.paint = [] (QPainter& painter, const kit::CanvasElement& self) { painter.fillRect (self.rect, QColor (0, 0, 0, 64)); };
        return shade;
    }
} // namespace

// Built from the handle's address, so an interval has the same key in each rebuild and two living
// intervals never share one. It means nothing beyond the interval's lifetime and must not be
// stored.
std::string intervalBoxKey (bridge::Handle<StructureIntervalHandle> interval)
{
    return "IntervalBox_" + std::to_string (reinterpret_cast<std::uintptr_t> (interval.get()));
}

// The order of the list matters: the hover area comes first, then the resting boxes with their
// shades, then the moving boxes, and the add button last, so that it lies over the area.
std::vector<kit::CanvasElement> placeIntervalBoxes (editor::CanvasState& canvas, const editor::CanvasFrame& given)
{
    // The callbacks run after this call has returned, so they share a copy of the frame instead of
    // referring to the caller's.
    const auto frame = std::make_shared<const editor::CanvasFrame> (given);
    const auto& row = frame->layout.intervalsRow;
    const double top = row.top;
    const double height = row.height();
    const double ppb = frame->pixelsPerBeat;
    const auto mix = canvas.editor.mix();
    const auto* move = canvas.move.get();
    // While a drag is on, boxes out of view are placed as well, so the element being dragged does
    // not drop out of the list when it leaves the screen.
    const bool dragging = transitionStateOf (canvas).intervalDrag.has_value();

    // What the moving intervals take after the move: the resting intervals under it are shaded.
    std::optional<std::pair<double, double>> covered;
    // A snapshot span of 8 to 16 with a delta of 4 beats covers 12 to 20. Without an interval in
    // the move there is no span and nothing is shaded.
    if (move != nullptr)
        if (const auto& span = move->snapshot().intervalSpan)
            covered = std::pair { span->start + move->beatDelta(), span->end + move->beatDelta() };

    std::vector<kit::CanvasElement> atRest, moving;
    atRest.push_back (hoverArea (canvas, *frame));
    std::vector<std::pair<double, double>> placed;
    for (const bridge::Handle<StructureIntervalHandle> interval : bridge::intervalsOf (mix))
    {
        if (! interval)
            continue;
        const auto item = EditItem::ofInterval (interval);
        const bool isMoving = move != nullptr && move->isPartOfMove (item);
        const auto span = spanOf (mix, interval);
        // A span that is not finite would give the box a meaningless position and width, so the
        // interval is passed over.
        if (! std::isfinite (span.start) || ! std::isfinite (span.end))
            continue;
        // The delta shifts only the drawing; the interval's span in the mix is not written here.
        const double x = editor::beatToX (*frame, span.start + (isMoving ? move->beatDelta() : 0.0));
        const double width = std::max (0.0, span.length()) * ppb;
        if (! dragging && ! editor::isOnScreen (*frame, x, width, 100.0))
            continue;

        const auto seconds = MIXWELL_ENGINE (mix_intervalSpanInSecs) (mix, interval);
        editor::IntervalRow view;
        view.interval = interval;
        // The length is checked first because llround has no defined result for an infinite or
        // undefined number. Such a length, like a negative one, shows as 0 seconds.
        view.durationSeconds = std::isfinite (seconds.length) ? static_cast<std::int64_t> (std::llround (std::max (0.0, seconds.length))) : 0;
        view.state = editor::selectionStateOf (canvas.editor, item);
        view.onPrimary = bodyPrimary (canvas, frame, interval);
        view.onSecondary = bodySecondary (canvas, interval);
        view.startEdge = intervalEdge (canvas, frame, interval, true);
        view.endEdge = intervalEdge (canvas, frame, interval, false);
        auto& list = isMoving ? moving : atRest;
        // The box is drawn 3 px narrower than its span, to part it from the next one, while placed
        // keeps the full width, so the add button treats that gap as taken.
        list.push_back (view.element (canvas, intervalBoxKey (interval), QRectF (x, top, std::max (0.0, width - boxGap), height)));
        placed.emplace_back (x, width);

        if (covered && ! isMoving)
        {
            // Shades only the overlap: a resting interval from 10 to 14 under a move covering 12
            // to 20 is shaded from 12 to 14. Spans that merely touch give to equal to from, and no
            // shade.
            const double from = std::max (span.start, covered->first);
            const double to = std::min (span.end, covered->second);
            if (to > from)
                atRest.push_back (coveredShade (interval, from, to, top, height, ppb));
        }
    }
    // Appended after the resting boxes and shades, so that the moving ones lie above what they
    // cover.
    for (auto& element : moving)
        atRest.push_back (std::move (element));

    if (canvas.hoveredBeat && editor::isCanvasFocused (canvas))
    {
        const double beat = *canvas.hoveredBeat;
        const double h = editor::beatToX (*frame, beat);
        // The button needs its full 48 px free: a box that starts 30 px to the right of the
        // hovered beat already rules it out, as does one the beat lies in.
        const bool underABox = std::any_of (placed.begin(), placed.end(), [h] (const auto& box) {
            return box.first < h + buttonWidth && h < box.first + box.second;
        });
        if (! underABox && std::isfinite (h))
            atRest.push_back (addButton (canvas, frame, beat, h, top));
    }
    return atRest;
}

// Adds an interval at the hovered beat, one major grid step long or as long as the room before the
// next interval allows.
void addIntervalAtHover (editor::CanvasState& canvas, const editor::CanvasFrame& frame, double hoveredBeat)
{
    const auto mix = canvas.editor.mix();
    const double step = editing::gridStepForZoom (frame.visibleBeats()).majorStep;
    double length = step;
    for (const bridge::Handle<StructureIntervalHandle> interval : bridge::intervalsOf (mix))
    {
        if (! interval)
            continue;
        // The search ends at the first interval in the list that starts at or after the beat, so
        // it counts on the list being in order of start.
        if (const double start = spanOf (mix, interval).start; start >= hoveredBeat)
        {
            // With a step of 16, a beat of 40 and the next interval at 48, the length becomes 8.
            length = std::min (step, start - hoveredBeat);
            break;
        }
    }
    // An interval starting exactly at the beat leaves a length of 0. Returning before the
    // transaction is opened means that no empty undo step is begun.
    if (! (length > 0.0) || ! std::isfinite (hoveredBeat))
        return;
    // Opened before the interval is added, so that the addition falls into an undo step of its own
    // under this name.
    editing::beginEditTransaction (mix, QString::fromUtf8 (addedIntervalUndoName));
    MIXWELL_ENGINE (mix_addNewInterval) (mix, MIXWELL_ENGINE (timeSpan_create) (hoveredBeat, length), newIntervalName, 0);
}
} // namespace transitions
