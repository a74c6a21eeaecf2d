/*
 * Assembles the canvas's stack of layers for one build. The lane states read from the mix give a
 * layout, the layout and viewport give a frame, and the frame with the current songs is handed to
 * one builder per layer. Each layer becomes a pass-through parent element with a fixed key, whose
 * children come from its slot in the table. Which layers exist depends on the mix's flags, a
 * running drag, the drop preview, the snap guides and the pending import.
 */
#include "ui/editor/CanvasLayers.h"

#include "ui/bridge/Bound.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/RowBackgroundBand.h"
#include "ui/editor/TimelineMarkerLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>

namespace editor
{
namespace
{
    // Indexed by the enum's value, so the names must stay in the order of CanvasLayer. A layer
    // added without a name here would leave a null pointer at the end of the array.
    constexpr const char* layerNames[canvasLayerCount] = {
        "background",    "ruler",           "intervalsBand",   "laneBands",     "tempoBand",      "grid",
        "tempoTargets",  "intervalBoxes",   "transitionCombos", "songGroupFrames", "clipViews",    "songElements",
        "clipTransitions", "songDropTarget", "songDropGhost",   "playhead",      "cursorOverlay",  "snapGuides",
        "navigation",    "timelineMarker",  "itemDropTarget",  "fileDropRegion", "pendingImportTarget",
    };

    bool isFinite (const QRectF& rect)
    {
        return std::isfinite (rect.x()) && std::isfinite (rect.y()) && std::isfinite (rect.width()) && std::isfinite (rect.height());
    }

    // Searches depth first, a parent before its children. The pointer leads into the given vector
    // and holds only while that is unchanged.
    const kit::CanvasElement* firstNotFinite (const std::vector<kit::CanvasElement>& elements)
    {
        for (const auto& element : elements)
        {
            if (! isFinite (element.rect))
                return &element;
            if (const auto* inner = firstNotFinite (element.children))
                return inner;
        }
        return nullptr;
    }

    // The lane rows together, over the visible part; the lane area when the mix has no lanes.
    QRectF lanesArea (const CanvasFrame& frame)
    {
        const auto& rows = frame.layout.laneRows;
        if (rows.empty())
            return toQRect (frame.shifted (frame.layout.laneArea));
        // Starts from the first row and widens only top and bottom, so the sides are that row's:
        // rows at 100 to 180 and 180 to 220 give 100 to 220.
        CanvasRect area = rows.front();
        for (const auto& row : rows)
        {
            area.top = std::min (area.top, row.top);
            area.bottom = std::max (area.bottom, row.bottom);
        }
        return toQRect (frame.shifted (area));
    }

    // The songs in play order: the list's, or during a drag the mix's as the drag has left them.
    std::vector<editing::Song> songsOfCanvas (CanvasState& canvas)
    {
        std::vector<editing::Song> songs;
        // Without a drag the list's rows serve as they are. During one the songs are built anew
        // from the mix, so the layers show where the drag has put them.
        if (canvas.move == nullptr)
        {
            for (const auto& row : canvas.songList.rows())
                songs.push_back (row.song);
            return songs;
        }
        for (auto& lane : editing::buildSongs (canvas.editor.mix()))
            std::move (lane.begin(), lane.end(), std::back_inserter (songs));
        // The songs arrive lane by lane and must be merged by start: starts 0, 64 on one lane and
        // 32 on the next become 0, 32, 64. The stable sort keeps the lane order for equal starts,
        // so such songs do not swap places between builds.
        std::stable_sort (songs.begin(), songs.end(), [] (const editing::Song& a, const editing::Song& b) {
            return editing::songRange (a).start < editing::songRange (b).start;
        });
        return songs;
    }
} // namespace

const char* canvasLayerName (CanvasLayer layer)
{
    return layerNames[static_cast<std::size_t> (layer)];
}

std::string canvasLayerKey (CanvasLayer layer)
{
    // The number comes from the enum and not from the place in the built stack, so a layer keeps
    // its key when others are left out. It counts from 1 with two digits, as in
    // "layer.01.background", which makes the keys sort as text in enum order.
    const auto number = static_cast<std::size_t> (layer) + 1;
    return std::string ("layer.") + (number < 10 ? "0" : "") + std::to_string (number) + "." + canvasLayerName (layer);
}

void addRowBandAndMarkerBuilders (CanvasLayerSlots& layerTable)
{
    const auto fill = [&layerTable] (CanvasLayer layer, CanvasLayerBuilder builder) {
        // A slot that already has a builder keeps it, so builders set before this call take
        // precedence and a second call changes nothing.
        if (! layerTable[layer])
            layerTable[layer] = std::move (builder);
    };
    fill (CanvasLayer::intervalsBand, buildIntervalsBandLayer);
    fill (CanvasLayer::laneBands, buildLaneBandsLayer);
    fill (CanvasLayer::tempoBand, buildTempoBandLayer);
    fill (CanvasLayer::timelineMarker, buildTimelineMarkerLayer);
}

CanvasLayout canvasLayout (bridge::Handle<MixHandle> mix, double width, double height, double maximumLaneHeight)
{
    // A negative count is raised to 0, because the cast for the reserve below would otherwise turn
    // it into a huge size.
    const auto lanes = std::max<std::int64_t> (0, MIXWELL_ENGINE (mix_numLanes) (mix));
    std::vector<bool> collapsed;
    collapsed.reserve (static_cast<std::size_t> (lanes));
    for (std::int64_t lane = 0; lane < lanes; ++lane)
        collapsed.push_back (MIXWELL_ENGINE (mix_laneCollapsedState) (mix, lane));
    const bool intervals = MIXWELL_ENGINE (mix_intervalsEnabled) (mix);
    return computeCanvasLayout (std::move (collapsed), intervals, width, height, maximumLaneHeight);
}

CanvasFrame makeCanvasFrame (CanvasLayout layout, const editing::TimelineViewport& viewport, double contentLength)
{
    CanvasFrame frame;
    frame.scrollX = viewport.scrollPosition();
    frame.pixelsPerBeat = viewport.zoom();
    frame.contentLength = contentLength;
    // Must be computed before the next line moves the layout away.
    frame.stackWidth = canvasStackWidth (layout, frame.pixelsPerBeat, contentLength);
    frame.layout = std::move (layout);
    return frame;
}

std::vector<kit::CanvasElement> buildCanvasLayers (CanvasState& canvas, const CanvasFrame& given, const CanvasLayerSlots& layerTable)
{
    // A copy, because the songs are filled in here and the given frame is constant. They are set
    // before the first builder runs, so all builders of one build see the same songs.
    CanvasFrame frame = given;
    frame.songs = songsOfCanvas (canvas);

    const auto mix = canvas.editor.mix();
    const bool dragging = canvas.move != nullptr;
    const QRectF stack (0.0, 0.0, frame.stackWidth, frame.height());
    const QRectF visible = toQRect (frame.shifted (frame.layout.full));
    const QRectF lanes = lanesArea (frame);
    const auto acrossContent = [&frame] (CanvasRect row) { return toQRect (frame.acrossContent (row)); };
    const auto onRow = [&frame] (CanvasRect row) { return toQRect (frame.shifted (row)); };

    std::vector<kit::CanvasElement> layers;
    layers.reserve (canvasLayerCount);
    // Paired with endBuild further down; the builders have to run between the two calls.
    canvas.transitionWatchers.beginBuild();
    // A layer without a builder, or with its content switched off, is still added as an empty
    // element with its key and area. The canvas is passed on for builders that attach handlers to
    // it.
    const auto add = [&] (CanvasLayer layer, QRectF area, bool buildContent = true) {
        kit::CanvasElement element;
        element.key = canvasLayerKey (layer);
        element.rect = area;
        element.hit = kit::HitKind::passThrough;
        if (const auto& builder = layerTable[layer]; buildContent && builder)
            element.children = builder (canvas, frame);
        layers.push_back (std::move (element));
    };

    // The order of these calls is the order of the stack, so moving one changes which layer lies
    // over which.
    add (CanvasLayer::background, stack);
    add (CanvasLayer::ruler, acrossContent (frame.layout.ruler));
    if (MIXWELL_ENGINE (mix_intervalsEnabled) (mix))
        add (CanvasLayer::intervalsBand, onRow (frame.layout.intervalsRow));
    add (CanvasLayer::laneBands, lanes);
    add (CanvasLayer::tempoBand, onRow (frame.layout.tempoRow));
    add (CanvasLayer::grid, acrossContent (frame.layout.gridArea));
    add (CanvasLayer::tempoTargets, onRow (frame.layout.tempoRow));
    // Asked afresh: the stack keeps none of the mix's flags, even within a build.
    if (MIXWELL_ENGINE (mix_intervalsEnabled) (mix))
        add (CanvasLayer::intervalBoxes, onRow (frame.layout.intervalsRow));
    // Left out altogether during a drag, unlike the group frames below, which stay in the stack
    // without children.
    if (MIXWELL_ENGINE (mix_deckPairEnabled) (mix) && ! dragging)
        add (CanvasLayer::transitionCombos, lanes);
    // The frames follow the songs where they were; a drag moves the songs away from them.
    add (CanvasLayer::songGroupFrames, lanes, ! dragging);
    add (CanvasLayer::clipViews, lanes);
    add (CanvasLayer::songElements, lanes);
    add (CanvasLayer::clipTransitions, lanes);
    add (CanvasLayer::songDropTarget, stack);
    if (canvas.dropPreview)
    {
        // The lane is checked as a signed number before the cast: with three lanes, 0 to 2 pick
        // their row, while -1 or 3 fall back to the whole lane area.
        const auto lane = canvas.dropPreview->lane;
        const auto& rows = frame.layout.laneRows;
        add (CanvasLayer::songDropGhost,
             lane >= 0 && lane < static_cast<std::int64_t> (rows.size()) ? onRow (rows[static_cast<std::size_t> (lane)]) : lanes);
    }
    add (CanvasLayer::playhead, stack);
    add (CanvasLayer::cursorOverlay, stack);
    if (! canvas.snapGuides.empty())
        add (CanvasLayer::snapGuides, stack);
    add (CanvasLayer::navigation, stack);
    add (CanvasLayer::timelineMarker, onRow (frame.layout.gridArea));
    if (dragging)
        add (CanvasLayer::itemDropTarget, stack);
    add (CanvasLayer::fileDropRegion, visible);
    // Absent while songs wait for analysis or an item is dragged; the file drop region beneath it
    // stays in both cases.
    if (! canvas.isWaitingForAnalysis() && ! dragging)
        add (CanvasLayer::pendingImportTarget, visible);

    canvas.transitionWatchers.endBuild();

    // Runs over the finished stack, children included. The search ends at the first hit, so a
    // build prints at most one line however many rectangles are affected.
    if (const auto* bad = firstNotFinite (layers))
        std::fprintf (stderr, "Mixwell: the canvas element %s has a rectangle that is not finite and is left out\n", bad->key.c_str());
    return layers;
}
} // namespace editor
