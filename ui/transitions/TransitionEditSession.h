#pragma once

#include "ui/bridge/Handle.h"
#include "ui/bridge/TimeRange.h"
#include "ui/editing/MoveOperation.h"
#include "ui/editing/SongGridSection.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace editing
{
class MixEditorState;
}

namespace transitions
{
/** The axis a point drag is locked to. */
enum class DragAxis
{
    none,
    horizontal,
    vertical
};

/** The lock after a movement of (dx, dy) pixels: the first movement picks the axis of its larger
    part (vertical on a tie); later the lock switches once the movement across it is more than
    twice the movement along it (more than it, when there is none along it). Any thread. */
DragAxis lockedAxis (DragAxis current, double dx, double dy) noexcept;

/** `value` moved onto the nearest of `targets` when it lies strictly within 0.05 of it. */
double snappedValue (double value, std::span<const double> targets) noexcept;

/** What a drag update reads of the canvas at the moment. */
struct EditFrame
{
    double pixelsPerBeat = 1.0;
    /** Snapping is off (Ctrl held, grid lock off, 600 px a beat and more). */
    bool free = false;
    /** The fine grid step for the zoom. */
    double fineGridStep = 1.0;
    /** The songs' grid sections by start (the beat grid points snap to). */
    std::span<const editing::SongGridSection> sections;
};

/** A drag of one automation point of a transition, or of one edge of its range: one undo step,
    opened where the drag begins. A point drag moves the edited automation's point with an axis
    lock, snapping of its value to the other points' values and the parameter's centre, snapping
    of its position to the beat grid, inside the positions its neighbours allow; the transition
    grows to follow its first or last point. A range drag moves one edge with snapping to the
    other clips' and transitions' edges and keeps one beat against the other edge. Finishing
    trims the automations to the range and clears room in the lane. GUI thread (engine calls). */
class TransitionEditSession
{
public:
    enum class Kind
    {
        point,
        rangeEdge
    };

    static constexpr const char* pointChangedName = "Transition point changed";
    static constexpr const char* rangeChangedName = "Transition range changed";
    static constexpr const char* addedAutomationPrefix = "Added automation for ";

    /** Starts dragging point `index` of the edited automation; a point that the lane has just
        added (`existed` false) keeps the transaction that added it. None for an index below 0 (an
        add that added nothing) or a transition without an edited automation. */
    static std::optional<TransitionEditSession> startPointDrag (editing::MixEditorState& editor,
                                                                bridge::Handle<MixClipTransitionHandle> transition,
                                                                int index, bool existed);
    /** Starts dragging the start or end edge; assigns an unassigned edited automation in a step
        named after its parameter ("Added automation for level"), else "Transition range changed". */
    static TransitionEditSession startRangeDrag (editing::MixEditorState& editor, bridge::Handle<MixClipTransitionHandle> transition,
                                                 bool startEdge);

    /** The pointer moved (dx, dy) pixels over a lane `laneHeight` tall: writes the point. */
    void updatePoint (double dx, double dy, double laneHeight, const EditFrame& frame);
    /** The pointer moved dx pixels: sets the range and returns the snap guides (no grid points). */
    std::vector<editing::SnapPoint> updateRange (double dx, const EditFrame& frame);
    /** Trims the automations to the range, cuts back what it covers in its lane, sorts the mix. */
    void finish();

    Kind kind() const noexcept { return sessionKind; }
    bridge::Handle<MixClipTransitionHandle> transition() const noexcept { return edited; }
    int pointIndex() const noexcept { return index; }
    DragAxis axis() const noexcept { return currentAxis; }
    bridge::TimeRange rangeAtStart() const noexcept { return startRange; }
    const std::vector<double>& valueTargets() const noexcept { return values; }
    const std::vector<editing::SnapPoint>& edgeTargets() const noexcept { return edges; }

    /** The range a point at `position` gives a transition that follows it (never smaller than
        `atStart`). */
    static bridge::TimeRange followedRange (bridge::TimeRange atStart, double position) noexcept;
    /** The range with the dragged edge at `wanted`, one beat kept against the other edge. */
    static bridge::TimeRange edgeMovedRange (bridge::TimeRange atStart, bool startEdge, double wanted) noexcept;

private:
    TransitionEditSession (editing::MixEditorState& editor, bridge::Handle<MixClipTransitionHandle> transition, Kind kind);

    editing::MixEditorState* editor;
    bridge::Handle<MixClipTransitionHandle> edited;
    bridge::Handle<EffectParameterAutomationHandle> automation;
    Kind sessionKind;
    int index = -1;
    bool startEdge = false;
    double positionBase = 0.0, positionSum = 0.0;
    double valueBase = 0.0, valueSum = 0.0;
    bridge::TimeRange startRange;
    DragAxis currentAxis = DragAxis::none;
    std::vector<double> values;
    std::vector<editing::SnapPoint> edges;
};
} // namespace transitions
