#pragma once

#include "ui/bridge/Handle.h"
#include "ui/kit/CanvasElement.h"
#include "ui/kit/ItemSelectionState.h"
#include "ui/kit/marks/EdgeHandlePair.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

namespace editor
{
struct CanvasState;

/** The box that shows one structure interval in the canvas's intervals row. For a box of width
    w: a raised card of #23282B, framed in the selection style of its state unless that is none;
    along its top a 3 px bar and below it a 1 px line in its intensity's colours; its name 8 px
    in (Roboto Flex 14, 250, on one line, elided to w − 62 px, 2 px down; #CAD4D7 unselected, else
    #F4F7F7); its duration text 8 px from the right and 3 px from the bottom (Roboto Flex 14, 400;
    #AFB9BD when selected, else #667579) while w > 62. While w > 48 its edge handles show (the
    selection's accent when selected, else #455054) and the body takes the pointer 10 px in from
    either side; narrower boxes take it over their whole width. The body hands its presses to
    the owner's two handlers, the handles their drags to the owner's edges. GUI thread (it reads
    the interval's name and intensity when it is built). */
struct IntervalRow
{
    static constexpr double barHeight = 3.0;
    static constexpr double lineHeight = 1.0;
    static constexpr double nameInset = 8.0;
    static constexpr double nameReserve = 62.0;
    static constexpr double handlesWidth = 48.0;
    static constexpr double pointerPadding = 10.0;

    bridge::Handle<StructureIntervalHandle> interval;
    /** Whole seconds. */
    std::int64_t durationSeconds = 0;
    kit::ItemSelectionState state = kit::ItemSelectionState::none;
    std::function<bool (const kit::CanvasPointerEvent&)> onPrimary;
    std::function<bool (const kit::CanvasPointerEvent&)> onSecondary;
    kit::EdgeHandlePair::Edge startEdge;
    kit::EdgeHandlePair::Edge endEdge;

    static bool showsDuration (double width) { return width > nameReserve; }
    static bool showsHandles (double width) { return width > handlesWidth; }
    /** "2m " for 120 s, "  45s" for 45 s, "2m  5s" for 125 s. */
    static QString durationText (std::int64_t seconds);
    /** The bar and line colours of an intensity level (0…4; others are held to that range). */
    static QColor barColour (int intensity);
    static QColor lineColour (int intensity);

    /** The row keyed `key` over `rect`: its body ("<key>.body") and its edge handles
        ("<key>.edges") as children. */
    kit::CanvasElement element (CanvasState& canvas, const std::string& key, QRectF rect) const;
};
} // namespace editor
