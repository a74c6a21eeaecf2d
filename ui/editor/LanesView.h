#pragma once

#include "toolkit/FrameClock.h"
#include "ui/editor/CanvasLayers.h"
#include "ui/editor/CanvasLayout.h"
#include "ui/kit/Notifier.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace bridge
{
class MixPlayerModel;
class UiPreferences;
} // namespace bridge

namespace editing
{
class MixEditorState;
class SongListModel;
class TimelineViewport;
} // namespace editing

namespace editor
{
class LaneHeaderColumn;
class MixEditorCanvas;

/** The timeline of the mix editor screen: the lane header column, 48 px wide, at the left and
    the mix editor canvas filling the rest. Every build of the canvas is a layout pass of this
    view, which works out the canvas's vertical layout for the lanes as the engine has them and
    owns the lane operations the header column offers.

    A layout pass, for a canvas W × H (the view's width less the column):
    1. the first fit: once per editor state, at the first pass with W above 0 and a mix whose
       last significant position is a finite number, the zoom becomes W ÷ (last × 1.15), so the
       whole mix shows with some room after it (an empty mix keeps the zoom); passes before
       that leave the zoom alone and the fit to a later one;
    2. the layout for the lanes' collapsed flags and the largest lane height (the preference
       "mixClipLaneMaxHeight", 150 without preferences);
    3. when more lanes are expanded than fit, the highest ones collapse and the layout is
       worked out again;
    4. 1 ms later, the canvas's width and scroll extent go to the editor;
    5. the header column is rebuilt for the layout, as it is at every master level reading.

    The view keeps the last layout for the operations. GUI thread; the editor, viewport, song
    list, player and preferences outlive the view. */
class LanesView : public QWidget
{
public:
    static constexpr double headerColumnWidth = 48.0;

    /** What the view uses beyond the editor; each may be absent. */
    struct Services
    {
        /** Its master level readings rebuild the header column. */
        bridge::MixPlayerModel* player = nullptr;
        /** Where the largest lane height is read and written. */
        bridge::UiPreferences* preferences = nullptr;
        /** Collapses the screen's bottom panel, giving the canvas more height. */
        std::function<void()> collapseBottomPanel;
    };

    LanesView (editing::MixEditorState& editor, editing::TimelineViewport& viewport, editing::SongListModel& songList,
               Services services, CanvasLayerSlots layerTable = {}, toolkit::FrameClock& clock = toolkit::FrameClock::shared(),
               QWidget* parent = nullptr);
    ~LanesView() override;

    LanesView (const LanesView&) = delete;
    LanesView& operator= (const LanesView&) = delete;

    MixEditorCanvas& canvas() noexcept { return *editorCanvas; }
    LaneHeaderColumn& headerColumn() noexcept { return *column; }
    /** The layout of the last pass. */
    const CanvasLayout& lastLayout() const noexcept { return layout; }

    /** One layout pass for a canvas `width` × `height` (the canvas's build runs it). */
    CanvasLayout layOut (double width, double height);

    // The lane header column's operations; each lays the canvas out again.

    /** Collapses or expands the lane in a step of its own. Expanding, when the last layout fits
        any lane expanded, collapses the highest other expanded lanes until the lanes fit; when
        it fits none, collapses the bottom panel instead, and the next pass fits the lanes into
        the height that gives. */
    void setLaneCollapsed (std::int64_t lane, bool collapsed);
    /** Removes the lane as the step "Remove Lane" and clears the time range selection. */
    void removeLane (std::int64_t lane);
    /** Starts a resize of the lanes: nothing while every lane is collapsed; otherwise the
        largest lane height comes down to what the lanes have now (the even height, or 94 when
        they are more crowded) when it is larger, and is written back, so the drag takes effect
        at once. */
    void startLaneResize();
    /** Moves the resize by `dy` (down positive): moving up makes the lanes taller. The largest
        height, at least 94, is written at once; the resize opens no step and is not undone. */
    void updateLaneResize (double dy);

private:
    struct Resize
    {
        double startHeight = 0.0;
        double offset = 0.0;
    };

    double maximumLaneHeight() const;
    void writeMaximumLaneHeight (double height);

    editing::MixEditorState& editor;
    editing::TimelineViewport& viewport;
    Services services;
    MixEditorCanvas* editorCanvas;
    LaneHeaderColumn* column;
    CanvasLayout layout;
    std::optional<Resize> laneResize;
    QTimer extentPublication;
    std::vector<kit::Listening> listenings;
};
} // namespace editor
