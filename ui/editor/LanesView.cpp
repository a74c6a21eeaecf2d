/*
 * Joins the lane header column and the canvas, and runs the layout pass that the canvas calls for
 * each build. The lane operations change the mix or the largest lane height, then request a
 * rebuild, and the pass that follows reads the lanes again and refreshes the column. The last
 * layout is kept because expanding a lane and starting a resize decide from it.
 */
#include "ui/editor/LanesView.h"

#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/MixPlayerModel.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/editing/LaneCommands.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/LaneHeaderColumn.h"
#include "ui/editor/MixEditorCanvas.h"

#include <QHBoxLayout>

#include <algorithm>
#include <cmath>

namespace editor
{
namespace
{
    // How much room the first fit leaves after the mix's last item.
    constexpr double fitRoom = 1.15;
} // namespace

LanesView::LanesView (editing::MixEditorState& editorState, editing::TimelineViewport& timelineViewport,
                      editing::SongListModel& songList, Services givenServices, CanvasLayerSlots layerTable,
                      toolkit::FrameClock& clock, QWidget* parent)
    : QWidget (parent), editor (editorState), viewport (timelineViewport), services (std::move (givenServices))
{
    LaneHeaderCallbacks callbacks;
    callbacks.setLaneCollapsed = [this] (std::int64_t lane, bool collapsed) { setLaneCollapsed (lane, collapsed); };
    callbacks.removeLane = [this] (std::int64_t lane) { removeLane (lane); };
    callbacks.startLaneResize = [this] { startLaneResize(); };
    callbacks.updateLaneResize = [this] (double dy) { updateLaneResize (dy); };
    column = new LaneHeaderColumn (editor.mix(), std::move (callbacks), this);
    editorCanvas = new MixEditorCanvas (editor, viewport, songList, std::move (layerTable), clock, this);
    editorCanvas->setPreferences (services.preferences);

    auto* row = new QHBoxLayout (this);
    row->setContentsMargins (0, 0, 0, 0);
    row->setSpacing (0);
    row->addWidget (column);
    row->addWidget (editorCanvas, 1);

    // A single-shot timer: starting it again while it waits restarts it, so passes in quick
    // succession lead to one publication.
    extentPublication.setSingleShot (true);
    extentPublication.setInterval (1);
    QObject::connect (&extentPublication, &QTimer::timeout, this, [this] { editorCanvas->publishScrollExtent(); });

    if (services.player != nullptr)
        listenings.push_back (services.player->masterLevel.listen ([this] { column->refresh (layout); }));
    // Set last, since a pass uses the column, the canvas and the timer.
    editorCanvas->setLayoutPass ([this] (double width, double height) { return layOut (width, height); });
}

LanesView::~LanesView()
{
    // Dropped first, so no level reading refreshes the column while the view is being taken down.
    listenings.clear();
    // The canvas's builds call back into this view: it goes first.
    editorCanvas->setLayoutPass ({});
    delete editorCanvas;
}

double LanesView::maximumLaneHeight() const
{
    return services.preferences != nullptr ? services.preferences->mixClipLaneMaxHeight() : CanvasLayout::defaultMaximumLaneHeight;
}

void LanesView::writeMaximumLaneHeight (double height)
{
    if (services.preferences != nullptr)
        services.preferences->setMixClipLaneMaxHeight (height);
}

CanvasLayout LanesView::layOut (double width, double height)
{
    const auto mix = editor.mix();
    if (! editor.isFirstFitDone())
    {
        // A pass before the view has a width, or while the mix's end is not a number, waits
        // for the next: fitting then would give a zoom of 0 or not a number. An empty mix is
        // fitted by keeping the zoom.
        const double last = bridge::positionOfLastSignificantItemInBeats (mix);
        if (std::isfinite (width) && width > 0.0 && std::isfinite (last))
        {
            // Marked for an empty mix too, so items added later don't change the zoom by a late
            // first fit.
            editor.markFirstFitDone();
            // With a width of 1150 and the last item ending at 100, the zoom is 1150 / 115 = 10.
            if (last > 0.0)
                viewport.setZoom (width / (last * fitRoom));
        }
    }

    layout = canvasLayout (mix, width, height, maximumLaneHeight());
    // Collapsing changes the flags the first layout was worked out from, so the layout has to be
    // worked out again before anyone uses it.
    if (editing::collapseLanesToFit (mix, layout.expandableLaneCount))
        layout = canvasLayout (mix, width, height, maximumLaneHeight());

    extentPublication.start();
    // The services go in before the refresh, so the column is rebuilt with the menus and
    // preferences it needs.
    column->setServices (editorCanvas->state().menus, services.preferences);
    column->refresh (layout);
    return layout;
}

void LanesView::setLaneCollapsed (std::int64_t lane, bool collapsed)
{
    const auto mix = editor.mix();
    editing::setLaneCollapsed (mix, lane, collapsed);
    if (! collapsed)
    {
        // The count comes from the last layout, made before this lane was expanded. The lane is
        // passed along so that the others make room for it; with a count of 0 no collapsing would
        // help, and only more height does.
        if (layout.expandableLaneCount != 0)
            editing::collapseLanesToFit (mix, layout.expandableLaneCount, lane);
        else if (services.collapseBottomPanel)
            services.collapseBottomPanel();
    }
    editorCanvas->requestRebuild();
}

void LanesView::removeLane (std::int64_t lane)
{
    editing::removeLane (editor.mix(), lane);
    editor.clearRangeSelection();
    editorCanvas->requestRebuild();
}

void LanesView::startLaneResize()
{
    const bool anyExpanded = std::find (layout.collapsed.begin(), layout.collapsed.end(), false) != layout.collapsed.end();
    if (! anyExpanded)
    {
        // Clears an earlier resize as well, so the moves of this drag are ignored.
        laneResize.reset();
        return;
    }
    // Never below the lanes' least height, which they keep however crowded: the drag would
    // otherwise have to make up the difference before the lanes moved.
    const double start = std::max (CanvasLayout::minimumLaneHeight, std::min (maximumLaneHeight(), layout.evenLaneHeight));
    writeMaximumLaneHeight (start);
    laneResize = Resize { start, 0.0 };
    editorCanvas->requestRebuild();
}

void LanesView::updateLaneResize (double dy)
{
    // A step that is not finite would spoil the running offset for the rest of the drag.
    if (! laneResize || ! std::isfinite (dy))
        return;
    laneResize->offset -= dy;
    // Only the written height is held at the minimum, not the offset. From 120, dragging down 40
    // gives 80 and writes 94; the pointer then has to come back 14 before the lanes grow, so they
    // stay in step with it.
    writeMaximumLaneHeight (std::max (CanvasLayout::minimumLaneHeight, laneResize->startHeight + laneResize->offset));
    editorCanvas->requestRebuild();
}
} // namespace editor
