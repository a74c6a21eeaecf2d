#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QVariantAnimation>

#include <functional>
#include <optional>

class QAbstractScrollArea;
class QScrollBar;

namespace kit
{
/** Scrolls a list by itself while a dragged item's rectangle reaches just past one of its edges:
    small animated steps of at most 20 pixels, one after another, until the rectangle leaves the
    50-pixel band beyond the edge or the list reaches its end. One scroller serves one drag over
    one list; the drag feeds it on every move and stops it when the drag ends or leaves the list.

    A step that is under way when the drag ends, or when the list is destroyed, finishes without
    starting another, and a destroyed list is never touched again. GUI thread. */
class EdgeAutoScroller
{
public:
    /** The direction in which the list's content runs: down and right scroll forwards towards
        their end, up and left are lists laid out the other way round. */
    enum class Direction
    {
        down,
        up,
        right,
        left
    };

    /** One step's geometry along the scroll axis, in pixels: the list's visible extent, the dragged
        rectangle's leading and trailing edges, and the scroll position with its extent. */
    struct Geometry
    {
        double viewportStart = 0.0;
        double viewportEnd = 0.0;
        double targetStart = 0.0;
        double targetEnd = 0.0;
        double position = 0.0;
        double minExtent = 0.0;
        double maxExtent = 0.0;
    };

    static constexpr double edgeBand = 50.0;
    static constexpr double largestStep = 20.0;
    static constexpr double defaultSpeed = 70.0;

    /** The position one step moves to, or none when the dragged rectangle is in neither band or
        the list is already at its extent on that side. */
    static std::optional<double> nextPosition (Direction direction, const Geometry& geometry);

    /** `speed` in pixels per second sets each step's duration, round(1000 ÷ speed) ms; a speed
        that is not a positive number counts as the default. `onScrolled` runs after every step. */
    EdgeAutoScroller (QAbstractScrollArea& list, Direction direction, std::function<void()> onScrolled = {},
                      double speed = defaultSpeed);
    ~EdgeAutoScroller();

    EdgeAutoScroller (const EdgeAutoScroller&) = delete;
    EdgeAutoScroller& operator= (const EdgeAutoScroller&) = delete;

    /** A drag move: keeps the dragged rectangle (given in global coordinates) relative to the
        list's scroll origin, and runs a step unless one is running or the scroller was stopped.
        Between moves the rectangle rests where the content was: a rectangle 30 px past the end
        scrolls the list by those 30 px (20, then 10) and no further. */
    void start (const QRectF& draggedRectGlobal);
    /** The drag ended: no step starts after this one. */
    void stop();

    bool isScrolling() const noexcept { return scrolling; }
    bool isStopped() const noexcept { return stopped; }
    int stepDurationMs() const noexcept { return durationMs; }

private:
    void step();
    void stepFinished();
    QScrollBar* scrollBar() const;
    /** How far the list's content has moved from its scroll origin along the axis, in the
        direction its content runs. */
    double offsetToScrollOrigin() const;

    QPointer<QAbstractScrollArea> list;
    Direction direction;
    std::function<void()> onScrolled;
    int durationMs;
    QRectF dragTarget;   // relative to the scroll origin
    bool scrolling = false;
    bool stopped = false;
    QVariantAnimation animation;
};
} // namespace kit
