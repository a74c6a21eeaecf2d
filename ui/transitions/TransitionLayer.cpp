/*
 * Places a mix's transitions on the editor canvas and turns pointer gestures on them into edits.
 * placeTransitionsOnCanvas reads the engine's effect blocks for a build and returns elements whose
 * callbacks hold the canvas, a shared copy of the frame and the transition's handle. Those
 * callbacks keep a running gesture either as the session in TransitionCanvasState or as the move
 * in canvas.move, both of which live longer than one build, and ask for a rebuild to show the
 * result. A transition can leave the mix while a session runs, so isInMix is asked before a
 * session is updated or finished.
 */
#include "ui/transitions/TransitionLayer.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/bridge/OwnedEngineHandle.h"
#include "ui/editing/FreePositioning.h"
#include "ui/editing/GridStep.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongGridSection.h"
#include "ui/editing/TransactionScope.h"
#include "ui/editor/CanvasClick.h"
#include "ui/editor/ClipLayer.h"
#include "ui/editor/ItemContextMenu.h"
#include "ui/editor/ItemDropTarget.h"
#include "ui/editor/MixItemSelection.h"
#include "ui/editor/TransitionBlockBody.h"
#include "ui/kit/DragController.h"
#include "ui/kit/Icons.h"
#include "ui/transitions/AutomationLaneView.h"
#include "ui/transitions/IntervalBoxLayer.h"
#include "ui/transitions/TransitionCanvasState.h"
#include "ui/transitions/TransitionComboLayer.h"
#include "ui/kit/PopupPanel.h"
#include "ui/transitions/TransitionAutomationChipBar.h"
#include "ui/transitions/TransitionMenu.h"
#include "ui/transitions/TransitionTitle.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace transitions
{
namespace
{
    // The first two cut a lane row in pixels: the automation area starts 30 below the row's top,
    // and the transition block takes the lowest 24.
    constexpr double headerHeight = 30.0;
    constexpr double blockHeight = 24.0;
    constexpr double buttonWidth = 48.0;
    // Travel below 2 on both axes still counts as a click: (1.5, 1.9) is a tap on release, while
    // (2, 0) starts a move.
    constexpr double dragSlop = 2.0;

    using editing::EditItem;

    // Tells only whether the item is in the selection; an item that is merely the primary one
    // gives false, which transitionSelectionState relies on to tell the two apart.
    bool isSelected (const editing::MixEditorState& editor, const EditItem& item)
    {
        const auto& items = editor.selection();
        return std::find (items.begin(), items.end(), item) != items.end();
    }

    // Asks the engine on each call, so the range in beats is current even in the middle of a drag.
    bridge::TimeRange rangeOf (bridge::Handle<MixClipTransitionHandle> transition)
    {
        return bridge::TimeRange::fromRangeRecord (MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (transition));
    }

    // Compares the handle with the mix's blocks and passes only the mix to the engine, so it can
    // be asked about a transition that has already been taken out. Callbacks use it before they
    // touch a handle captured at an earlier build.
    bool isInMix (const editor::CanvasState& canvas, bridge::Handle<MixClipTransitionHandle> transition)
    {
        const auto mix = canvas.editor.mix();
        const auto count = MIXWELL_ENGINE (mix_nrOfEffectBlocks) (mix);
        for (std::int64_t i = 0; i < count; ++i)
            if (MIXWELL_ENGINE (mix_effectBlock) (mix, i) == transition)
                return true;
        return false;
    }

    // Made anew for each drag update, because the modifiers come from that event: pressing or
    // letting go of Control in mid-drag takes effect at the next movement. The zoom and the grid
    // step come from the frame the callback was built with.
    EditFrame editFrameOf (const editor::CanvasState& canvas, const editor::CanvasFrame& frame, Qt::KeyboardModifiers modifiers,
                           const std::vector<editing::SongGridSection>& sections)
    {
        EditFrame edit;
        edit.pixelsPerBeat = frame.pixelsPerBeat;
        edit.free = editing::isFreePositioning (canvas.editor, frame.pixelsPerBeat, modifiers.testFlag (Qt::ControlModifier));
        edit.fineGridStep = editing::gridStepForZoom (frame.visibleBeats()).minorStep;
        edit.sections = sections;
        return edit;
    }

    // Common end of point and edge drags. Without a session it returns at once, so a second end
    // does nothing. If the transition has left the mix, the session is dropped without finish(),
    // and the guides are still cleared and the canvas rebuilt.
    void finishSession (editor::CanvasState& canvas)
    {
        auto& state = transitionStateOf (canvas);
        if (! state.session)
            return;
        // Moving the session out leaves the holder filled with a moved-from object, hence the
        // separate reset. It comes before finish(), so nothing that finish() sets off can find the
        // old session in the state.
        auto session = std::move (*state.session);
        state.session.reset();
        if (isInMix (canvas, session.transition()))
            session.finish();
        canvas.snapGuides.clear();
        canvas.rebuild();
    }

    // Start stores a session, update feeds it the pointer's travel and end hands it to
    // finishSession. The frame is held by shared pointer because the callbacks run after the build
    // that made them has returned.
    PointDragCallbacks pointCallbacks (editor::CanvasState& canvas, const std::shared_ptr<const editor::CanvasFrame>& frame,
                                       bridge::Handle<MixClipTransitionHandle> transition)
    {
        PointDragCallbacks callbacks;
        callbacks.start = [&canvas, transition] (const PointerDetails&, int index, bool existed) {
            transitionStateOf (canvas).session = TransitionEditSession::startPointDrag (canvas.editor, transition, index, existed);
            canvas.rebuild();
        };
        callbacks.update = [&canvas, frame, transition] (const PointerDetails& details, int, double laneHeight) {
            auto& state = transitionStateOf (canvas);
            // The session slot is shared by all transitions and by both kinds of drag, so an
            // update must first make sure that the session there is for its own transition.
            if (! state.session || state.session->transition() != transition)
                return;
            // The transition was removed during the drag: the session is let go without being
            // finished, since there is nothing left in the mix to apply it to.
            if (! isInMix (canvas, transition))
            {
                state.session.reset();
                canvas.rebuild();
                return;
            }
            const auto sections = editing::gridSectionsOf (frame->songs);
            state.session->updatePoint (details.delta.x(), details.delta.y(), laneHeight, editFrameOf (canvas, *frame, details.modifiers, sections));
            canvas.rebuild();
        };
        callbacks.end = [&canvas] (const PointerDetails&, int) { finishSession (canvas); };
        return callbacks;
    }

    // One function serves both ends of the block; startEdge tells the session which end follows
    // the pointer. It works like pointCallbacks, except that updateRange also returns snap guides,
    // which this drag puts on the canvas and so has to take off again.
    kit::EdgeHandlePair::Edge rangeEdge (editor::CanvasState& canvas, const std::shared_ptr<const editor::CanvasFrame>& frame,
                                         bridge::Handle<MixClipTransitionHandle> transition, bool startEdge)
    {
        kit::EdgeHandlePair::Edge edge;
        edge.start = [&canvas, transition, startEdge] {
            if (! isInMix (canvas, transition))
                return;
            transitionStateOf (canvas).session = TransitionEditSession::startRangeDrag (canvas.editor, transition, startEdge);
            canvas.rebuild();
        };
        edge.update = [&canvas, frame, transition] (double deltaX, Qt::KeyboardModifiers modifiers) {
            auto& state = transitionStateOf (canvas);
            if (! state.session || state.session->transition() != transition)
                return;
            if (! isInMix (canvas, transition))
            {
                // Besides the session, the guides of the last update must go, or they would stay
                // in canvas.snapGuides with no drag behind them.
                state.session.reset();
                canvas.snapGuides.clear();
                canvas.rebuild();
                return;
            }
            const auto sections = editing::gridSectionsOf (frame->songs);
            canvas.snapGuides = state.session->updateRange (deltaX, editFrameOf (canvas, *frame, modifiers, sections));
            canvas.rebuild();
        };
        edge.end = [&canvas] { finishSession (canvas); };
        return edge;
    }

    /** A press on the block until its release, kept across the builds. */
    struct BlockPress
    {
        // Where the press landed in canvas coordinates; the drag slop is measured from here.
        QPointF pressedAt;
        // Latest pointer position in global coordinates, sent again by the edge scroller while the
        // pointer itself is still.
        QPointF lastGlobal;
        // Set once startBlockMove has succeeded; it decides whether the release is a drop or a
        // tap.
        bool moving = false;
    };

    // Last step of a release after a move, and of a cancel. An applied move is left in
    // canvas.move; one that was not applied is discarded with its guides, and the next build then
    // shows the blocks at the engine's range again, without the move's beat offset.
    void endBlockDrag (editor::CanvasState& canvas)
    {
        canvas.edgeScroller.stop();
        if (canvas.move != nullptr && ! canvas.move->isApplied())
        {
            canvas.move.reset();
            canvas.snapGuides.clear();
        }
        canvas.rebuild();
    }

    // Turns a press into a drag of the whole selection. Returns false, changing nothing, when
    // there is no drag controller or another move is already there.
    bool startBlockMove (editor::CanvasState& canvas, const editor::CanvasFrame& frame, bridge::Handle<MixClipTransitionHandle> transition,
                         const kit::CanvasPointerEvent& event)
    {
        if (canvas.drags == nullptr || canvas.move != nullptr)
            return false;
        auto& editor = canvas.editor;
        const auto item = EditItem::ofClipTransition (transition);
        // The move takes the editor's selection, so this has to be settled first. A block outside
        // the selection becomes the only selected item; one inside keeps the others, which then
        // move along with it, and just becomes the primary item.
        if (! isSelected (editor, item))
            editor.setSelection ({ item });
        else
            editor.setPrimaryItem (item);
        // Must come before songsByLane() is read for the move below, so that the move starts from
        // refreshed songs.
        editor.refreshSongs();
        const auto lane = MIXWELL_ENGINE (mixClipTransition_laneIndex) (transition);
        canvas.move = std::make_unique<editing::MoveOperation> (editor, editor.selection(), editor.songsByLane(), lane, item,
                                                                rangeOf (transition).start);
        // The drop target reports beats under the pointer: the move is told where the pointer's
        // beat is relative to the block's start at the press.
        (void) frame;
        // canvas.move is already set when the drag begins and gets its first position, so whatever
        // answers these calls can find the operation.
        canvas.drags->begin (kit::DragData { editor::itemsDragKind, {}, {} });
        canvas.drags->moveTo (event.globalPosition.toPoint(), event.modifiers);
        return true;
    }

    // Follows one press through to its release or cancel: a press is noted, movement beyond the
    // slop starts the move, and the release either drops it or counts as a tap. Only an accepted
    // press returns true.
    std::function<bool (const kit::CanvasPointerEvent&)> blockPrimary (editor::CanvasState& canvas,
                                                                        const std::shared_ptr<const editor::CanvasFrame>& frame,
                                                                        bridge::Handle<MixClipTransitionHandle> transition)
    {
        // Shared by the handler, its copies and the edge scroller's callback, so that a reset at
        // release or cancel is seen by all of them.
        auto press = std::make_shared<std::optional<BlockPress>>();
        return [&canvas, frame, transition, press] (const kit::CanvasPointerEvent& event) {
            using Type = kit::CanvasPointerEvent::Type;
            switch (event.type)
            {
                case Type::press:
                    if (event.button != Qt::LeftButton || ! isInMix (canvas, transition))
                        return false;
                    *press = BlockPress { event.position, event.globalPosition, false };
                    return true;
                case Type::move:
                {
                    // Movement counts only after an accepted press and while the left button is
                    // down; plain hovering ends here.
                    if (! *press || ! event.buttons.testFlag (Qt::LeftButton))
                        return false;
                    auto& held = **press;
                    held.lastGlobal = event.globalPosition;
                    if (! held.moving)
                    {
                        const QPointF travel = event.position - held.pressedAt;
                        if (std::abs (travel.x()) < dragSlop && std::abs (travel.y()) < dragSlop)
                            return false;
                        // If the move cannot start, moving stays false: the next movement tries
                        // again, and a release without a started move is still treated as a tap.
                        held.moving = startBlockMove (canvas, *frame, transition, event);
                        canvas.rebuild();
                        if (! held.moving)
                            return false;
                    }
                    if (canvas.drags == nullptr)
                        return false;
                    canvas.drags->moveTo (event.globalPosition.toPoint(), event.modifiers);
                    // Canvas x less the scroll position gives x within the view, held one pixel
                    // inside its edges. With a scroll of 1600 and a width of 800, a pointer at
                    // 2500 gives 900, clamped to 799. The inner max keeps the upper bound from
                    // falling below the lower one in a very narrow view, which std::clamp
                    // requires.
                    const double viewX = event.position.x() - canvas.viewport.scrollPosition();
                    const double clamped = std::clamp (viewX, 1.0, std::max (1.0, frame->visibleWidth() - 1.0));
                    const auto modifiers = event.modifiers;
                    // While the canvas scrolls under a resting pointer, no move events arrive
                    // although the beat beneath it changes, so the last position is sent again.
                    // The check of the press makes a late call after release or cancel do nothing.
                    canvas.edgeScroller.feed (clamped, editor::CanvasEdgeScroller::clipDragSpeed, [&canvas, press, modifiers] {
                        if (canvas.drags != nullptr && *press && (*press)->moving)
                            canvas.drags->moveTo ((*press)->lastGlobal.toPoint(), modifiers);
                    });
                    return false;
                }
                case Type::release:
                {
                    if (! *press)
                        return false;
                    // The flag is read before the reset that clears it, and the reset comes before
                    // the drop, so the edge scroller's callback can no longer send positions for
                    // this press.
                    const bool moving = (*press)->moving;
                    press->reset();
                    if (moving)
                    {
                        // The drop must come before endBlockDrag, which discards a move that has
                        // not been applied by then.
                        if (canvas.drags != nullptr)
                            canvas.drags->drop (event.globalPosition.toPoint(), event.modifiers);
                        endBlockDrag (canvas);
                        return false;
                    }
                    // The button came up without a move, so this is a click; the transition may
                    // have gone since the press, hence the second look in the mix.
                    if (isInMix (canvas, transition))
                        editor::tapTransition (canvas, transition, event.modifiers);
                    canvas.rebuild();
                    return false;
                }
                case Type::cancel:
                    if (! *press)
                        return false;
                    // The drag controller is told only if a drag was begun; the scroller and any
                    // unapplied move are cleared by endBlockDrag in both cases.
                    if ((*press)->moving && canvas.drags != nullptr)
                        canvas.drags->cancel();
                    press->reset();
                    endBlockDrag (canvas);
                    return false;
            }
            return false;
        };
    }

    // The menu is opened with the canvas and a position but no transition, so the selection has to
    // be right beforehand. A block already selected leaves the selection alone, which keeps a
    // group together; any other block becomes the sole selection.
    std::function<bool (const kit::CanvasPointerEvent&)> blockSecondary (editor::CanvasState& canvas,
                                                                          bridge::Handle<MixClipTransitionHandle> transition)
    {
        return [&canvas, transition] (const kit::CanvasPointerEvent& event) {
            if (! isInMix (canvas, transition))
                return false;
            const auto item = EditItem::ofClipTransition (transition);
            if (! isSelected (canvas.editor, item))
                canvas.editor.setSelection ({ item });
            editor::openItemContextMenu (canvas, event.globalPosition);
            canvas.rebuild();
            return false;
        };
    }

    // The first automation in selection order wins if several are selected; with none, the handle
    // is null.
    bridge::Handle<EffectParameterAutomationHandle> selectedAutomationOf (const editing::MixEditorState& editor)
    {
        for (const auto& item : editor.selection())
            if (item.kind() == EditItem::Kind::automation)
                return item.automation();
        return {};
    }

    // Darkens the part of a resting block that a dragged item would cover. The range is in beats:
    // 4 to 6 at 20 pixels per beat gives x 80 and width 40. The suffix keeps its key apart from
    // the block's own.
    kit::CanvasElement coveredShade (bridge::Handle<MixClipTransitionHandle> transition, bridge::TimeRange covered, double top, double ppb)
    {
        kit::CanvasElement shade;
        shade.key = transitionBlockKey (transition) + ".covered";
        shade.rect = QRectF (covered.start * ppb, top, covered.length() * ppb, blockHeight);
        shade.paint = [] (QPainter& painter, const kit::CanvasElement& self) { painter.fillRect (self.rect, QColor (0, 0, 0, 64)); };
        return shade;
    }

    struct Placed
    {
        // Lane and horizontal extent of a block as shown, moved ones at their shifted place; used
        // to keep the add button off the blocks.
        std::int64_t lane = 0;
        double x = 0.0, width = 0.0;
    };
} // namespace

TransitionCanvasState::TransitionCanvasState() = default;
TransitionCanvasState::~TransitionCanvasState() = default;

// Makes the state on first use and keeps it in the canvas, where it survives rebuilds. The cast
// does no check, so nothing may store an object of another type in canvas.transitionGestures.
TransitionCanvasState& transitionStateOf (editor::CanvasState& canvas)
{
    if (canvas.transitionGestures == nullptr)
        canvas.transitionGestures = std::make_shared<TransitionCanvasState>();
    return *static_cast<TransitionCanvasState*> (canvas.transitionGestures.get());
}

// Built from the address, so it stays the same from build to build while the transition lives. The
// prefix keeps it distinct from transitionBlockKey for the same transition.
std::string transitionHandlesKey (bridge::Handle<MixClipTransitionHandle> transition)
{
    return "MixClipTransitionHandles_" + std::to_string (reinterpret_cast<std::uintptr_t> (transition.get()));
}

// Also the key under which the block's hover is stored and read back at the next build, so both
// sides must get it from here.
std::string transitionBlockKey (bridge::Handle<MixClipTransitionHandle> transition)
{
    return "MixClipTransition_" + std::to_string (reinterpret_cast<std::uintptr_t> (transition.get()));
}

// Being in the selection takes precedence; a transition that is only the editor's primary item
// counts as implicitly selected.
kit::ItemSelectionState transitionSelectionState (const editor::CanvasState& canvas, bridge::Handle<MixClipTransitionHandle> transition)
{
    const auto item = EditItem::ofClipTransition (transition);
    if (isSelected (canvas.editor, item))
        return kit::ItemSelectionState::explicitly;
    const auto& primary = canvas.editor.primaryItem();
    return primary && *primary == item ? kit::ItemSelectionState::implicitly : kit::ItemSelectionState::none;
}

// The returned order is resting transitions with their shades, then moving ones, then the add
// button, then the labels gathered from all lanes. Nothing is moved in the engine here: a running
// move only shifts where its items are shown.
std::vector<kit::CanvasElement> placeTransitionsOnCanvas (editor::CanvasState& canvas, const editor::CanvasFrame& given)
{
    // The callbacks outlive this call, while the given frame is only a reference, so they share
    // one copy of it.
    const auto frame = std::make_shared<const editor::CanvasFrame> (given);
    const auto& layout = frame->layout;
    const auto& rows = layout.laneRows;
    const auto mix = canvas.editor.mix();
    const double ppb = frame->pixelsPerBeat;
    const auto& state = transitionStateOf (canvas);
    const auto* move = canvas.move.get();
    // A lane outside the collapsed list, including a negative one, counts as not collapsed; the
    // row bounds are checked separately.
    const auto laneCollapsed = [&layout] (std::int64_t lane) {
        return lane >= 0 && lane < static_cast<std::int64_t> (layout.collapsed.size()) && layout.collapsed[static_cast<std::size_t> (lane)];
    };
    const auto selected = selectedAutomationOf (canvas.editor);
    if (! canvas.openTransitionMenu)
        canvas.openTransitionMenu = [&canvas] (bridge::Handle<MixClipTransitionHandle> transition, QPointF at) {
            openTransitionMenu (canvas, transition, at);
        };

    std::vector<kit::CanvasElement> atRest, moving, overlay;
    std::vector<Placed> placed;
    const auto count = MIXWELL_ENGINE (mix_nrOfEffectBlocks) (mix);
    for (std::int64_t i = 0; i < count; ++i)
    {
        const bridge::Handle<MixClipTransitionHandle> transition (MIXWELL_ENGINE (mix_effectBlock) (mix, i));
        if (! transition)
            continue;
        const auto ownLane = MIXWELL_ENGINE (mixClipTransition_laneIndex) (transition);
        if (laneCollapsed (ownLane))
            continue;
        const bool isMoving = move != nullptr && move->isPartOfMove (EditItem::ofClipTransition (transition));
        const auto range = rangeOf (transition);
        // An infinite or NaN range would carry through into every rectangle below, so such a
        // transition is left out.
        if (! std::isfinite (range.start) || ! std::isfinite (range.end))
            continue;
        // A range starting at beat 32 with a move of 4 beats is shown from 36, its length
        // unchanged. The mapped lane may lie outside the rows, in which case the transition is not
        // shown for now.
        const double shownStart = range.start + (isMoving ? move->beatDelta() : 0.0);
        const auto lane = isMoving ? move->mappedLane (ownLane) : ownLane;
        if (lane < 0 || lane >= static_cast<std::int64_t> (rows.size()))
            continue;
        const double x = editor::beatToX (*frame, shownStart);
        const double width = range.length() * ppb;
        const bool edited = state.session && state.session->transition() == transition;
        // The transition being edited is placed even when it is off screen, so that its elements
        // and their drag callbacks are still there while the gesture goes on. Others are kept up
        // to a margin of 100.
        if (! edited && ! editor::isOnScreen (*frame, x, width, 100.0))
            continue;
        // The part in view, measured from the block's own left edge. With a scroll of 500, a width
        // of 800 and a block at 400 that is 300 wide, it is 100 to 300. If nothing is in view
        // there is no span, which can happen for an edited transition.
        const double visibleFrom = std::max (frame->scrollX, x) - x;
        const double visibleTo = std::min (frame->scrollX + frame->visibleWidth(), x + width) - x;
        const std::optional<std::pair<double, double>> visible =
            visibleTo > visibleFrom ? std::optional (std::pair { visibleFrom, visibleTo }) : std::nullopt;
        const auto& row = rows[static_cast<std::size_t> (lane)];
        auto& list = isMoving ? moving : atRest;

        kit::CanvasElement area;
        area.key = transitionHandlesKey (transition);
        // The height is kept at zero or more, as a lane lower than the header would otherwise give
        // a negative one.
        area.rect = QRectF (x, row.top + headerHeight, width, std::max (0.0, editor::clipHeightInLane (layout, lane) - headerHeight));
        area.hit = kit::HitKind::passThrough;
        AutomationLaneView lane_;
        lane_.transition = transition;
        lane_.selectedAutomation = selected;
        lane_.labelSpan = visible;
        lane_.callbacks = pointCallbacks (canvas, frame, transition);
        lane_.lookOf = automationLaneLook;
        area.children = lane_.elements (canvas, area.key, area.rect, overlay);
        list.push_back (std::move (area));

        editor::TransitionBlockBody body;
        body.transition = transition;
        body.state = transitionSelectionState (canvas, transition);
        body.onPrimary = blockPrimary (canvas, frame, transition);
        body.onSecondary = blockSecondary (canvas, transition);
        body.startEdge = rangeEdge (canvas, frame, transition, true);
        body.endEdge = rangeEdge (canvas, frame, transition, false);
        // The title span is in canvas coordinates, so the block's x is added back: the 100 to 300
        // of a block at 400 becomes 500 to 700.
        if (visible)
            body.titleSpan = editor::TransitionBlockBody::TitleSpan { x + visible->first, x + visible->second };
        const auto key = transitionBlockKey (transition);
        body.hovered = canvas.hover.isHovered (key);
        body.titleView = [&canvas] (bridge::Handle<MixClipTransitionHandle> shown, QRectF span) {
            // The chips take the title's place once one of them fits; narrower, the dots do.
            const auto chips = TransitionAutomationChipBar::chipsOf (canvas.editor, shown);
            if (TransitionAutomationChipBar::fittingCount (chips, span.width()) == 0)
            {
                if (auto dots = TransitionAutomationChipBar::dotSummary (transitionBlockKey (shown), span, chips))
                    return std::vector<kit::CanvasElement> { std::move (*dots) };
                // Reached when no chip fits and there is no dot summary either; the plain title is
                // then what remains.
                return transitionTitleView (shown, span);
            }
            return TransitionAutomationChipBar::elements (canvas.editor, transitionBlockKey (shown), span, chips);
        };
        body.compactMark = transitionCompactMark;
        auto block = body.element (canvas, key, QRectF (x, row.bottom - blockHeight, width, blockHeight), ppb);
        block.takesHover = true;
        block.onHover = [&canvas, key] (bool on) { canvas.hover.set (key, on); };
        list.push_back (std::move (block));
        placed.push_back ({ lane, x, width });

        // Only blocks that stay put are shaded, and by their engine range, since the moving ones
        // are what covers them.
        if (move != nullptr && ! isMoving)
            if (const auto covered = move->dragOverlapRange (lane, range))
                atRest.push_back (coveredShade (transition, *covered, row.bottom - blockHeight, ppb));
    }
    // Moving transitions are added after the loop, so they follow every resting one whatever their
    // order in the mix.
    for (auto& element : moving)
        atRest.push_back (std::move (element));

    // The hover button at the time cursor.
    const auto& cursor = canvas.editor.rangeSelection();
    if (cursor && editor::isCanvasFocused (canvas) && cursor->lane >= 0 && cursor->lane < static_cast<std::int64_t> (rows.size())
        && ! laneCollapsed (cursor->lane))
    {
        const double h = editor::beatToX (*frame, cursor->range.start);
        // Both extents are open at the end, so touching is allowed. For a block from 100 to 150,
        // the button fits at 52 (it ends at 100) and at 150, but not at 53.
        const bool covered = std::any_of (placed.begin(), placed.end(), [&] (const Placed& p) {
            return p.lane == cursor->lane && p.x < h + buttonWidth && h < p.x + p.width;
        });
        if (! covered && std::isfinite (h))
        {
            const auto& row = rows[static_cast<std::size_t> (cursor->lane)];
            kit::CanvasElement button;
            button.key = addTransitionButtonKey;
            button.rect = QRectF (h, row.bottom - blockHeight, buttonWidth, blockHeight);
            button.hit = kit::HitKind::opaque;
            button.takesHover = true;
            button.cursor = Qt::PointingHandCursor;
            button.toolTip = QStringLiteral ("Add transition");
            const bool hovered = canvas.hover.isHovered (addTransitionButtonKey);
            button.onHover = [&canvas] (bool on) { canvas.hover.set (addTransitionButtonKey, on); };
            button.paint = [hovered] (QPainter& painter, const kit::CanvasElement& self) {
                painter.save();
                painter.setRenderHint (QPainter::Antialiasing);
                painter.setPen (Qt::NoPen);
                painter.setBrush (QColor (0x36, 0x3E, 0x43, hovered ? 255 : 204));
                painter.drawRoundedRect (self.rect.adjusted (1.0, 0.0, -1.0, 0.0), 4.0, 4.0);
                const QRectF icon (self.rect.center().x() - 8.0, self.rect.center().y() - 8.0, 16.0, 16.0);
                kit::Icons::paint (painter, icon, QStringLiteral ("assets/icons/add_curve.png"), QColor (0xCA, 0xD4, 0xD7));
                painter.restore();
            };
            // Takes only a left press. The position is not captured: addTransitionAtHover reads
            // the time cursor again when pressed, while the frame supplies the zoom for the
            // length.
            button.onPointer = [&canvas, frame] (const kit::CanvasPointerEvent& event) {
                if (event.type != kit::CanvasPointerEvent::Type::press || event.button != Qt::LeftButton)
                    return false;
                addTransitionAtHover (canvas, *frame);
                canvas.rebuild();
                return true;
            };
            atRest.push_back (std::move (button));
        }
    }
    for (auto& label : overlay)
        atRest.push_back (std::move (label));
    return atRest;
}

// Makes a transition at the time cursor, one major grid step long, shortened where another one on
// the lane begins within that length. Without a cursor it does nothing.
void addTransitionAtHover (editor::CanvasState& canvas, const editor::CanvasFrame& frame)
{
    const auto& cursor = canvas.editor.rangeSelection();
    if (! cursor)
        return;
    const auto mix = canvas.editor.mix();
    const double b = cursor->range.start;
    const auto n = cursor->lane;
    const double length = editing::gridStepForZoom (frame.visibleBeats()).majorStep;
    bridge::TimeRange range { b, b + length };
    const auto count = MIXWELL_ENGINE (mix_nrOfEffectBlocks) (mix);
    for (std::int64_t i = 0; i < count; ++i)
    {
        const auto other = MIXWELL_ENGINE (mix_effectBlock) (mix, i);
        if (! other || MIXWELL_ENGINE (mixClipTransition_laneIndex) (other) != n)
            continue;
        const double s = rangeOf (other).start;
        // With the cursor at 16 and a step of 4, another transition starting at 18 gives the range
        // 16 to 18; one starting at 20 does not shorten it. The first match in the mix's order is
        // used.
        if (b <= s && s < b + length)
        {
            range.end = s;
            break;
        }
    }

    // An undo step of its own: without one the new transition would join whatever step is open
    // (a move of items before it), and one undo would take back both.
    editing::beginEditTransaction (mix, {});
    auto made = bridge::constructClipTransition (mix);
    if (! made)
        return;
    // Range and lane are set while the transition is still outside the mix, so it is already in
    // its place when added.
    MIXWELL_ENGINE (mixClipTransition_setRangeOnMix) (made.handle(), ::TimeRange { range.start, range.end });
    MIXWELL_ENGINE (mixClipTransition_setLaneIndex) (made.handle(), n);
    // Ownership passes to the mix here; made must not be used afterwards, only the returned
    // handle, which is null if adding failed.
    const auto added = bridge::addEffectBlockToMix (mix, std::move (made));
    if (! added)
        return;
    addStemEffectWhereNeeded (mix, added);
}

// True if a clip on the transition's lane has stem mode enabled and overlaps its range. Touching
// is not enough: for a transition from 32 to 40, a clip ending at 32 does not count, one ending at
// 33 does.
bool stemsUsable (bridge::Handle<MixHandle> mix, bridge::Handle<MixClipTransitionHandle> transition)
{
    const auto lane = MIXWELL_ENGINE (mixClipTransition_laneIndex) (transition);
    const auto range = rangeOf (transition);
    for (const auto clip : bridge::clipsOf (mix))
    {
        if (! clip || bridge::laneIndexOf (clip) != lane || ! MIXWELL_ENGINE (mixClip_stemModeEnabled) (clip))
            continue;
        const auto clipRange = bridge::rangeOnMixInBeats (clip);
        if (clipRange.start < range.end && range.start < clipRange.end)
            return true;
    }
    return false;
}

// An existing stem effect is left as it is, so calling this again does not add a second one. The
// transition needs its final lane and range first, because stemsUsable decides by them.
void addStemEffectWhereNeeded (bridge::Handle<MixHandle> mix, bridge::Handle<MixClipTransitionHandle> transition)
{
    if (! MIXWELL_ENGINE (mixClipTransition_stemEffect) (transition) && stemsUsable (mix, transition))
        bridge::addStemEffectToTransition (transition, bridge::transitionEffectFromUniqueId (QStringLiteral ("stems"), transition));
}

// Assigns the three slots outright, replacing whatever they held. The combo boxes and interval
// boxes have layers of their own, apart from the blocks placed above.
void addTransitionLayers (editor::CanvasLayerSlots& layerTable)
{
    layerTable[editor::CanvasLayer::clipTransitions] = placeTransitionsOnCanvas;
    layerTable[editor::CanvasLayer::transitionCombos] = placeComboBoxes;
    layerTable[editor::CanvasLayer::intervalBoxes] = placeIntervalBoxes;
}
} // namespace transitions
