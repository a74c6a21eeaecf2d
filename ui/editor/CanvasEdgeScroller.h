#pragma once

#include <QTimer>

#include <functional>

namespace editing
{
class TimelineViewport;
}

namespace editor
{
/** Scrolls the canvas by itself while a drag holds the pointer near the left or right edge of
    the view: a 100 × 100 px square around the pointer, in the list scroller's 50 px edge bands,
    steps of at most 20 px, one every round(1000 ÷ speed) ms, until the square leaves the bands
    or the viewport reaches its end. The ruler's playhead drag feeds it at the scroller's default
    speed, a clip drag at 50. After each step `onScrolled` runs, so that a drag can follow the
    content that moved under a still pointer. It touches only the viewport, which must outlive
    it. GUI thread. */
class CanvasEdgeScroller
{
public:
    static constexpr double squareSide = 100.0;
    static constexpr double clipDragSpeed = 50.0;

    explicit CanvasEdgeScroller (editing::TimelineViewport& viewport);

    /** The drag moved to `viewX` (pixels from the view's left edge). Runs a step at once unless
        one is timed already. */
    void feed (double viewX, double speed, std::function<void()> onScrolled = {});
    void stop();
    bool isScrolling() const { return timer.isActive(); }
    int stepIntervalMs() const { return timer.interval(); }

private:
    void step();

    editing::TimelineViewport& viewport;
    QTimer timer;
    double pointerX = 0.0;
    std::function<void()> scrolled;
};
} // namespace editor
