#pragma once

#include "ui/bridge/Handle.h"
#include "ui/editor/CanvasLayout.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

namespace bridge
{
class UiPreferences;
}

namespace kit
{
class MenuHost;
}

namespace editor
{
class BeatsDivisionMenu;
class LaneHeader;
class LaneResizeDivider;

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
    on #131517, level with the canvas's rows (its y is the canvas's). Each build reads the mix
    afresh and keeps nothing of its own: a `LaneHeader` over each lane's row (collapsed, solo
    and mute flags, the deck pair's lanes 0 and 1, each channel's level and clipping from the
    mix player), a `LaneResizeDivider` over the top edge of each lane row (from 4 px above it,
    8 px high, above the headers), the intervals icon on #171A1C over the structure row while
    the mix shows intervals, the metronome tinted #455054 on #171A1C over the tempo row, and
    the beats-division button (`BeatsDivisionMenu`) in the bottom corner, 4 px in from the
    sides and 8 px from the top and bottom of the 36 px box at the content height − 32.

    The headers' solo and mute toggle the lane in a step of its own; a meter tap clears the
    lane's clipping on both channels; a secondary tap opens the lane menu (`showLaneMenu`).
    Children are reused from build to build, so a build never recreates one under the pointer.
    The menus and the division need a menu host and preferences (`setServices`); without them
    there is no lane menu and no division button. GUI thread (engine reads). */
class LaneHeaderColumn : public QWidget
{
public:
    static constexpr int columnWidth = 48;

    LaneHeaderColumn (bridge::Handle<MixHandle> mix, LaneHeaderCallbacks callbacks, QWidget* parent = nullptr);
    ~LaneHeaderColumn() override;

    /** Where the lane menu and the division menu open, and where the division is kept. Both
        must outlive the column. */
    void setServices (kit::MenuHost* menus, bridge::UiPreferences* preferences);

    /** Rebuilds the column for the canvas's layout (a layout pass, a new level reading). */
    void refresh (const CanvasLayout& layout);

    bridge::Handle<MixHandle> mix() const noexcept { return editedMix; }
    const CanvasLayout& canvasLayout() const noexcept { return layout; }
    const LaneHeaderCallbacks& callbacks() const noexcept { return laneCallbacks; }

    /** The headers of the last build, lane 0 first; the dividers likewise. */
    const std::vector<LaneHeader*>& headers() const noexcept { return laneHeaders; }
    const std::vector<LaneResizeDivider*>& dividers() const noexcept { return laneDividers; }
    /** Null without services. */
    BeatsDivisionMenu* divisionButton() const noexcept { return division; }

protected:
    void paintEvent (QPaintEvent* event) override;

private:
    void openLaneMenu (std::int64_t lane, QPoint position);

    bridge::Handle<MixHandle> editedMix;
    LaneHeaderCallbacks laneCallbacks;
    CanvasLayout layout;
    bool intervalsShown = false;
    kit::MenuHost* menuHost = nullptr;
    bridge::UiPreferences* uiPreferences = nullptr;
    std::vector<LaneHeader*> laneHeaders;
    std::vector<LaneResizeDivider*> laneDividers;
    BeatsDivisionMenu* division = nullptr;
};
} // namespace editor
