#pragma once

#include "ui/kit/CanvasElement.h"

#include <QColor>

#include <functional>
#include <optional>
#include <string>

class QPainter;

namespace kit
{
/** The pair of edge handles that trims a clip or a transition: a start handle along the left
    edge and an end handle along the right one, each a see-through strip 12 px wide holding a
    grip (1 × 12 px unless wider is asked) in the colour, 2 px in from its outer side and centred
    vertically below the inset. Over a handle the pointer is the horizontal resize shape. A
    horizontal drag on a handle calls its edge's `start`, then `update` with each movement's
    horizontal distance in pixels, then `end` (also when the drag is cut off); from start to end
    the handle keeps the pointer, and with it its pointer shape. */
struct EdgeHandlePair
{
    struct Edge
    {
        std::function<void()> start;
        /** Each movement's horizontal distance and the modifier keys held at it. */
        std::function<void (double deltaX, Qt::KeyboardModifiers modifiers)> update;
        std::function<void()> end;
    };

    /** Where the running drag last was, kept by the owner across the rebuilds of the canvas
        (the handle's element is made anew at every one). */
    struct Track
    {
        std::optional<double> lastX;
    };

    static constexpr double handleWidth = 12.0;
    static constexpr double gripHeight = 12.0;
    static constexpr double gripInset = 2.0;

    QColor colour { 0x45, 0x50, 0x54 };
    Edge startEdge;
    Edge endEdge;
    double verticalInset = 0.0;
    double gripWidth = 1.0;
    /** Whether the handles are drawn and take the pointer; unshown handles keep their place. */
    bool shown = true;

    /** The grip of the start or end handle in a pair placed at `rect`. */
    QRectF gripRect (const QRectF& rect, bool start) const;
    void paint (QPainter& painter, const QRectF& rect) const;
    /** A see-through element over `rect` whose children are the handles "<key>.start" and
        "<key>.end" (opaque while shown). */
    CanvasElement element (std::string key, QRectF rect, Track& track) const;
};
} // namespace kit
