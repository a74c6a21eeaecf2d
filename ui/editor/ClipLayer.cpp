/*
 * Builds the canvas elements for the clips of the mix and connects their pointer events to the
 * gesture handlers. Each rebuild places the clips in view, makes a view for each, and gives it a
 * handle for taps and moves, two resize edges and the content gestures. The closures outlive the
 * build, so they share ownership of one copy of the frame and refer to the canvas state, which has
 * to outlive them. Gestures in progress live in that state rather than in the elements, because
 * handlers ask for a rebuild that replaces the elements.
 */
#include "ui/editor/ClipLayer.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/editing/FreePositioning.h"
#include "ui/editing/GridStep.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/MoveOperation.h"
#include "ui/editor/ClipContentView.h"
#include "ui/editor/ClipGestures.h"
#include "ui/editor/ClipResizeSession.h"
#include "ui/editor/MixItemSelection.h"
#include "ui/kit/DragController.h"
#include "ui/kit/HoverBuilder.h"
#include "ui/kit/RectHoverBuilder.h"
#include "ui/kit/marks/EmptyMixHint.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace editor
{
namespace
{
    // Sizes are in pixels. Only a clip wider than wideClip gives up handleInset at both ends of
    // its handle.
    constexpr double headerHeight = 30.0;
    constexpr double handleInset = 10.0;
    constexpr double wideClip = 48.0;
    constexpr double dragSlop = 2.0;

    // Closures keep clip handles from the time of the build, so handlers ask this before they work
    // on a clip that may have left the mix since.
    bool isInMix (const CanvasState& canvas, bridge::Handle<MixClipHandle> clip)
    {
        return MIXWELL_ENGINE (mix_containsClip) (canvas.editor.mix(), clip);
    }

    // A frame without a positive width counts as endlessly wide, so no clip is dropped for lying
    // beyond its right edge.
    double visibleWidthOf (const CanvasFrame& frame)
    {
        return frame.visibleWidth() > 0.0 ? frame.visibleWidth() : std::numeric_limits<double>::infinity();
    }

    // Ends a move whose drag did not land (dropped elsewhere, cancelled, its element gone).
    void endHandleDrag (CanvasState& canvas)
    {
        // Stopped first, as its callback would go on moving the drag.
        canvas.edgeScroller.stop();
        // A move that was applied is not discarded here; only one that did not land is dropped,
        // along with its snap guides.
        if (canvas.move != nullptr && ! canvas.move->isApplied())
        {
            canvas.move.reset();
            canvas.snapGuides.clear();
        }
        canvas.handlePress.reset();
        canvas.rebuild();
    }

    // The pointer moved while the handle holds it: past the slop the selection starts moving;
    // a move follows the pointer and scrolls the canvas near its edges.
    void moveHandle (CanvasState& canvas, const std::shared_ptr<const CanvasFrame>& frame, const editing::Song& group,
                     bridge::Handle<MixClipHandle> clip, const kit::CanvasPointerEvent& event)
    {
        // The caller has checked that the press exists and belongs to this clip. The last global
        // position is kept for the edge scroller's callback, which has no event of its own.
        auto& press = *canvas.handlePress;
        press.lastGlobal = event.globalPosition;
        if (! press.moving)
        {
            const QPointF travel = event.position - press.pressedAt;
            // Both axes must stay below the slop to hold the move back: a travel of 1.5 by 1.5
            // waits, 0 by 2 starts.
            if (std::abs (travel.x()) < dragSlop && std::abs (travel.y()) < dragSlop)
                return;
            // The move starts from the point of the press, not from where the slop was passed, so
            // those first pixels are not lost. If it is refused, moving stays false and the next
            // pointer move tries again.
            press.moving = startClipMove (canvas, *frame, group, clip, press.pressedAt, event.globalPosition, event.modifiers);
            if (! press.moving)
                return;
        }
        if (canvas.drags == nullptr)
            return;
        canvas.drags->moveTo (event.globalPosition.toPoint(), event.modifiers);
        // Content coordinates become view coordinates. At scroll 1000 and width 800, x 1850 is 850
        // in the view and is held at 799.
        const double viewX = event.position.x() - canvas.viewport.scrollPosition();
        // The inner maximum keeps the upper bound from falling below the lower one, which
        // std::clamp does not allow; a width of 0 gives 1 to 1.
        const double clamped = std::clamp (viewX, 1.0, std::max (1.0, frame->visibleWidth() - 1.0));
        const auto modifiers = event.modifiers;
        // The modifiers are those of the last pointer move, copied because the callback runs after
        // the event is gone.
        canvas.edgeScroller.feed (clamped, CanvasEdgeScroller::clipDragSpeed, [&canvas, modifiers] {
            // The content moved under a still pointer: the drag follows it.
            if (canvas.drags != nullptr && canvas.handlePress && canvas.handlePress->moving)
                canvas.drags->moveTo (canvas.handlePress->lastGlobal.toPoint(), modifiers);
        });
    }

    kit::CanvasElement clipHandle (CanvasState& canvas, const std::shared_ptr<const CanvasFrame>& frame, const PlacedClip& placed,
                                   const std::string& key, QRectF box)
    {
        const bool wide = box.width() > wideClip;
        kit::CanvasElement handle;
        handle.key = key + ".handle";
        // A box 100 wide at x 20 gets a handle from 30 to 110. A box 40 wide is covered over its
        // full width, since the insets would leave little to grab.
        handle.rect = QRectF (box.left() + (wide ? handleInset : 0.0), box.top(), std::max (0.0, box.width() - (wide ? 2.0 * handleInset : 0.0)),
                              std::min (headerHeight, box.height()));
        handle.hit = kit::HitKind::opaque;
        handle.cursor = Qt::OpenHandCursor;
        // Group and clip are copied, as the placed clip is only borrowed for the build. Only a
        // left press on a clip still in the mix returns true.
        handle.onPointer = [&canvas, frame, group = placed.group, clip = placed.clip] (const kit::CanvasPointerEvent& event) {
            using Type = kit::CanvasPointerEvent::Type;
            // The press is looked up in the canvas, so a handle rebuilt during the drag carries on
            // the gesture its predecessor began.
            const bool held = canvas.handlePress && canvas.handlePress->clip == clip;
            switch (event.type)
            {
                case Type::press:
                    if (! isInMix (canvas, clip))
                        return false;
                    if (event.button == Qt::RightButton)
                    {
                        // Without a beat the time cursor stays where it is; only clicks on the
                        // content pass one.
                        rightClickClip (canvas, group, clip, event, std::nullopt);
                        canvas.rebuild();
                        return false;
                    }
                    if (event.button != Qt::LeftButton)
                        return false;
                    // A left press is only recorded. The selection changes on release, for a tap,
                    // or once the pointer passes the slop, for a move.
                    canvas.handlePress = ClipHandlePress { clip, event.position, event.globalPosition, false };
                    return true;
                case Type::move:
                    if (held && event.buttons.testFlag (Qt::LeftButton))
                        moveHandle (canvas, frame, group, clip, event);
                    return false;
                case Type::release:
                    if (! held)
                        return false;
                    if (canvas.handlePress->moving)
                    {
                        // The drop must come before the clean-up, which throws away a move that
                        // has not been applied by then.
                        if (canvas.drags != nullptr)
                            canvas.drags->drop (event.globalPosition.toPoint(), event.modifiers);
                        endHandleDrag (canvas);
                        return false;
                    }
                    // The slop was not passed, so this is a tap. The press is forgotten even if
                    // the clip left the mix while it was held.
                    canvas.handlePress.reset();
                    if (isInMix (canvas, clip))
                        tapClipHandle (canvas, group, clip, event.modifiers);
                    canvas.rebuild();
                    return false;
                case Type::cancel:
                    if (! held)
                        return false;
                    // The controller has a drag to cancel only if the move began; the press is
                    // cleared either way.
                    if (canvas.handlePress->moving && canvas.drags != nullptr)
                        canvas.drags->cancel();
                    endHandleDrag (canvas);
                    return false;
            }
            return false;
        };
        return handle;
    }

    // The edge callbacks share one resize session in the canvas: start creates it, update feeds it
    // and end takes it out. If start finds the clip gone, the other two find no session and do
    // nothing.
    kit::EdgeHandlePair::Edge resizeEdge (CanvasState& canvas, const std::shared_ptr<const CanvasFrame>& frame,
                                          bridge::Handle<MixClipHandle> clip, bool startEdge)
    {
        kit::EdgeHandlePair::Edge edge;
        edge.start = [&canvas, clip, startEdge] {
            if (! isInMix (canvas, clip))
                return;
            canvas.resize = std::make_unique<ClipResizeSession> (canvas.editor.mix(), clip, startEdge);
            canvas.rebuild();
        };
        edge.update = [&canvas, frame] (double deltaX, Qt::KeyboardModifiers modifiers) {
            if (canvas.resize == nullptr)
                return;
            const bool free = editing::isFreePositioning (canvas.editor, frame->pixelsPerBeat, modifiers.testFlag (Qt::ControlModifier));
            // Pixels become beats, so 30 px at 20 pixels per beat is 1.5 beats. The guides of the
            // previous update are replaced each time.
            canvas.snapGuides = canvas.resize->update (deltaX / frame->pixelsPerBeat, free,
                                                       editing::gridStepForZoom (frame->visibleBeats()).minorStep);
            canvas.rebuild();
        };
        edge.end = [&canvas] {
            if (canvas.resize == nullptr)
                return;
            // Taken out of the canvas before it ends, so the canvas no longer holds a session when
            // the rebuild runs. The session is destroyed when this callback returns.
            const auto session = std::move (canvas.resize);
            canvas.snapGuides.clear();
            session->end();
            canvas.rebuild();
        };
        return edge;
    }

    // Each gesture that works on the clip checks that it is still in the mix and rebuilds
    // afterwards, since the handlers it calls leave that to the caller.
    ClipContentView::Gestures contentGestures (CanvasState& canvas, const std::shared_ptr<const CanvasFrame>& frame, const PlacedClip& placed)
    {
        ClipContentView::Gestures gestures;
        const auto clip = placed.clip;
        gestures.press = [&canvas, frame, group = placed.group, clip] (const kit::CanvasPointerEvent& event) {
            if (! isInMix (canvas, clip))
                return;
            pressClipContent (canvas, *frame, group, clip, event);
            canvas.rebuild();
        };
        gestures.drag = [&canvas, frame, clip] (const kit::CanvasPointerEvent& event) {
            if (! isInMix (canvas, clip))
                return;
            dragClipContent (canvas, *frame, clip, event);
            canvas.rebuild();
        };
        // Does not ask for the clip, so the press is cleared even if the clip was removed during
        // the drag.
        gestures.release = [&canvas] (const kit::CanvasPointerEvent&) { canvas.contentPress.reset(); };
        gestures.secondaryClick = [&canvas, frame, group = placed.group, clip] (const kit::CanvasPointerEvent& event) {
            if (! isInMix (canvas, clip))
                return;
            // Worked out before the right click is handled, and snapped like a left press at the
            // same place.
            const double beat = beatUnderPointer (canvas, *frame, clip, bridge::rangeOnMixInBeats (clip), event.position.x(), event.modifiers);
            rightClickClip (canvas, group, clip, event, beat);
            canvas.rebuild();
        };
        return gestures;
    }

    // Darkens the part of a resting clip that the dragged items cover. Beats 8 to 10 at 20 pixels
    // per beat give a strip 40 px wide from x 160, as high as the clip, in black at about a
    // quarter opacity.
    kit::CanvasElement coveredShade (const PlacedClip& placed, bridge::TimeRange covered, double pixelsPerBeat)
    {
        kit::CanvasElement shade;
        shade.key = clipKey (placed.clip) + ".covered";
        shade.rect = QRectF (covered.start * pixelsPerBeat, placed.box.top(), covered.length() * pixelsPerBeat, placed.box.height());
        shade.paint = [] (QPainter& painter, const kit::CanvasElement& self) { painter.fillRect (self.rect, QColor (0, 0, 0, 64)); };
        return shade;
    }
} // namespace

// Content coordinates: beat 0 is at x 0 whatever the scroll position.
double beatToX (const CanvasFrame& frame, double beats)
{
    return beats * frame.pixelsPerBeat;
}

double xToBeat (const CanvasFrame& frame, double x)
{
    return x / frame.pixelsPerBeat;
}

bool isOnScreen (const CanvasFrame& frame, double x, double width, double margin)
{
    // Both tests are strict. At scroll 1000, a clip from 900 to 1000 only touches the edge and is
    // off screen with margin 0, but counts as on screen with margin 50.
    return x < frame.scrollX + visibleWidthOf (frame) + margin && x + width > frame.scrollX - margin;
}

bridge::TimeRange clipGroupSpan (const editing::Song& group)
{
    return editing::songRange (group);
}

double clipHeightInLane (const CanvasLayout& layout, std::int64_t lane)
{
    // The lane is checked against the list before it is used as an index; a lane without an entry
    // counts as not collapsed.
    const bool collapsed = lane >= 0 && lane < static_cast<std::int64_t> (layout.collapsed.size()) && layout.collapsed[static_cast<std::size_t> (lane)];
    return collapsed ? CanvasLayout::collapsedLaneHeight : layout.clipHeight;
}

// Built from the address, so a clip keeps its key from one rebuild to the next. The keys of its
// handle and shade are extensions of it.
std::string clipKey (bridge::Handle<MixClipHandle> clip)
{
    return "MixClip_" + std::to_string (reinterpret_cast<std::uintptr_t> (clip.get()));
}

// Goes through the clips in the engine's order, skips those that cannot be shown, and places
// dragged ones where the move would put them instead of where the engine has them.
std::vector<kit::CanvasElement> placeClipsOnCanvas (CanvasState& canvas, const CanvasFrame& given)
{
    // One copy of the frame on the heap, shared by the closures of all clips, since the given
    // frame may be gone when they run.
    const auto frame = std::make_shared<const CanvasFrame> (given);
    const auto& rows = frame->layout.laneRows;
    const auto mix = canvas.editor.mix();
    std::vector<kit::CanvasElement> atRest, dragged;

    const auto clips = bridge::clipsOf (mix);
    if (clips.empty())
    {
        // The hint sits on the first lane, so without lanes an empty mix yields no elements.
        if (! rows.empty())
        {
            const auto row = frame->shifted (rows.front());
            atRest.push_back (kit::EmptyMixHint::element ("clipViews.emptyMixHint", { row.left, row.top }));
        }
        return atRest;
    }

    // Points into the songs of the shared frame, which outlives this map. A clip found in two
    // songs keeps the first, as emplace does not overwrite.
    std::unordered_map<MixClipHandle, const editing::Song*> groups;
    for (const auto& song : frame->songs)
        for (const auto clip : song.clips)
            groups.emplace (clip.get(), &song);

    const double ppb = frame->pixelsPerBeat;
    const double firstVisible = frame->firstVisibleBeat();
    const double visibleBeats = frame->visibleWidth() > 0.0 ? frame->visibleBeats() : std::numeric_limits<double>::infinity();
    const auto* move = canvas.move.get();
    for (const auto clip : clips)
    {
        if (! clip)
            continue;
        PlacedClip placed;
        placed.clip = clip;
        // Dragged is true only with a move present, which is why the move is used below without
        // another null check.
        placed.dragged = move != nullptr && move->isPartOfMove (editing::EditItem::ofClip (clip));
        placed.range = bridge::rangeOnMixInBeats (clip);
        // Skipped here, as NaN or infinite beats would end up in the element's rectangle.
        if (! std::isfinite (placed.range.start) || ! std::isfinite (placed.range.end))
            continue;
        placed.shownStart = placed.range.start + (placed.dragged ? move->beatDelta() : 0.0);
        const double length = placed.range.length();
        const double x = beatToX (*frame, placed.shownStart);
        const double width = length * ppb;
        // Tested at the shown position, so a clip dragged into view appears although its own range
        // lies outside, and the reverse.
        if (! isOnScreen (*frame, x, width))
            continue;
        const auto ownLane = bridge::laneIndexOf (clip);
        placed.lane = placed.dragged ? move->mappedLane (ownLane) : ownLane;
        // A move can map a clip to a lane that has no row; it is then left out rather than read
        // past the rows.
        if (placed.lane < 0 || placed.lane >= static_cast<std::int64_t> (rows.size()))
            continue;

        // Both bounds count in beats from the clip's shown start. A clip shown at 100 with length
        // 32, in a view from 110 to 150, is visible from 10 to 32.
        placed.visibleFrom = std::max (firstVisible, placed.shownStart) - placed.shownStart;
        placed.visibleTo = std::min (firstVisible + visibleBeats, placed.shownStart + length) - placed.shownStart;
        const auto& row = rows[static_cast<std::size_t> (placed.lane)];
        placed.box = QRectF (x, row.top, width, clipHeightInLane (frame->layout, placed.lane));
        const auto found = groups.find (clip.get());
        // A clip in no song of the frame becomes a group of its own on its engine lane, not the
        // lane it is dragged over.
        placed.group = found != groups.end() ? *found->second : editing::Song { ownLane, { clip }, {} };

        auto view = buildClipView (canvas, frame, placed);
        (placed.dragged ? dragged : atRest).push_back (std::move (view));
        // Only resting clips are shaded, and each shade follows its clip's view in the list.
        if (move != nullptr && ! placed.dragged)
            if (const auto covered = move->dragOverlapRange (placed.lane, placed.range))
                atRest.push_back (coveredShade (placed, *covered, ppb));
    }
    // Dragged clips come after all resting clips and shades in the result.
    for (auto& view : dragged)
        atRest.push_back (std::move (view));
    return atRest;
}

kit::CanvasElement buildClipView (CanvasState& canvas, const std::shared_ptr<const CanvasFrame>& frame, const PlacedClip& placed)
{
    const auto key = clipKey (placed.clip);
    // Leaves 1 px free on the left and 2 px on the right, so neighbours do not touch: a box from
    // 100 to 200 is drawn from 101 to 198. Below 3 px the width is 0, not negative.
    const QRectF inner (placed.box.left() + 1.0, placed.box.top(), std::max (0.0, placed.box.width() - 3.0), placed.box.height());
    const QRectF header (inner.left(), inner.top(), inner.width(), std::min (headerHeight, inner.height()));
    const auto& editor = canvas.editor;
    const bool groupSelected = isGroupSelected (editor, placed.group);
    const bool clipOfGroupSelected = isClipOfGroupSelected (editor, placed.group);
    // A clip of a larger song offers its resize edges only once the song or one of its clips is
    // selected; a lone clip needs no selection.
    const bool mayOfferHandles = placed.group.isSingleClip() || groupSelected || clipOfGroupSelected;

    // This closure refers to locals and so is valid only during the call. The gesture closures
    // made inside it copy what they need later.
    auto view = kit::RectHoverBuilder::element (key, inner, header, canvas.hover, [&] (bool headerHovered) {
        ClipContentView content;
        content.clip = placed.clip;
        content.state = selectionStateOf (editor, editing::EditItem::ofClip (placed.clip));
        content.groupSelected = groupSelected;
        content.gridStep = editing::gridStepForZoom (frame->visibleBeats()).minorStep;
        content.pixelsPerBeat = frame->pixelsPerBeat;
        // The pixels between the clip's start and its first visible beat: 10 beats at 20 pixels
        // per beat give 200, and 0 while the start is in view.
        content.titleOffset = placed.visibleFrom * frame->pixelsPerBeat;
        content.visibleArea = toQRect (frame->shifted (frame->layout.full));
        content.handlesOffered = headerHovered && mayOfferHandles;
        content.startEdge = resizeEdge (canvas, frame, placed.clip, true);
        content.endEdge = resizeEdge (canvas, frame, placed.clip, false);
        content.gestures = contentGestures (canvas, frame, placed);
        auto children = content.elements (canvas, key, inner);
        // Added after the content's own elements, so it comes last among the children.
        children.push_back (clipHandle (canvas, frame, placed, key, inner));
        return children;
    });
    view.clip = true;
    return view;
}
} // namespace editor
