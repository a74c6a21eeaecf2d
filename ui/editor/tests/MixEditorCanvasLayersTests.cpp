/*
 * Drives the mix editor's whole stack of canvas layers with mouse and wheel events and checks
 * which layer answers. CanvasStackFixture supplies the view, viewport, editor state, frame clock
 * and pointer log that the tests share. Positions come from the last frame's layout rather than
 * fixed rows, and results are read from the editor state, the viewport or the surface's named
 * elements. A missing range selection serves as the sign that a layer kept a drag from the
 * background. The last test compares rendered pixels with and without the grid layer.
 */
#include "ui/editor/tests/CanvasStackFixture.h"
#include "ui/testing/UiTestApp.h"

#include <QWheelEvent>

#include <chrono>
#include <cmath>
#include <memory>

namespace
{
using uitest::FakeEngine;
using uitest::handleAt;

using MixEditorCanvasLayers = uitest::CanvasStackFixture;

TEST_F (MixEditorCanvasLayers, AClickOnALanePassesTheLayersAboveAndPlacesTheCursorThere)
{
    const auto& lane1 = view->lastFrame().layout.laneRows.at (1);
    // At 10 px a beat, x 200 is beat 20, which the range's start is compared with below. Half the
    // lane's height keeps the click clear of the neighbouring lanes.
    const QPointF at (200, (lane1.top + lane1.bottom) / 2);
    press (at);
    release (at);

    const auto& range = editorState->rangeSelection();
    ASSERT_TRUE (range.has_value()) << "the drop targets, navigation and import layers above let the click through";
    EXPECT_EQ (range->lane, 1);
    EXPECT_NEAR (range->range.start, 20.0, 1.0);
    EXPECT_NE (surface().elementFor ("cursor.line"), nullptr) << "the overlay draws the cursor at the next build";
}

TEST_F (MixEditorCanvasLayers, ADragAlongTheRulerMovesTheCanvasPlayhead)
{
    const auto& ruler = view->lastFrame().layout.ruler;
    const double y = (ruler.top + ruler.bottom) / 2;
    press ({ 100, y });
    moveTo ({ 150, y });
    // Read before the release, so the playhead has to follow the drag itself: x 150 at 10 px a
    // beat is beat 15.
    EXPECT_DOUBLE_EQ (editorState->canvasPlayhead.get(), 15.0);
    release ({ 150, y });
    EXPECT_FALSE (editorState->rangeSelection().has_value()) << "the ruler holds the drag: the background sees no click";
}

TEST_F (MixEditorCanvasLayers, ARulerDragNearTheViewsEdgeScrollsUntilItEnds)
{
    const auto& ruler = view->lastFrame().layout.ruler;
    const double y = (ruler.top + ruler.bottom) / 2;
    press ({ 400, y });
    moveTo ({ 420, y });
    // Guards the rest of the test: had the view scrolled already, the wait below would prove
    // nothing about the edge.
    EXPECT_EQ (viewport.scrollPosition(), 0) << "away from the edges nothing scrolls";

    moveTo ({ 790, y });
    // Scrolling goes on over time while the pointer rests, so the test waits for it rather than
    // sending more moves.
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return viewport.scrollPosition() > 40; }))
        << "the pointer 10 px from the right edge keeps the view scrolling";
    release ({ 790, y });
    const double stopped = viewport.scrollPosition();
    // The condition is never true, so this just lets 60 ms of events run; a scroll still going
    // would move the position away from the value taken after the release.
    uitest::UiTestApp::waitUntil ([] { return false; }, std::chrono::milliseconds (60));
    EXPECT_EQ (viewport.scrollPosition(), stopped) << "the release stops it";
    EXPECT_GT (editorState->canvasPlayhead.get(), 0.0);
}

TEST_F (MixEditorCanvasLayers, AWheelNotchOverTheLanesZoomsThroughTheNavigationLayer)
{
    const double before = viewport.zoom();
    const QPointF at (400, 300);
    // 120 in the angle delta is one notch of a common wheel. The pixel delta stays empty, as with
    // a mouse rather than a touchpad.
    QWheelEvent notch (at, surface().mapToGlobal (at), QPoint(), QPoint (0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                       false);
    QCoreApplication::sendEvent (&surface(), &notch);
    // The ratio is compared, so the starting zoom doesn't matter: 7 to the power 60/350 is about
    // 1.396 for one notch.
    EXPECT_NEAR (viewport.zoom() / before, std::pow (7.0, 60.0 / 350.0), 1e-9);
}

TEST_F (MixEditorCanvasLayers, AScrubOnTheGridsBottomStripHidesThePointerAndShowsTheMarkerMeanwhile)
{
    const auto& grid = view->lastFrame().layout.gridArea;
    // Measured up from the grid's bottom edge, so the press stays in the strip whatever the height
    // of the lanes.
    const QPointF at (300, grid.bottom - 12);
    press (at);
    // The marker must be there between press and release; checking after the release alone would
    // miss it.
    EXPECT_TRUE (view->state().markerShown.get());
    EXPECT_NE (surface().elementFor ("timelineMarker.line"), nullptr);
    moveTo (at + QPointF (40, 0));
    release (at + QPointF (40, 0));
    EXPECT_FALSE (view->state().markerShown.get());
    // front() and back() need a non-empty list, so this stops the test first. Calls between the
    // first and the last are not checked.
    ASSERT_FALSE (pointer.calls.isEmpty());
    EXPECT_EQ (pointer.calls.front(), "hide");
    EXPECT_EQ (pointer.calls.back(), "show");
    EXPECT_FALSE (editorState->rangeSelection().has_value()) << "the strip holds the drag: the background sees no click";
}
// The grid strips lie over the row bands across the whole lane area: between their lines every
// band shows its own colour, as it does with no grid at all, and the lines lighten it.
TEST_F (MixEditorCanvasLayers, EachLanesBandShowsBetweenTheGridLines)
{
    auto& fake = FakeEngine::instance();
    fake.setInt ("mix_numLanes", 4);
    fake.setInt ("mix_deckPairEnabled", 1);
    fake.setIntFor ("mix_laneSoloState", 2, 1);
    fake.setIntFor ("mix_laneMuteState", 3, 1);
    // The fixture's view already exists, so the new lane values need a rebuild, which the next
    // frame carries out before the render.
    view->requestRebuild();
    clock.frame();
    const QImage withGrid = uitest::UiTestApp::render (*view, QSize (800, 600));
    ASSERT_NE (surface().elementFor ("grid.plain"), nullptr) << "one plain strip over the window";
    auto withoutGridLayer = editor::mixEditorCanvasLayers();
    // An empty slot takes the grid out and leaves the other layers in place, so any difference
    // between the two images comes from the grid.
    withoutGridLayer[editor::CanvasLayer::grid] = nullptr;
    view->setSlots (withoutGridLayer);
    clock.frame();
    const QImage bandsAlone = uitest::UiTestApp::render (*view, QSize (800, 600));

    // At 10 px a beat 800 px show 80 beats: grid lines every 2 beats, bars every 8, so from x 0 a
    // line every 20 px and a bar line every 80; x 230 lies between two of them.
    const auto& rows = view->lastFrame().layout.laneRows;
    // The probes index lanes 0 to 3, so a missing lane has to stop the test here.
    ASSERT_EQ (rows.size(), 4u);
    // The first whole pixel row of a band.
    const auto top = [&] (std::size_t lane) { return static_cast<int> (std::ceil (rows[lane].top)); };
    // Halfway down a band, away from the edge colour that top() samples.
    const auto middle = [&] (std::size_t lane) { return static_cast<int> ((rows[lane].top + rows[lane].bottom) / 2); };
    struct Probe
    {
        const char* what;
        int y;
        QColor band;   // over the canvas's #0C0D0E
    };
    // Each colour is the band's blended over the canvas. The deck pair's edge gives red 23 * 0.75
    // + 12 * 0.25 = 20.25, so 20; the soloed lane has alpha 70 of 255, so red is 38 * 0.275 + 12 *
    // 0.725, about 19.
    const Probe probes[] = {
        { "lane 0: the deck pair's edge, (23, 26, 28) at 75 %", top (0), QColor (20, 23, 24) },
        { "lane 0: the deck pair's middle, #0C0D0E at 33 %", middle (0), QColor (0x0C, 0x0D, 0x0E) },
        { "lane 1: the deck pair's edge", top (1), QColor (20, 23, 24) },
        { "lane 2: soloed, (38, 44, 15, 70)", middle (2), QColor (19, 21, 14) },
        { "lane 3: muted, (72, 9, 26, 50)", middle (3), QColor (24, 12, 16) },
        { "the gap between lanes 0 and 1: the background", top (0) - 5, QColor (0x0C, 0x0D, 0x0E) },
    };
    for (const auto& probe : probes)
    {
        EXPECT_TRUE (uitest::pixelIs (withGrid, 230, probe.y, probe.band)) << probe.what;
        // Exact equality, unlike the check above: between the lines the grid may not shift the
        // colour at all.
        EXPECT_EQ (withGrid.pixelColor (230, probe.y), bandsAlone.pixelColor (230, probe.y)) << probe.what;
        EXPECT_GT (withGrid.pixelColor (240, probe.y).lightness(), withGrid.pixelColor (230, probe.y).lightness())
            << probe.what << ": a bar line at x 240";
    }
}
} // namespace
