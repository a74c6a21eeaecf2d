#pragma once

#include "ui/bridge/Handle.h"
#include "ui/kit/CanvasElement.h"
#include "ui/kit/ItemSelectionState.h"
#include "ui/kit/marks/EdgeHandlePair.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace editor
{
struct CanvasState;

/** The body of a transition block on the canvas. It watches its transition (the canvas rebuilds
    on each change) while it is built. For a body of width w: a box of #363E43 with corner radius
    4 and a 1 px inner frame of white at 8 %, 1 px in on the left and 2 px on the right; over it
    the frame of its selection state, or, unselected and hovered, a 1 px white frame at 50 %;
    when w > 32 and a title span is given, the title view from 7 px right of the span's start, the
    span less 24 px wide, while the canvas shows more than 2 px per beat or the body is selected,
    otherwise the compact mark centred; and the edge handles (inset 0, #455054), shown and taking
    the pointer only when w > 48. The body hands its presses to its two gesture callbacks. The
    title view and the compact mark are the transition editors'; without them that content is
    empty. GUI thread. */
struct TransitionBlockBody
{
    /** Builds the transition's title view, or its compact mark, into a rectangle. */
    using ContentBuilder = std::function<std::vector<kit::CanvasElement> (bridge::Handle<MixClipTransitionHandle>, QRectF rect)>;

    /** Where the title may lie, in pixels of content x. */
    struct TitleSpan
    {
        double start = 0.0;
        double end = 0.0;
    };

    bridge::Handle<MixClipTransitionHandle> transition;
    kit::ItemSelectionState state = kit::ItemSelectionState::none;
    std::function<bool (const kit::CanvasPointerEvent&)> onPrimary;
    std::function<bool (const kit::CanvasPointerEvent&)> onSecondary;
    kit::EdgeHandlePair::Edge startEdge;
    kit::EdgeHandlePair::Edge endEdge;
    std::optional<TitleSpan> titleSpan;
    bool hovered = false;
    ContentBuilder titleView;
    ContentBuilder compactMark;

    static constexpr double contentWidth = 32.0;
    static constexpr double handlesWidth = 48.0;

    /** Whether a body this wide shows its content (given a title span) and its edge handles. */
    static bool showsContent (double width) { return width > contentWidth; }
    static bool showsHandles (double width) { return width > handlesWidth; }

    /** The body keyed `key` over `rect`, with its content ("<key>.title" or "<key>.mark") and its
        edge handles ("<key>.edges") as children. */
    kit::CanvasElement element (CanvasState& canvas, const std::string& key, QRectF rect, double pixelsPerBeat) const;
};
} // namespace editor
