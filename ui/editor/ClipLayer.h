#pragma once

#include "ui/bridge/Handle.h"
#include "ui/bridge/TimeRange.h"
#include "ui/editing/EditItem.h"
#include "ui/editor/CanvasState.h"
#include "ui/kit/CanvasElement.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace editor
{
// The timeline geometry every builder of the canvas shares, and the canvas's clips (layer 11).

/** Beats to content x: beats × pixels per beat (the scroll is not subtracted). */
double beatToX (const CanvasFrame& frame, double beats);
/** Content x to beats. */
double xToBeat (const CanvasFrame& frame, double x);
/** Whether something from `x` over `width` pixels comes within `margin` of the visible window:
    x < scroll + width + margin and x + width > scroll − margin, both strict. A viewport whose
    width is not yet known (not above 0) counts as infinite, so nothing is culled on the right. */
bool isOnScreen (const CanvasFrame& frame, double x, double width, double margin = 100.0);
/** From the group's first clip's start to its last clip's end. */
bridge::TimeRange clipGroupSpan (const editing::Song& group);
/** A clip's height in a lane: 30 px while the lane is collapsed, else the layout's clip height. */
double clipHeightInLane (const CanvasLayout& layout, std::int64_t lane);

/** "MixClip_" and the decimal value of the clip's handle. */
std::string clipKey (bridge::Handle<MixClipHandle> clip);

/** Where one clip stands in a build. */
struct PlacedClip
{
    bridge::Handle<MixClipHandle> clip;
    /** The lane it is shown on (the drag's target lane while it is dragged). */
    std::int64_t lane = 0;
    /** Its range on the mix where it rests. */
    bridge::TimeRange range;
    /** Its start as shown (moved by the drag's beat delta while dragged). */
    double shownStart = 0.0;
    /** The part in view, in beats from its shown start. */
    double visibleFrom = 0.0;
    double visibleTo = 0.0;
    /** Its box: x from its shown start, the lane row's top, its width and the lane's clip height. */
    QRectF box;
    editing::Song group;
    bool dragged = false;
};

/** The clips of the mix, in the engine's order, as children of the clip layer: the clips at rest
    (with, while items are dragged, a 25 % black shade over the beats of each that the moving clips
    would cover), then the dragged clips, so that they paint above. A clip is left out when it
    starts at or past 100 px beyond the window's right edge, ends at or before 100 px before its
    left, has a range that is not a number, or lies on a lane the layout lacks. An empty mix shows
    the hint "Drop song from Music" at the first lane row instead. GUI thread (engine reads). */
std::vector<kit::CanvasElement> placeClipsOnCanvas (CanvasState& canvas, const CanvasFrame& frame);

/** One clip's view, keyed "MixClip_<handle>" over its box less 1 px on the left and 2 px on the
    right, clipping what it holds: its content (`ClipContentView`) and, over the top 30 px, its
    handle (inset 10 px each side when the clip is wider than 48 px, so the edge handles stay
    free), which takes the taps, the secondary clicks and the drags that move the selection. The
    header strip, the top 30 px, decides the hover: the edge handles are offered while it is
    hovered and the clip is a lone clip, its group is selected, or a clip of its group is. */
kit::CanvasElement buildClipView (CanvasState& canvas, const std::shared_ptr<const CanvasFrame>& frame, const PlacedClip& placed);
} // namespace editor
