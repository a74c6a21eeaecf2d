#pragma once

#include "ui/bridge/Handle.h"
#include "ui/transitions/TransitionEditSession.h"

#include <QPointF>

#include <map>
#include <memory>
#include <string>
#include <optional>

namespace editor
{
struct CanvasState;
}

namespace kit
{
class PopupPanel;
}

namespace transitions
{
/** An automation lane's own state between the canvas's builds: where a click would add a point,
    the point under the pointer, and the point being dragged with where its drag last was. */
struct AutomationLaneState
{
    /** Normalised (position, value) in the lane. */
    std::optional<QPointF> preview;
    std::optional<int> hoveredPoint;
    std::optional<int> activeDrag;
    /** The point a click on the lane added and now drags. */
    std::optional<int> addedPoint;
    /** The drag's last pointer position (content coordinates) and its press. */
    QPointF lastPointer;
    QPointF pressedAt;
    double pressedAtSeconds = 0.0;
};

/** An interval's edge or move drag: the beat at its start and the drag's deltas in beats so far. */
struct IntervalDrag
{
    bridge::Handle<StructureIntervalHandle> interval;
    /** Which edge an edge drag moves; none while the body moves. */
    std::optional<bool> startEdge;
    double base = 0.0;
    double sum = 0.0;
};

/** A press on an interval's body until its release: where it began and whether it became a move. */
struct IntervalPress
{
    bridge::Handle<StructureIntervalHandle> interval;
    QPointF pressedAt;
    QPointF lastGlobal;
    bool moving = false;
};

/** What the transition editors keep in the canvas between builds: the edit session (one at a
    time) and each transition's lane state. GUI thread. */
struct TransitionCanvasState
{
    std::optional<TransitionEditSession> session;
    std::map<MixClipTransitionHandle, AutomationLaneState> lanes;
    /** The combo preset picker while it is open, and the combo box it belongs to. */
    std::unique_ptr<kit::PopupPanel> picker;
    std::string pickerKey;
    /** The interval drag in progress (every interval is placed while it lasts), and the press on
        an interval's body. */
    std::optional<IntervalDrag> intervalDrag;
    std::optional<IntervalPress> intervalPress;

    TransitionCanvasState();
    ~TransitionCanvasState();
};

/** The canvas's transition state, made on first use in the canvas's slot for it. */
TransitionCanvasState& transitionStateOf (editor::CanvasState& canvas);
} // namespace transitions
