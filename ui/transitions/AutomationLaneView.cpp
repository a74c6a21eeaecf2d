/*
 * Builds the canvas elements of a transition's automation lane and turns pointer events on them
 * into edits of the curve. Each build reads the automation into a Curve that the closures paint
 * and hit-test from; what must last between builds, such as the preview and the drag, sits in the
 * canvas's lane state, looked up by transition. Handlers change that state or the engine, call the
 * view's start, update and end callbacks and have the canvas rebuild. An existing point is dragged
 * through its handle, a point just added through the lane's area, which took the press.
 */
#include "ui/transitions/AutomationLaneView.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineText.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/TransactionScope.h"
#include "ui/editor/CanvasState.h"
#include "ui/kit/Fonts.h"
#include "ui/transitions/EffectColourSet.h"
#include "ui/transitions/EffectParameterValues.h"
#include "ui/transitions/TransitionCanvasState.h"
#include "ui/transitions/TransitionEditSession.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace transitions
{
namespace
{
    // Both limits must hold for a release to count as a click: 1.5 px of travel after 0.3 s is
    // one, the same travel after 0.6 s is the end of a drag.
    constexpr double clickTravel = 2.0;
    constexpr double clickSeconds = 0.5;

    // Wall-clock time; only the difference between a press and its release is used.
    double nowSeconds()
    {
        return static_cast<double> (QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    }

    bridge::Handle<EffectParameterSpecHandle> specOf (bridge::Handle<EffectParameterAutomationHandle> automation)
    {
        return MIXWELL_ENGINE (effectParameter_spec) (MIXWELL_ENGINE (effectParameterAutomation_target) (automation));
    }

    /** What one build reads of the shown automation. */
    struct Curve
    {
        bridge::Handle<EffectParameterAutomationHandle> automation;
        bool assigned = false;
        float startValue = 0.0f, endValue = 0.0f, currentValue = 0.0f;
        // Empty when the parameter has no centre; then no centre line is drawn and no handle is
        // drawn hollow.
        std::optional<float> centre;
        bridge::TimeRange range;
        /** Normalised (position, value) and the beat position of each point. */
        std::vector<QPointF> points;
        // Runs parallel to `points`: beats[i] belongs to points[i]. Both keep the engine's order,
        // so i is also the index the engine's point calls take.
        std::vector<double> beats;
    };

    // Points are read only for an editable lane. A lower lane therefore draws one straight line
    // from start to end value, even when the automation has points.
    Curve readCurve (bridge::Handle<MixClipTransitionHandle> transition, bridge::Handle<EffectParameterAutomationHandle> automation,
                     bool editable)
    {
        Curve curve;
        curve.automation = automation;
        curve.range = bridge::TimeRange::fromRangeRecord (MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (transition));
        if (! automation)
            return curve;
        const ParameterHandle parameter (MIXWELL_ENGINE (effectParameterAutomation_target) (automation));
        if (const auto centre = normalisedCentre (SpecHandle (MIXWELL_ENGINE (effectParameter_spec) (parameter))))
            curve.centre = static_cast<float> (*centre);
        curve.currentValue = static_cast<float> (normalisedCurrentValue (parameter));
        curve.assigned = MIXWELL_ENGINE (effectParameterAutomation_isAssigned) (automation);
        // Without a curve both ends take the current value, so the lane shows a flat line at the
        // parameter's setting.
        curve.startValue = curve.assigned ? MIXWELL_ENGINE (effectParameterAutomation_startValue) (automation) : curve.currentValue;
        curve.endValue = curve.assigned ? MIXWELL_ENGINE (effectParameterAutomation_endValue) (automation) : curve.currentValue;
        if (editable && curve.assigned)
        {
            const double length = curve.range.length();
            const auto count = MIXWELL_ENGINE (effectParameterAutomation_numPoints) (automation);
            for (std::int16_t i = 0; i < count; ++i)
            {
                const auto point = MIXWELL_ENGINE (effectParameterAutomation_point) (automation, i);
                // The position becomes a share of the range: with a range from beat 64 to 96, a
                // point at beat 72 gives (72 - 64) / 32 = 0.25.
                const double x = length > 0.0 ? (point.position - curve.range.start) / length : curve.range.start;
                curve.points.emplace_back (x, point.value);
                curve.beats.push_back (point.position);
            }
        }
        return curve;
    }

    // The value axis is flipped, as pixels grow downwards. In a lane at (100, 20), 200 wide and 80
    // high, (0.25, 0.75) lands on (150, 40).
    QPointF pixelOf (const QRectF& lane, QPointF normalised)
    {
        return { lane.left() + lane.width() * normalised.x(), lane.top() + lane.height() * (1.0 - normalised.y()) };
    }

    QPointF clampInto (const QRectF& area, QPointF p)
    {
        // std::clamp needs an upper bound no lower than the lower one. An area turned inside out
        // by insets larger than the lane would break that, so std::max raises the upper bound and
        // the point falls on the left or top edge.
        return { std::clamp (p.x(), area.left(), std::max (area.left(), area.right())),
                 std::clamp (p.y(), area.top(), std::max (area.top(), area.bottom())) };
    }

    // Holds a handle inside the lane by the inset. The curve itself runs through the unclamped
    // position, so near an edge a handle can sit beside its line.
    QPointF handlePixel (const QRectF& lane, QPointF normalised)
    {
        return clampInto (lane.adjusted (AutomationLaneView::handleInset, AutomationLaneView::handleInset, -AutomationLaneView::handleInset,
                                         -AutomationLaneView::handleInset),
                          pixelOf (lane, normalised));
    }

    QRectF squareAround (QPointF centre, double size)
    {
        return { centre.x() - size / 2.0, centre.y() - size / 2.0, size, size };
    }

    void paintCurve (QPainter& painter, const QRectF& lane, const Curve& curve, QColor colour, bool active)
    {
        // Sorts a copy, because the order in `curve.points` carries the engine's indexes, which
        // the handles rely on.
        std::vector<QPointF> sorted = curve.points;
        std::sort (sorted.begin(), sorted.end(), [] (QPointF a, QPointF b) { return a.x() < b.x(); });
        // The path runs from the start value at the left edge to the end value at the right edge,
        // so a curve without points is still a line.
        QPainterPath path (pixelOf (lane, { 0.0, curve.startValue }));
        for (const auto point : sorted)
            path.lineTo (pixelOf (lane, point));
        path.lineTo (pixelOf (lane, { 1.0, curve.endValue }));

        painter.save();
        painter.setRenderHint (QPainter::Antialiasing);
        // Multiplies with the alphas below: the fill of an active lane without a curve comes out
        // at 0.5 × 0.15 = 0.075.
        painter.setOpacity (curve.assigned ? 1.0 : 0.5);
        // Only this copy is closed along the lane's bottom. The open path is kept for the stroke,
        // which would otherwise also draw the sides and the bottom edge.
        QPainterPath fill = path;
        fill.lineTo (lane.bottomRight());
        fill.lineTo (lane.bottomLeft());
        fill.closeSubpath();
        QColor under = colour;
        under.setAlphaF (active ? 0.15 : 0.08);
        painter.fillPath (fill, under);
        if (curve.centre)
        {
            QColor centreLine = colour;
            centreLine.setAlphaF (0.25);
            const double y = pixelOf (lane, { 0.0, *curve.centre }).y();
            painter.setPen (QPen (centreLine, 1.0, Qt::DashLine));
            painter.drawLine (QPointF (lane.left(), y), QPointF (lane.right(), y));
        }
        painter.setPen (QPen (colour, active ? 1.5 : 1.0));
        painter.setBrush (Qt::NoBrush);
        painter.drawPath (path);
        painter.restore();
    }

    // Adds a point where the preview stands and starts dragging it. `state.preview` must be set,
    // as it is read without a test; the caller checks it.
    void addPoint (editor::CanvasState& canvas, const AutomationLaneView& lane, const Curve& curve, AutomationLaneState& state,
                   const kit::CanvasPointerEvent& event)
    {
        const auto automation = curve.automation;
        const auto mix = canvas.editor.mix();
        const auto id = bridge::borrowedText (MIXWELL_ENGINE (effectParameterSpec_uniqueId) (specOf (automation)));
        // Opened ahead of the assignment and the new point, so that a first point and the curve it
        // brings into being belong to the same step.
        editing::beginEditTransaction (mix, QString::fromLatin1 (TransitionEditSession::addedAutomationPrefix) + id);
        if (! MIXWELL_ENGINE (effectParameterAutomation_isAssigned) (automation))
        {
            MIXWELL_ENGINE (effectParameterAutomation_assign) (automation, true);
            // Focus first, selection second: keeping the primary item leaves the transition
            // focused while the automation becomes the only selected item.
            canvas.editor.setPrimaryItem (editing::EditItem::ofClipTransition (lane.transition), false);
            canvas.editor.setSelection ({ editing::EditItem::ofAutomation (automation) }, editing::MixEditorState::Primary::keep);
        }
        // A copy, since the state's preview is cleared before this function ends.
        const auto preview = *state.preview;
        // The reverse of the normalising in readCurve: x = 0.25 in a range from beat 64 to 96
        // gives beat 72.
        const double position = curve.range.start + preview.x() * curve.range.length();
        const auto index = MIXWELL_ENGINE (effectParameterAutomation_addPoint) (
            automation, MIXWELL_ENGINE (curvePoint_create) (static_cast<float> (position), static_cast<float> (preview.y())));
        state.preview.reset();
        // An add that added nothing (-1) starts no drag of a point that is not there.
        if (index < 0)
            return;
        // `addedPoint` sends the following events to the lane area's drag branch; `activeDrag`
        // marks the point as dragged for the next builds, which label its value.
        state.addedPoint = index;
        state.activeDrag = index;
        state.lastPointer = event.position;
        // The last argument is false for a point just added; a press on an existing handle passes
        // true.
        if (lane.callbacks.start)
            lane.callbacks.start ({ event.position, {}, event.modifiers }, index, false);
    }

    // `index` must lie within `curve.points`; the caller checks this.
    kit::CanvasElement valueLabel (const QRectF& lane, const Curve& curve, int index, const AutomationLaneLook& look)
    {
        const auto point = curve.points[static_cast<std::size_t> (index)];
        // The point is clamped into the lane before the shift, not after, so the label may reach
        // beyond the lane. At 28 px up and 20 px high, it ends 8 px above the point.
        const QPointF anchor = clampInto (lane, pixelOf (lane, point)) + QPointF (8.0, -28.0);
        const QString text = look.valueText ? look.valueText (static_cast<float> (point.y())) : QString::number (point.y(), 'f', 2);
        const QFont font = kit::Fonts::roboto (14.0, 400);
        // The extra 8 px are the 4 px margins the paint routine leaves on either side of the text.
        const double width = QFontMetricsF (font).horizontalAdvance (text) + 8.0;
        kit::CanvasElement label;
        label.key = "automationValueLabel";
        label.rect = QRectF (anchor.x(), anchor.y(), width, 20.0);
        label.paint = [text, font, colour = look.main] (QPainter& painter, const kit::CanvasElement& self) {
            painter.save();
            painter.setRenderHint (QPainter::Antialiasing);
            painter.setPen (Qt::NoPen);
            painter.setBrush (QColor (0x0C, 0x0D, 0x0E, 191));
            painter.drawRoundedRect (self.rect, 2.0, 2.0);
            painter.setFont (font);
            painter.setPen (colour);
            painter.drawText (self.rect.adjusted (4.0, 0.0, -4.0, 0.0), Qt::AlignVCenter | Qt::AlignLeft, text);
            painter.restore();
        };
        return label;
    }
} // namespace

AutomationLaneLook automationLaneLook (bridge::Handle<EffectParameterAutomationHandle> automation)
{
    AutomationLaneLook look;
    const EffectHandle effect (MIXWELL_ENGINE (effectParameterAutomation_targetEffect) (automation));
    const ParameterHandle parameter (MIXWELL_ENGINE (effectParameterAutomation_target) (automation));
    look.main = effectKindColours (effect, parameter).main;
    // Without a descriptor the name stays empty, and elements() then builds no name for the lane.
    if (const auto* descriptor = parameterDescriptor (automation))
        look.name = descriptor->displayName;
    look.valueText = [automation] (float normalised) { return automationValueText (automation, normalised); };
    return look;
}

std::vector<bridge::Handle<TransitionEffectHandle>> effectsOfTransition (bridge::Handle<MixClipTransitionHandle> transition)
{
    std::vector<bridge::Handle<TransitionEffectHandle>> effects;
    // Null effects are dropped here, so callers can ask each returned effect for its automations
    // without a test.
    const auto add = [&effects] (bridge::Handle<TransitionEffectHandle> effect) {
        if (effect)
            effects.push_back (effect);
    };
    add (MIXWELL_ENGINE (mixClipTransition_volumeEffect) (transition));
    add (MIXWELL_ENGINE (mixClipTransition_eqEffect) (transition));
    add (MIXWELL_ENGINE (mixClipTransition_colorFilterEffect) (transition));
    add (MIXWELL_ENGINE (mixClipTransition_stemEffect) (transition));
    for (std::int64_t slot = 0; slot < 3; ++slot)
        add (MIXWELL_ENGINE (mixClipTransition_slotEffect) (transition, slot));
    return effects;
}

bool AutomationLaneView::showsSelectedAutomation() const
{
    if (! selectedAutomation)
        return false;
    // The edited automation does not count as a selected one: it is shown in its own right, with
    // handles, and not as a view of the selection.
    if (selectedAutomation == MIXWELL_ENGINE (mixClipTransition_getEditedAutomation) (transition))
        return false;
    // The selection may belong to another transition, so the automation must be found among this
    // one's effects before the lane shows it.
    for (const auto effect : effectsOfTransition (transition))
    {
        const auto count = MIXWELL_ENGINE (transitionEffect_numAutomations) (effect);
        for (std::int64_t i = 0; i < count; ++i)
            if (MIXWELL_ENGINE (transitionEffect_automation) (effect, i) == selectedAutomation)
                return true;
    }
    return false;
}

// elements() makes the same choice except during a drag, when it keeps to the edited automation.
bridge::Handle<EffectParameterAutomationHandle> AutomationLaneView::shownAutomation() const
{
    return showsSelectedAutomation() ? selectedAutomation
                                     : bridge::Handle<EffectParameterAutomationHandle> (MIXWELL_ENGINE (mixClipTransition_getEditedAutomation) (transition));
}

std::vector<kit::CanvasElement> AutomationLaneView::elements (editor::CanvasState& canvas, const std::string& key, QRectF rect,
                                                              std::vector<kit::CanvasElement>& overlay) const
{
    std::vector<kit::CanvasElement> built;
    if (rect.width() <= visibleWidth || ! transition)
        return built;
    // The first build creates the entry. The handlers below look it up again by transition and do
    // not hold this reference.
    auto& state = transitionStateOf (canvas).lanes[transition.get()];
    // While a drag runs, the transition's edited automation is shown whatever is selected.
    const bool selectedShown = ! state.activeDrag && showsSelectedAutomation();
    const auto automation = selectedShown ? selectedAutomation
                                          : bridge::Handle<EffectParameterAutomationHandle> (MIXWELL_ENGINE (mixClipTransition_getEditedAutomation) (transition));
    if (! automation)
        return built;
    const bool editable = rect.height() > editableHeight;
    // One reading shared by the closures, which can run after this call has returned; shared
    // ownership keeps it alive as long as one of them needs it. The copy of the view below serves
    // the same end.
    const auto curve = std::make_shared<const Curve> (readCurve (transition, automation, editable));
    const auto look = lookOf ? lookOf (automation) : AutomationLaneLook {};
    const auto self = std::make_shared<const AutomationLaneView> (*this);

    // The curve, which takes no pointer of its own: the lane's area does.
    kit::CanvasElement area;
    area.key = key + ".lane";
    area.rect = rect;
    area.hit = kit::HitKind::translucent;
    // An automation shown only because it is selected gets the thinner line and the fainter fill.
    area.paint = [curve, colour = look.main, active = ! selectedShown] (QPainter& painter, const kit::CanvasElement& element) {
        paintCurve (painter, element.rect, *curve, colour, active);
    };

    // The squares of the handles, which keep the preview from appearing under the pointer where a
    // handle can be grabbed. The range test and the geometry match those of the handles built
    // further down, so the two places must change together.
    std::vector<QRectF> handleAreas;
    // Handles belong to the edited automation only; one shown through the selection gets none.
    const bool handles = editable && curve->assigned && ! selectedShown;
    if (handles)
        for (std::size_t i = 0; i < curve->points.size(); ++i)
            if (curve->beats[i] >= curve->range.start && curve->beats[i] <= curve->range.end)
                handleAreas.push_back (squareAround (handlePixel (rect, curve->points[i]), handleSize));

    if (editable)
    {
        const auto handleHit = handleAreas;
        // The order of the branches matters: a running drag of an added point takes each event
        // first, then come moves without a button, which place the preview, and last the press
        // that uses it.
        area.onPointer = [&canvas, self, curve, editable, handleHit, rect] (const kit::CanvasPointerEvent& event) {
            using Type = kit::CanvasPointerEvent::Type;
            auto& laneState = transitionStateOf (canvas).lanes[self->transition.get()];
            const auto previous = laneState.preview;
            // The area took the press that added the point, so the drag is carried on here and not
            // by the point's new handle. Its index lives in the lane state and so outlasts the
            // rebuild after each event.
            if (laneState.addedPoint)
            {
                const int index = *laneState.addedPoint;
                // Worked out before `lastPointer` moves on; afterwards the difference would be
                // zero.
                const PointerDetails details { event.position, event.position - laneState.lastPointer, event.modifiers };
                laneState.lastPointer = event.position;
                if (event.type == Type::move && self->callbacks.update)
                    self->callbacks.update (details, index, rect.height());
                if (event.type == Type::release || event.type == Type::cancel)
                {
                    // The drag is cleared before the end callback, so whatever that callback sets
                    // off finds no drag running.
                    laneState.addedPoint.reset();
                    laneState.activeDrag.reset();
                    if (self->callbacks.end)
                        self->callbacks.end (details, index);
                }
                canvas.rebuild();
                return false;
            }
            if (event.type == Type::move && event.buttons == Qt::NoButton)
            {
                const QPointF p = event.position;
                const bool overHandle = std::any_of (handleHit.begin(), handleHit.end(), [p] (const QRectF& r) { return r.contains (p); });
                // Cleared on each such move and set again only when the pointer is close to the
                // curve and off the handles.
                laneState.preview.reset();
                if (rect.contains (p) && ! overHandle)
                {
                    const double x = (p.x() - rect.left()) / rect.width();
                    // The value is the curve's own at the pointer's beat, or the current value
                    // while there is no curve. The preview thus sits on the line, and not at the
                    // pointer's height.
                    const double y = curve->assigned ? MIXWELL_ENGINE (effectParameterAutomation_valueAtPosition) (
                                                           curve->automation, static_cast<float> (curve->range.start + x * curve->range.length()))
                                                     : curve->currentValue;
                    // Only the vertical distance counts, in pixels, so the reach is the same for a
                    // high and a low lane.
                    if (std::abs (pixelOf (rect, { x, y }).y() - p.y()) < previewDistance)
                        laneState.preview = QPointF (x, y);
                }
                // Moves that leave the preview as it was cost no rebuild.
                if (laneState.preview != previous)
                    canvas.rebuild();
                return false;
            }
            if (event.type == Type::press && event.button == Qt::LeftButton && laneState.preview && editable)
            {
                addPoint (canvas, *self, *curve, laneState, event);
                canvas.rebuild();
                // addPoint sets `addedPoint` only when the engine returned an index, so a press
                // that added nothing is not taken.
                return laneState.addedPoint.has_value();
            }
            return false;
        };
        // The area takes no hover (the clip below keeps it): leaving it is heard here instead.
        area.onPointerExit = [&canvas, transition = transition.get()] {
            auto& lanes = transitionStateOf (canvas).lanes;
            // Looked up with find, as the index operator would create an entry for a transition
            // that has none.
            const auto found = lanes.find (transition);
            if (found != lanes.end() && found->second.preview && ! found->second.addedPoint)
            {
                found->second.preview.reset();
                canvas.rebuild();
            }
        };
    }
    built.push_back (std::move (area));

    if (editable && state.preview)
    {
        kit::CanvasElement dot;
        dot.key = key + ".preview";
        // Clamped to the lane itself, without the inset the handles keep, and 8 px larger than a
        // handle.
        dot.rect = squareAround (clampInto (rect, pixelOf (rect, *state.preview)), handleSize + 8.0);
        dot.paint = [] (QPainter& painter, const kit::CanvasElement& element) {
            painter.save();
            painter.setRenderHint (QPainter::Antialiasing);
            painter.setPen (Qt::NoPen);
            painter.setBrush (QColor (0xF4, 0xF7, 0xF7));
            painter.drawEllipse (element.rect);
            painter.restore();
        };
        built.push_back (std::move (dot));
    }

    if (handles)
    {
        for (std::size_t i = 0; i < curve->points.size(); ++i)
        {
            // Points outside the range are skipped but keep their index. With a range from 64 to
            // 96 and points at 60, 72 and 80, the handles are those of points 1 and 2, which is
            // what the engine calls and the callbacks expect.
            if (curve->beats[i] < curve->range.start || curve->beats[i] > curve->range.end)
                continue;
            const int index = static_cast<int> (i);
            kit::CanvasElement handle;
            handle.key = key + ".point." + std::to_string (i);
            handle.rect = squareAround (handlePixel (rect, curve->points[i]), handleSize);
            handle.hit = kit::HitKind::opaque;
            handle.takesHover = true;
            handle.cursor = Qt::SizeAllCursor;
            const bool hovered = state.hoveredPoint == index;
            // An exact comparison, made in float because the centre is stored as one. A point on
            // the centre is drawn hollow, a point merely near it filled.
            const bool atCentre = curve->centre && static_cast<float> (curve->points[i].y()) == *curve->centre;
            handle.paint = [hovered, atCentre, colour = look.main] (QPainter& painter, const kit::CanvasElement& element) {
                painter.save();
                painter.setRenderHint (QPainter::Antialiasing);
                const QRectF dot = element.rect.adjusted (2.0, 2.0, -2.0, -2.0);
                painter.setPen (QPen (hovered ? QColor (0xF4, 0xF7, 0xF7) : colour, 1.5));
                painter.setBrush (atCentre ? QBrush (Qt::NoBrush) : QBrush (colour));
                painter.drawEllipse (dot);
                painter.restore();
            };
            // The leave resets the hovered point only if it is still this one, so the enter of the
            // next handle may come before it.
            handle.onHover = [&canvas, transition = transition, index] (bool on) {
                auto& laneState = transitionStateOf (canvas).lanes[transition.get()];
                if (on)
                    laneState.hoveredPoint = index;
                else if (laneState.hoveredPoint == index)
                    laneState.hoveredPoint.reset();
                canvas.rebuild();
            };
            handle.onPointer = [&canvas, self, index, automation, laneHeight = rect.height()] (const kit::CanvasPointerEvent& event) {
                using Type = kit::CanvasPointerEvent::Type;
                auto& laneState = transitionStateOf (canvas).lanes[self->transition.get()];
                const PointerDetails details { event.position, event.position - laneState.lastPointer, event.modifiers };
                switch (event.type)
                {
                    case Type::press:
                        if (event.button != Qt::LeftButton)
                            return false;
                        laneState.activeDrag = index;
                        laneState.lastPointer = event.position;
                        laneState.pressedAt = event.position;
                        laneState.pressedAtSeconds = nowSeconds();
                        // `details` holds a delta measured from wherever the pointer was last
                        // noted, so the press passes an empty one instead.
                        if (self->callbacks.start)
                            self->callbacks.start ({ event.position, {}, event.modifiers }, index, true);
                        canvas.rebuild();
                        return true;
                    case Type::move:
                        // Moves that are not part of a drag of this point are passed over.
                        if (laneState.activeDrag != index)
                            return false;
                        laneState.lastPointer = event.position;
                        if (self->callbacks.update)
                            self->callbacks.update (details, index, laneHeight);
                        canvas.rebuild();
                        return false;
                    case Type::release:
                    case Type::cancel:
                    {
                        if (laneState.activeDrag != index)
                            return false;
                        // Travel is the net distance from the press, not the path: a point dragged
                        // away and brought back within the time limit still counts as clicked.
                        const QPointF travel = event.position - laneState.pressedAt;
                        // A cancel is excluded, so an interrupted press does not remove the point.
                        const bool isClick = event.type == Type::release && std::abs (travel.x()) < clickTravel
                                             && std::abs (travel.y()) < clickTravel && nowSeconds() - laneState.pressedAtSeconds < clickSeconds;
                        // Cleared before the end callback, as in the lane area. That callback in
                        // turn runs before the removal, while `index` still names the dragged
                        // point.
                        laneState.activeDrag.reset();
                        if (self->callbacks.end)
                            self->callbacks.end (details, index);
                        if (isClick)
                        {
                            // Once the point is removed its index may name another point or none,
                            // so the hover must not keep it.
                            laneState.hoveredPoint.reset();
                            MIXWELL_ENGINE (effectParameterAutomation_removePoint) (automation, static_cast<std::int16_t> (index));
                        }
                        canvas.rebuild();
                        return false;
                    }
                }
                return false;
            };
            built.push_back (std::move (handle));
        }
    }

    if (labelSpan && ! look.name.isEmpty())
    {
        kit::CanvasElement name;
        name.key = key + ".name";
        // The span is measured from the lane's left edge. For a lane at x = 100 and a span from 10
        // to 90, the text starts at 116 and is 80 px wide. It is 16 px high and ends 16 px above
        // the lane's bottom.
        name.rect = QRectF (rect.left() + labelSpan->first + 6.0, rect.bottom() - 16.0 - 16.0,
                            std::max (0.0, labelSpan->second - labelSpan->first), 16.0);
        // The name is at full strength for an automation shown through the selection and at 0.4
        // for the edited one.
        name.paint = [text = look.name, colour = look.main, opaque = selectedShown] (QPainter& painter, const kit::CanvasElement& element) {
            painter.save();
            const QFont font = kit::Fonts::roboto (12.0, 500);
            painter.setFont (font);
            painter.setOpacity (opaque ? 1.0 : 0.4);
            painter.setPen (colour);
            painter.drawText (element.rect, Qt::AlignLeft | Qt::AlignVCenter,
                              QFontMetricsF (font).elidedText (text, Qt::ElideRight, element.rect.width()));
            painter.restore();
        };
        built.push_back (std::move (name));
    }

    // A dragged point takes the label ahead of a hovered one.
    const auto labelled = state.activeDrag ? state.activeDrag : state.hoveredPoint;
    // The index comes from the lane state and can be older than the curve just read, so it is
    // checked against the points. A lane too low to edit has read none and gets no label.
    if (labelled && curve->assigned && *labelled >= 0 && *labelled < static_cast<int> (curve->points.size()))
        overlay.push_back (valueLabel (rect, *curve, *labelled, look));
    return built;
}
} // namespace transitions
