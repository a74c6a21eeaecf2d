/*
 * Carries one drag of an automation point or a range edge from press to release. A start function
 * records the values at the press, gathers the snap targets and sees to the undo step; the update
 * calls then take the movement since the previous call, and `finish` tidies up after the last one.
 * Movement is added up unsnapped and unclamped, and each result is worked out afresh from the
 * recorded base plus that sum. Snapping therefore never eats small movements, and going back
 * undoes what the drag did.
 */
#include "ui/transitions/TransitionEditSession.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/EngineText.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/editing/ClipRoutines.h"
#include "ui/editing/GridStep.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/TransactionScope.h"
#include "ui/editor/SnapDraggedClip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace transitions
{
namespace
{
    // In normalised value, where a parameter's full span is 0 to 1.
    constexpr double valueSnapDistance = 0.05;

    bridge::TimeRange rangeOf (bridge::Handle<MixClipTransitionHandle> transition)
    {
        return bridge::TimeRange::fromRangeRecord (MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (transition));
    }

    void setRange (bridge::Handle<MixClipTransitionHandle> transition, bridge::TimeRange range)
    {
        MIXWELL_ENGINE (mixClipTransition_setRangeOnMix) (transition, ::TimeRange { range.start, range.end });
    }

    bridge::Handle<EffectParameterSpecHandle> specOf (bridge::Handle<EffectParameterAutomationHandle> automation)
    {
        return MIXWELL_ENGINE (effectParameter_spec) (MIXWELL_ENGINE (effectParameterAutomation_target) (automation));
    }
} // namespace

DragAxis lockedAxis (DragAxis current, double dx, double dy) noexcept
{
    const double x = std::abs (dx), y = std::abs (dy);
    if (current == DragAxis::none)
        return x > y ? DragAxis::horizontal : DragAxis::vertical;
    const double along = current == DragAxis::horizontal ? x : y;
    const double across = current == DragAxis::horizontal ? y : x;
    // Locked horizontally, (3, 5) stays because 5 is not more than 6, while (3, 7) switches. With
    // nothing along the axis any movement across it switches, and (0, 0) keeps the lock.
    const bool switches = along > 0.0 ? across > 2.0 * along : across > along;
    if (! switches)
        return current;
    return current == DragAxis::horizontal ? DragAxis::vertical : DragAxis::horizontal;
}

// With a target at 0.5, 0.53 becomes 0.5 and 0.56 stays. Of two equally near targets the earlier
// one wins, and without targets the value comes back unchanged.
double snappedValue (double value, std::span<const double> targets) noexcept
{
    const double* nearest = nullptr;
    for (const double& target : targets)
        if (nearest == nullptr || std::abs (target - value) < std::abs (*nearest - value))
            nearest = &target;
    return nearest != nullptr && std::abs (*nearest - value) < valueSnapDistance ? *nearest : value;
}

bridge::TimeRange TransitionEditSession::followedRange (bridge::TimeRange atStart, double position) noexcept
{
    // Measured from the range at the start of the drag, not the current one: from 16 to 32, a
    // point at 36 gives 16 to 36, and bringing it back to 30 gives 16 to 32 again.
    return { std::min (atStart.start, position), std::max (atStart.end, position) };
}

bridge::TimeRange TransitionEditSession::edgeMovedRange (bridge::TimeRange atStart, bool startEdge, double wanted) noexcept
{
    auto range = atStart;
    if (! std::isfinite (wanted))
        return range;
    // For a range of 16 to 32, a start edge wanted at 31.5 stops at 31, and an end edge wanted at
    // 10 stops at 17. The other edge is never moved.
    if (startEdge)
        range.start = std::min (wanted, atStart.end - 1.0);
    else
        range.end = std::max (wanted, atStart.start + 1.0);
    return range;
}

TransitionEditSession::TransitionEditSession (editing::MixEditorState& editorState, bridge::Handle<MixClipTransitionHandle> transition, Kind kind)
    : editor (&editorState), edited (transition), sessionKind (kind)
{
    // May be null; `startPointDrag` then refuses the drag, and `startRangeDrag` goes on without
    // it.
    automation = MIXWELL_ENGINE (mixClipTransition_getEditedAutomation) (transition);
    startRange = rangeOf (transition);
}

std::optional<TransitionEditSession> TransitionEditSession::startPointDrag (editing::MixEditorState& editor,
                                                                            bridge::Handle<MixClipTransitionHandle> transition,
                                                                            int pointIndex, bool existed)
{
    if (pointIndex < 0 || ! transition)
        return std::nullopt;
    TransitionEditSession session (editor, transition, Kind::point);
    if (! session.automation)
        return std::nullopt;
    session.index = pointIndex;
    const auto point = MIXWELL_ENGINE (effectParameterAutomation_point) (session.automation, static_cast<std::int16_t> (pointIndex));
    session.positionBase = point.position;
    session.valueBase = point.value;

    const auto count = MIXWELL_ENGINE (effectParameterAutomation_numPoints) (session.automation);
    // The dragged point's own value is left out, or the point would keep snapping back to where it
    // started.
    for (std::int16_t i = 0; i < count; ++i)
        if (i != pointIndex)
            session.values.push_back (MIXWELL_ENGINE (effectParameterAutomation_point) (session.automation, i).value);
    const auto spec = specOf (session.automation);
    // The centre is converted because the targets are compared with point values, which are
    // normalised.
    if (MIXWELL_ENGINE (effectParameterSpec_hasCentreValue) (spec))
        session.values.push_back (MIXWELL_ENGINE (effectParameterSpec_valueToNormalised) (spec, MIXWELL_ENGINE (effectParameterSpec_centreValue) (spec)));

    // Opened only after every check that can refuse the drag, so a refusal leaves no transaction
    // behind. A point that was just added goes on in the transaction of its adding, which makes
    // both one undo step.
    if (existed)
        editing::beginEditTransaction (editor.mix(), QString::fromLatin1 (pointChangedName));
    return session;
}

TransitionEditSession TransitionEditSession::startRangeDrag (editing::MixEditorState& editor, bridge::Handle<MixClipTransitionHandle> transition,
                                                             bool startEdge)
{
    TransitionEditSession session (editor, transition, Kind::rangeEdge);
    session.startEdge = startEdge;
    session.positionBase = startEdge ? session.startRange.start : session.startRange.end;

    const auto mix = editor.mix();
    const auto addEdges = [&session] (bridge::TimeRange range) {
        session.edges.push_back ({ range.start, editing::SnapPoint::Kind::itemEdge });
        session.edges.push_back ({ range.end, editing::SnapPoint::Kind::itemEdge });
    };
    for (const auto clip : bridge::clipsOf (mix))
        if (clip)
            addEdges (bridge::rangeOnMixInBeats (clip));
    const auto count = MIXWELL_ENGINE (mix_nrOfEffectBlocks) (mix);
    // The dragged transition is skipped, since its own edges would hold the drag in place.
    for (std::int64_t i = 0; i < count; ++i)
        if (const auto other = MIXWELL_ENGINE (mix_effectBlock) (mix, i); other && other != transition)
            addEdges (rangeOf (other));

    if (session.automation && ! MIXWELL_ENGINE (effectParameterAutomation_isAssigned) (session.automation))
    {
        const auto id = bridge::borrowedText (MIXWELL_ENGINE (effectParameterSpec_uniqueId) (specOf (session.automation)));
        editing::beginEditTransaction (mix, QString::fromLatin1 (addedAutomationPrefix) + id);
        // Assigned after the transaction has begun, so that undoing the drag also takes the
        // assignment back.
        MIXWELL_ENGINE (effectParameterAutomation_assign) (session.automation, true);
    }
    else
        editing::beginEditTransaction (mix, QString::fromLatin1 (rangeChangedName));
    return session;
}

void TransitionEditSession::updatePoint (double dx, double dy, double laneHeight, const EditFrame& frame)
{
    if (sessionKind != Kind::point || index < 0 || ! automation)
        return;
    const double beats = dx / frame.pixelsPerBeat;
    const double values01 = laneHeight > 0.0 ? dy / laneHeight : 0.0;
    // A zoom of 0 makes the division infinite or NaN. It is turned away before anything is added,
    // because a sum that once became NaN would stay so for the rest of the drag.
    if (! std::isfinite (beats) || ! std::isfinite (values01))
        return;

    const auto axis = lockedAxis (currentAxis, dx, dy);
    if (currentAxis != DragAxis::none && axis != currentAxis)
    {
        // Moves the sum into the base without changing the total: 0.4 + 0.1 becomes 0.5 + 0.
        valueBase += valueSum;
        valueSum = 0.0;
    }
    currentAxis = axis;
    const bool horizontal = axis == DragAxis::horizontal;

    // Subtracted because y grows downwards: 20 px down in a lane 100 px tall lowers the value by
    // 0.2.
    valueSum -= horizontal ? 0.0 : values01;
    // The result is clamped but the sum is not, so a pointer that went past the lane's edge must
    // come back the same way before the value moves again.
    double value = std::clamp (valueBase + valueSum, 0.0, 1.0);
    if (! frame.free)
        value = snappedValue (value, values);

    positionSum += horizontal ? beats : 0.0;
    double position = positionBase + positionSum;
    if (! frame.free)
        position = editing::snapToSongGrid (frame.sections, position, frame.fineGridStep);
    const auto allowed = MIXWELL_ENGINE (effectParameterAutomation_pointPositionRange) (automation, static_cast<std::int16_t> (index));
    const double low = allowed.start, high = allowed.end;
    // Clamped after snapping, so that a grid line beyond a neighbouring point cannot carry this
    // one past it. The limits are asked for on each call, and an infinite upper one is no limit.
    position = std::max (position, low);
    if (std::isfinite (high))
        position = std::min (position, high);

    // Only the first point, or one whose allowed positions are open at an end, stretches the
    // transition. A point between two others leaves the range alone.
    if (index == 0 || ! std::isfinite (high - low))
        setRange (edited, followedRange (startRange, position));
    MIXWELL_ENGINE (effectParameterAutomation_updatePoint) (automation, static_cast<std::int16_t> (index),
                                                           MIXWELL_ENGINE (curvePoint_create) (static_cast<float> (position), static_cast<float> (value)));
}

std::vector<editing::SnapPoint> TransitionEditSession::updateRange (double dx, const EditFrame& frame)
{
    std::vector<editing::SnapPoint> guides;
    if (sessionKind != Kind::rangeEdge)
        return guides;
    // A movement that is not finite is dropped, and the edge is then set from the sum so far.
    if (const double beats = dx / frame.pixelsPerBeat; std::isfinite (beats))
        positionSum += beats;
    double wanted = positionBase + positionSum;
    if (! frame.free)
    {
        // The grid competes as a candidate of its own beside the collected edges, and its position
        // depends on `wanted`, so it is made anew for each call.
        const std::array candidates { editor::SnapCandidate {
            wanted, { editing::snapToSongGrid (frame.sections, wanted, frame.fineGridStep), editing::SnapPoint::Kind::grid } } };
        const std::array valuesToSnap { wanted };
        const auto winners = editor::snapToCandidates (valuesToSnap, candidates, edges);
        // The offset goes into the local `wanted` only. With a base of 32 and a sum of 3.9, an
        // offset of 0.1 puts the edge at 36 while the sum stays 3.9, so the pointer can pull away
        // from the snap.
        if (! winners.empty())
            wanted += winners.front().offset;
        for (const auto& winner : winners)
            if (winner.point.kind != editing::SnapPoint::Kind::grid)
                guides.push_back (winner.point);
    }
    setRange (edited, edgeMovedRange (startRange, startEdge, wanted));
    return guides;
}

// Call it once the last update has set the range: trimming and clearing room both work from the
// range the transition has now, and the sort comes last because both may have changed the mix. It
// opens no transaction of its own.
void TransitionEditSession::finish()
{
    MIXWELL_ENGINE (mixClipTransition_trimAutomationsTo) (edited, MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (edited));
    editing::clearRoomFor (*editor, { editing::EditItem::ofClipTransition (edited) }, 0, 0.0);
    MIXWELL_ENGINE (mix_sortClips) (editor->mix());
}
} // namespace transitions
