/*
 * Builds the canvas elements of the tempo row anew from the mix at each call. targetViews first
 * lays the targets out, then each one becomes a box with a pin, or only a pin with a ramp or
 * marker where the next one is too near, and a range selection may add a jump button. The
 * elements' callbacks hold the canvas by reference, so it must outlive them; what else they need
 * is copied in. Edits go from a callback to the mix and end in a rebuild, which is why a running
 * drag is kept in the canvas and not in an element.
 */
#include "ui/editor/TempoRow.h"

#include "ui/bridge/Bound.h"
#include "ui/editing/FreePositioning.h"
#include "ui/editing/GridStep.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongGridSection.h"
#include "ui/editing/TempoCommands.h"
#include "ui/editing/TransactionScope.h"
#include "ui/editor/CanvasClick.h"
#include "ui/editor/ClipGestures.h"
#include "ui/editor/ItemContextMenu.h"
#include "ui/editor/MixItemSelection.h"
#include "ui/editor/TempoTargetBpmBox.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"
#include "ui/kit/marks/PinDiamond.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <string>

namespace editor
{
namespace
{
    // Besides being drawn, this width decides when two targets are crowded and when the jump
    // button has no room.
    constexpr double boxWidth = 64.0;
    constexpr double pinSize = 22.0;
    constexpr double coveredOpacity = 0.33;
    // How far a press must move along its handle's axis before it is a drag, not a tap.
    constexpr double dragStartDistance = 2.0;
    // Pixels of vertical movement per BPM on the box.
    constexpr double pixelsPerBpm = 5.0;
    // The lane the time cursor goes to when a target is tapped.
    constexpr std::int64_t tappedTargetLane = 1;
    constexpr const char* jumpIcon = "assets/icons/add_tempo_target.png";

    enum class RampDirection
    {
        down,
        flat,
        up
    };

    // One target as this build lays it out.
    struct TargetView
    {
        editing::TempoTargetReading reading;
        double x = 0.0;
        bool covered = false;
        kit::ItemSelectionState state = kit::ItemSelectionState::none;

        // The key is made from the target's address and not its index, so it stays the same when
        // targets change order between two builds.
        std::string suffix() const { return std::to_string (reading.target.address()); }
        double opacity() const { return covered ? coveredOpacity : 1.0; }
    };

    std::vector<TargetView> targetViews (const CanvasState& canvas, const CanvasFrame& frame)
    {
        std::vector<TargetView> views;
        const auto* move = canvas.move.get();
        for (auto& reading : editing::tempoTargetsOf (canvas.editor.mix()))
        {
            const auto item = editing::EditItem::ofTempoTarget (reading.target);
            TargetView view;
            const bool moving = move != nullptr && move->isPartOfMove (item);
            // While items are being moved, only the drawn place of a moving target is shifted. Its
            // reading keeps the position stored in the mix.
            const double position = reading.position + (moving ? move->beatDelta() : 0.0);
            view.x = frame.pixelsPerBeat * position;
            if (move != nullptr && ! moving)
            {
                const auto& span = move->snapshot();
                // A target that stays put is dimmed while the moved span lies over it, both ends
                // included. With a span of 32 to 64 moved by 8 beats, targets from 40 to 72 are
                // covered.
                view.covered = reading.position >= span.earliestStart + move->beatDelta()
                               && reading.position <= span.latestEnd + move->beatDelta();
            }
            view.state = selectionStateOf (canvas.editor, item);
            // Moved out last, because the item, the position and the cover test above still read
            // it.
            view.reading = std::move (reading);
            views.push_back (std::move (view));
        }
        return views;
    }

    // A tap: the time cursor at the target on lane 1 (the mix's last lane when it has fewer),
    // then a click of the target.
    void tapTarget (CanvasState& canvas, const editing::TempoTargetReading& target, Qt::KeyboardModifiers modifiers)
    {
        const auto lanes = static_cast<std::int64_t> (canvas.editor.songsByLane().size());
        takeSelectionFromLists (canvas);
        // With three lanes the bounds are 0 and 2 and the cursor goes to lane 1; with one lane, or
        // none, both bounds are 0 and it goes to lane 0. The inner max keeps the upper bound from
        // falling below the lower one, which std::clamp does not allow.
        setTimeCursor (canvas, std::clamp<std::int64_t> (tappedTargetLane, 0, std::max<std::int64_t> (lanes - 1, 0)), target.position);
        selectMixItem (canvas.editor, editing::EditItem::ofTempoTarget (target.target), modifiers);
    }

    // A right click: an unselected target becomes the focused item and the whole selection,
    // then the menu that fits the selection opens at the pointer.
    void rightClickTarget (CanvasState& canvas, const editing::TempoTargetReading& target, QPointF globalPosition)
    {
        const auto item = editing::EditItem::ofTempoTarget (target.target);
        const auto& selection = canvas.editor.selection();
        // A target that is already selected leaves the selection alone, so the menu can act on
        // several items at once.
        if (std::find (selection.begin(), selection.end(), item) == selection.end())
        {
            takeSelectionFromLists (canvas);
            canvas.editor.setSelection ({ item });
        }
        openItemContextMenu (canvas, globalPosition);
    }

    // The end of a drag: the guides go and the clips follow the tempo (the caller drops the
    // accumulator with the gesture).
    void endDrag (CanvasState& canvas)
    {
        // Called only when a drag really started, so a tap neither clears guides nor retimes
        // clips.
        canvas.snapGuides.clear();
        editing::retimeClipsToTempo (canvas.editor.mix());
    }

    // What a box or pin does with the pointer. The gesture lives in the canvas state, since the
    // element is built anew while it runs.
    bool handlePointer (CanvasState& canvas, const CanvasFrame& frame, const TargetView& view, TempoTargetGesture::Part part,
                        const std::string& boxKey, const kit::CanvasPointerEvent& event)
    {
        using Type = kit::CanvasPointerEvent::Type;
        // The result is true only for a left press, which starts a gesture. Where a branch
        // rebuilds, it does so last and reads nothing of this view afterwards, because the element
        // that owns the callback is replaced.
        const auto mix = canvas.editor.mix();
        const auto& target = view.reading;
        auto& gesture = canvas.tempoGesture;
        // All boxes and pins share the one gesture in the canvas, so an event counts only if both
        // the target and the part match the ones that were pressed.
        const bool ours = gesture && gesture->target == target.target && gesture->part == part;

        switch (event.type)
        {
            case Type::press:
                if (event.button == Qt::RightButton)
                {
                    rightClickTarget (canvas, target, event.globalPosition);
                    canvas.rebuild();
                    return false;
                }
                if (event.button != Qt::LeftButton)
                    return false;
                // A press only remembers where it happened. The edit transaction waits for the
                // drag to start, so a tap opens none.
                gesture = TempoTargetGesture { part, target.target, target.index, event.position, event.position };
                if (part == TempoTargetGesture::Part::box)
                    TempoTargetBpmBox::setPressed (canvas, boxKey, true);
                return true;

            case Type::move:
            {
                if (! ours || ! event.buttons.testFlag (Qt::LeftButton))
                    return false;
                const bool vertical = part == TempoTargetGesture::Part::box;
                const QPointF moved = event.position - gesture->pressedAt;
                if (! gesture->dragging)
                {
                    // Only the handle's own axis counts: a box pulled 30 px sideways does not
                    // start a drag, one pulled 2 px up does.
                    if (std::abs (vertical ? moved.y() : moved.x()) < dragStartDistance)
                        return false;
                    // The drag's updates count from the press, so no movement is lost to the start.
                    editing::beginEditTransaction (mix, QString());
                    gesture->dragging = true;
                    gesture->startValue = vertical ? target.bpm : target.position;
                    gesture->lastValue = gesture->startValue;
                    gesture->sum = 0.0;
                    gesture->lastPointer = gesture->pressedAt;
                }
                const QPointF delta = event.position - gesture->lastPointer;
                gesture->lastPointer = event.position;
                const auto timeline = MIXWELL_ENGINE (mix_timeline) (mix);
                double value = 0.0;
                if (vertical)
                {
                    // Screen y grows downwards, so the sign is turned: 10 px up adds 2 BPM. The
                    // sum keeps the raw movement and boxTempo's result is never fed back into it,
                    // so small steps are not lost and adjustments do not pile up.
                    gesture->sum += -delta.y() / pixelsPerBpm;
                    value = editing::boxTempo (gesture->startValue + gesture->sum);
                }
                else
                {
                    // Each movement is converted at the scale of the frame that handles it, so at
                    // 20 px per beat 40 px make 2 beats, and a zoom during the drag does not alter
                    // the beats already summed.
                    gesture->sum += delta.x() / frame.pixelsPerBeat;
                    value = gesture->startValue + gesture->sum;
                    // Snapping changes the value to be written, not the sum. The target can
                    // therefore leave a grid line once the pointer has gone far enough. The grid's
                    // step follows the zoom through the number of visible beats.
                    if (! editing::isFreePositioning (canvas.editor, frame.pixelsPerBeat, event.modifiers.testFlag (Qt::ControlModifier)))
                        value = editing::snapToSongGrid (editing::gridSectionsOf (frame.songs), value,
                                                         editing::gridStepForZoom (frame.visibleBeats()).minorStep);
                }
                // A scale of zero would make the division infinite or NaN, which must not reach
                // the timeline. An unchanged value is dropped too, which saves a write and a
                // rebuild while the target rests on a grid line.
                if (! std::isfinite (value) || value == gesture->lastValue)
                    return false;
                gesture->lastValue = value;
                if (vertical)
                    MIXWELL_ENGINE (mixTimeline_changeTempoTargetTempo) (timeline, gesture->index, value);
                else
                    MIXWELL_ENGINE (mixTimeline_changeTempoTargetPosition) (timeline, gesture->index, value);
                canvas.rebuild();
                return false;
            }

            case Type::release:
            // A cancel ends the gesture like a release but never counts as a tap. The values a
            // drag has already written stay in the mix.
            case Type::cancel:
            {
                if (! ours)
                    return false;
                if (part == TempoTargetGesture::Part::box)
                    TempoTargetBpmBox::setPressed (canvas, boxKey, false);
                // Worked out before the gesture is reset, since it reads the press from it. The
                // full distance is measured here, so a box pulled sideways is neither dragged nor
                // tapped.
                const bool tapped = event.type == Type::release && ! gesture->dragging
                                    && QLineF (gesture->pressedAt, event.position).length() < dragStartDistance;
                if (gesture->dragging)
                    endDrag (canvas);
                gesture.reset();
                if (tapped)
                    tapTarget (canvas, target, event.modifiers);
                canvas.rebuild();
                return false;
            }
        }
        return false;
    }

    kit::CanvasElement stepArrow (CanvasState& canvas, const TargetView& view, QRectF box, bool up)
    {
        kit::CanvasElement arrow;
        arrow.key = "TempoTargetBox_" + view.suffix() + (up ? ".up" : ".down");
        const double half = box.height() / 2.0;
        // The two arrows share a 12 px strip at the box's right edge, the upper half stepping up
        // and the lower half down.
        arrow.rect = QRectF (box.right() - 12.0, up ? box.top() : box.top() + half, 12.0, half);
        arrow.hit = kit::HitKind::opaque;
        arrow.cursor = Qt::PointingHandCursor;
        const double opacity = view.opacity();
        arrow.paint = [up, opacity] (QPainter& painter, const kit::CanvasElement& self) {
            painter.save();
            painter.setOpacity (opacity);
            painter.setRenderHint (QPainter::Antialiasing);
            // The 2 px shift brings both triangles closer to the middle of the box, the upper one
            // down and the lower one up.
            const QPointF c = self.rect.center() + QPointF (-1.0, up ? 2.0 : -2.0);
            QPainterPath triangle;
            triangle.moveTo (c + QPointF (-3.0, up ? 1.5 : -1.5));
            triangle.lineTo (c + QPointF (3.0, up ? 1.5 : -1.5));
            triangle.lineTo (c + QPointF (0.0, up ? -1.5 : 1.5));
            triangle.closeSubpath();
            painter.fillPath (triangle, QColor (0x85, 0x94, 0x9C));
            painter.restore();
        };
        const auto index = view.reading.index;
        arrow.onPointer = [&canvas, index, up] (const kit::CanvasPointerEvent& event) {
            if (event.type != kit::CanvasPointerEvent::Type::press || event.button != Qt::LeftButton)
                return false;
            // One press is one step of 1 BPM. It returns false and sets no gesture, so it cannot
            // turn into a drag.
            editing::stepTempoTarget (canvas.editor.mix(), index, up ? 1.0 : -1.0);
            canvas.rebuild();
            return false;
        };
        return arrow;
    }

    void addBox (std::vector<kit::CanvasElement>& into, CanvasState& canvas, const CanvasFrame& frame, const TargetView& view)
    {
        const auto& row = frame.layout.tempoRow;
        const std::string key = "TempoTargetBox_" + view.suffix();
        const QRectF rect (view.x, row.top, boxWidth, row.height());
        TempoTargetBpmBox box { view.reading.bpm, view.state, view.opacity() };
        // Frame and view are copied into the callback because they belong to this build, while
        // events arrive after it has finished.
        auto element = box.element (canvas, key, rect, [&canvas, frame, view, key] (const kit::CanvasPointerEvent& event) {
            return handlePointer (canvas, frame, view, TempoTargetGesture::Part::box, key, event);
        });
        element.children.push_back (stepArrow (canvas, view, rect, true));
        element.children.push_back (stepArrow (canvas, view, rect, false));
        into.push_back (std::move (element));
    }

    void addMarker (std::vector<kit::CanvasElement>& into, const CanvasFrame& frame, const TargetView& view)
    {
        const auto& row = frame.layout.tempoRow;
        kit::CanvasElement marker;
        // Shares the box's key, which cannot clash because a target gets either a marker or a box
        // in one build. The marker has no pointer callback, so a crowded target is handled by its
        // pin.
        marker.key = "TempoTargetBox_" + view.suffix();
        marker.rect = QRectF (view.x - 1.0, row.top, 2.0, row.height());
        const double opacity = view.opacity();
        marker.paint = [opacity] (QPainter& painter, const kit::CanvasElement& self) {
            painter.save();
            painter.setOpacity (opacity);
            painter.fillRect (self.rect, QColor (60, 69, 73));
            painter.restore();
        };
        into.push_back (std::move (marker));
    }

    void addPin (std::vector<kit::CanvasElement>& into, CanvasState& canvas, const CanvasFrame& frame, const TargetView& view)
    {
        const auto& row = frame.layout.tempoRow;
        kit::CanvasElement pin;
        pin.key = "TempoTargetDragPin_" + view.suffix();
        // Centred on the target's x and on the row's bottom edge, so 11 px of the 22 px pin hang
        // below the row.
        pin.rect = QRectF (view.x - pinSize / 2.0, row.bottom - pinSize / 2.0, pinSize, pinSize);
        pin.hit = kit::HitKind::opaque;
        pin.takesHover = true;
        pin.cursor = Qt::OpenHandCursor;
        const double opacity = view.opacity();
        pin.paint = [look = kit::PinDiamond { view.state }, opacity] (QPainter& painter, const kit::CanvasElement& self) {
            painter.save();
            painter.setOpacity (opacity);
            look.paint (painter, self.rect);
            painter.restore();
        };
        const std::string boxKey = "TempoTargetBox_" + view.suffix();
        pin.onPointer = [&canvas, frame, view, boxKey] (const kit::CanvasPointerEvent& event) {
            return handlePointer (canvas, frame, view, TempoTargetGesture::Part::pin, boxKey, event);
        };
        into.push_back (std::move (pin));
    }

    kit::CanvasElement rampView (const CanvasFrame& frame, const TargetView& from, const TargetView& to, double left, double width)
    {
        const auto& row = frame.layout.tempoRow;
        kit::CanvasElement ramp;
        ramp.key = "TempoRamp_" + to.suffix();
        // The width is negative when a moved target has been drawn past its neighbour: left 300
        // and width -50 become a rectangle from 250 to 300.
        ramp.rect = QRectF (left, row.top, width, row.height()).normalized();
        const auto direction = from.reading.bpm > to.reading.bpm   ? RampDirection::down
                               : from.reading.bpm == to.reading.bpm ? RampDirection::flat
                                                                    : RampDirection::up;
        // The ramp belongs to the target it leads to, so its highlight and its opacity both follow
        // that one.
        const bool highlighted = to.state != kit::ItemSelectionState::none;
        const double opacity = to.opacity();
        ramp.paint = [direction, highlighted, opacity] (QPainter& painter, const kit::CanvasElement& self) {
            // A line across the row rising, level or falling towards the next target, ending
            // in an arrow head.
            const QRectF area = self.rect.adjusted (2.0, 8.0, -4.0, -8.0);
            // The insets take 6 px off the width, so a ramp of 6 px or less draws nothing.
            if (area.width() <= 0.0)
                return;
            const double startY = direction == RampDirection::up ? area.bottom() : direction == RampDirection::down ? area.top() : area.center().y();
            const double endY = direction == RampDirection::up ? area.top() : direction == RampDirection::down ? area.bottom() : area.center().y();
            const QLineF line (area.left(), startY, area.right(), endY);
            painter.save();
            painter.setOpacity (opacity);
            painter.setRenderHint (QPainter::Antialiasing);
            const QColor colour = kit::SelectionStyle::of (highlighted ? kit::ItemSelectionState::explicitly : kit::ItemSelectionState::none).accent;
            painter.setPen (QPen (colour, 1.5, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine (line);
            QLineF head = line;
            // A negative length turns the copy around its start. Moved on to the line's end, it
            // reaches from the tip up to 6 px back along the line, and the two barbs are that
            // piece turned by 30 degrees to either side.
            head.setLength (-std::min (6.0, line.length()));
            head.translate (line.p2() - line.p1());
            for (const double turn : { 30.0, -30.0 })
            {
                QLineF barb (line.p2(), head.p2());
                barb.setAngle (barb.angle() + turn);
                painter.drawLine (barb);
            }
            painter.restore();
        };
        return ramp;
    }

    void addJumpButton (std::vector<kit::CanvasElement>& into, CanvasState& canvas, const CanvasFrame& frame,
                        const std::vector<TargetView>& views)
    {
        const auto& range = canvas.editor.rangeSelection();
        // The hover buttons hide while the library's songs or several of the list's are selected.
        if (! range || ! isCanvasFocused (canvas))
            return;
        const double beat = range->range.start;
        const double x = frame.pixelsPerBeat * beat;
        if (! std::isfinite (x))
            return;
        // Two 64 px spans overlap if each starts before the other ends. A target at x = 100 blocks
        // a button at 163 but not at 164, where they only touch. Crowded targets count with a full
        // box width as well, though they show none.
        const bool underABox = std::any_of (views.begin(), views.end(), [x] (const TargetView& view) {
            return view.x < x + boxWidth && x < view.x + boxWidth;
        });
        if (underABox)
            return;
        const auto mix = canvas.editor.mix();
        const double bpm = editing::wholeTempoAt (mix, beat);
        // Written this way round so that a NaN tempo gives no button either.
        if (! (bpm > 0.0))
            return;
        const auto& row = frame.layout.tempoRow;
        const QString label = QString::number (static_cast<long long> (bpm));

        kit::CanvasElement button;
        button.key = "TempoJumpButton";
        button.rect = QRectF (x, row.top, boxWidth, row.height());
        button.hit = kit::HitKind::opaque;
        button.takesHover = true;
        button.cursor = Qt::PointingHandCursor;
        button.toolTip = QStringLiteral ("Create a BPM jump automation to ") + label + QStringLiteral (" bpm");
        button.paint = [label] (QPainter& painter, const kit::CanvasElement& self) {
            painter.save();
            painter.setRenderHint (QPainter::Antialiasing);
            painter.setPen (QPen (QColor (0x3C, 0x45, 0x49), 1.0, Qt::DashLine));
            painter.setBrush (Qt::NoBrush);
            painter.drawRoundedRect (self.rect.adjusted (0.5, 0.5, -0.5, -0.5), 4.0, 4.0);
            const QColor ink (0x85, 0x94, 0x9C);
            const QRectF icon (self.rect.left() + 6.0, self.rect.center().y() - 8.0, 16.0, 16.0);
            kit::Icons::paint (painter, icon, QString::fromLatin1 (jumpIcon), ink);
            painter.setFont (kit::Fonts::roboto (14, 400));
            painter.setPen (ink);
            painter.drawText (self.rect.adjusted (24.0, 0.0, -4.0, 0.0), Qt::AlignCenter, label);
            painter.restore();
        };
        // The beat and tempo of this build are captured, so a press adds the very tempo that the
        // label and tooltip name.
        button.onPointer = [&canvas, beat, bpm] (const kit::CanvasPointerEvent& event) {
            if (event.type != kit::CanvasPointerEvent::Type::press || event.button != Qt::LeftButton)
                return false;
            editing::addTempoJump (canvas.editor.mix(), beat, bpm);
            canvas.rebuild();
            return false;
        };
        into.push_back (std::move (button));
    }
} // namespace

std::vector<kit::CanvasElement> buildTempoTargetsLayer (CanvasState& canvas, const CanvasFrame& frame)
{
    const auto views = targetViews (canvas, frame);
    std::vector<kit::CanvasElement> ramps;
    std::vector<kit::CanvasElement> unselected;
    std::vector<kit::CanvasElement> selected;

    for (std::size_t j = 0; j < views.size(); ++j)
    {
        const auto& view = views[j];
        const auto* next = j + 1 < views.size() ? &views[j + 1] : nullptr;
        // Only an unselected target gives up its box, when the next one starts within its 64 px:
        // at x = 100 a next target at 164 crowds it, one at 165 does not. The last target has no
        // next one and always keeps its box.
        const bool crowded = next != nullptr && next->x <= view.x + boxWidth && view.state == kit::ItemSelectionState::none;
        if (crowded)
        {
            // The ramp takes the whole gap here, as no box stands in it. Without a ramp the marker
            // shows where the target is.
            if (next->reading.ramp)
                ramps.push_back (rampView (frame, view, *next, view.x, next->x - view.x));
            else
                addMarker (unselected, frame, view);
            addPin (unselected, canvas, frame, view);
            continue;
        }
        auto& children = view.state != kit::ItemSelectionState::none ? selected : unselected;
        addBox (children, canvas, frame, view);
        addPin (children, canvas, frame, view);
        // The rectangle starts 3 px after the box and ends 3 px past the next target, which the
        // painter's insets make up for. With targets at 100 and 300 it runs from 167 to 303, and
        // the line from 169 to 299.
        if (next != nullptr && next->reading.ramp)
            ramps.push_back (rampView (frame, view, *next, view.x + boxWidth + 3.0, next->x - view.x - boxWidth));
    }

    // The layer's order is ramps, unselected targets, selected targets and then the jump button,
    // whatever the order of the targets in the mix.
    std::vector<kit::CanvasElement> layer = std::move (ramps);
    std::move (unselected.begin(), unselected.end(), std::back_inserter (layer));
    std::move (selected.begin(), selected.end(), std::back_inserter (layer));
    addJumpButton (layer, canvas, frame, views);
    return layer;
}
} // namespace editor
