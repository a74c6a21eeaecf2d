#pragma once

#include <QWidget>

#include <functional>

namespace editor
{
/** The thin band over the top edge of a lane row that resizes the lanes: 8 px high, with the
    up-down resize pointer. A drag starts the resize at its press and hands each vertical move
    (downwards positive) on; its end does nothing, the lanes keep the height reached. Takes no
    focus. GUI thread. */
class LaneResizeDivider : public QWidget
{
public:
    static constexpr int height = 8;

    struct Callbacks
    {
        std::function<void()> start;
        std::function<void (double dy)> update;
    };

    explicit LaneResizeDivider (Callbacks callbacks, QWidget* parent = nullptr);

protected:
    void mousePressEvent (QMouseEvent*) override;
    void mouseMoveEvent (QMouseEvent*) override;
    void mouseReleaseEvent (QMouseEvent*) override;

private:
    Callbacks callbacks;
    bool dragging = false;
    double lastY = 0.0;
};
} // namespace editor
