#pragma once

#include "ui/bridge/Handle.h"
#include "ui/editor/CanvasLayout.h"

#include <QWidget>

#include <cstdint>
#include <functional>

namespace editor
{
/** What the lane header column asks of the lanes view it stands in. */
struct LaneHeaderCallbacks
{
    /** The user collapses (true) or expands (false) a lane. */
    std::function<void (std::int64_t lane, bool collapsed)> setLaneCollapsed;
    std::function<void (std::int64_t lane)> removeLane;
    /** A drag on a lane resize divider starts. */
    std::function<void()> startLaneResize;
    /** The drag moved by `dy` pixels, downwards positive. */
    std::function<void (double dy)> updateLaneResize;
};

/** The column of lane headers at the left of the canvas: 48 px wide, as tall as the canvas,
    on #131517, level with the canvas's rows. For now it shows only its background; it keeps the
    mix, the layout of the canvas beside it (given at every layout pass) and the lanes view's
    callbacks, which its rows will call. GUI thread. */
class LaneHeaderColumn : public QWidget
{
public:
    static constexpr int columnWidth = 48;

    LaneHeaderColumn (bridge::Handle<MixHandle> mix, LaneHeaderCallbacks callbacks, QWidget* parent = nullptr);

    /** Rebuilds the column for the canvas's layout (a layout pass, a new level reading). */
    void refresh (const CanvasLayout& layout);

    bridge::Handle<MixHandle> mix() const noexcept { return editedMix; }
    const CanvasLayout& canvasLayout() const noexcept { return layout; }
    const LaneHeaderCallbacks& callbacks() const noexcept { return laneCallbacks; }

protected:
    void paintEvent (QPaintEvent* event) override;

private:
    bridge::Handle<MixHandle> editedMix;
    LaneHeaderCallbacks laneCallbacks;
    CanvasLayout layout;
};
} // namespace editor
