/*
 * Pairs each canvas layer this editor draws with the function that builds it and returns the pairs
 * as a table; no builder runs here, they are only stored for the canvas to call at its builds.
 */
#include "ui/editor/MixEditorCanvasLayers.h"

#include "ui/editor/CanvasBaseLayers.h"
#include "ui/editor/CanvasImportTargets.h"
#include "ui/editor/CanvasNavigation.h"
#include "ui/editor/CanvasOverlay.h"
#include "ui/editor/ClipLayer.h"
#include "ui/editor/ItemDropTarget.h"
#include "ui/editor/SongDropTarget.h"
#include "ui/editor/SongGroupLayers.h"
#include "ui/editor/TempoRow.h"
#include "ui/editor/TimelineGridLayer.h"

namespace editor
{
CanvasLayerSlots mixEditorCanvasLayers()
{
    CanvasLayerSlots layers;
    layers[CanvasLayer::background] = buildBackgroundLayer;
    layers[CanvasLayer::ruler] = buildRulerLayer;
    layers[CanvasLayer::grid] = buildTimelineGridLayer;
    layers[CanvasLayer::tempoTargets] = buildTempoTargetsLayer;
    layers[CanvasLayer::songGroupFrames] = buildSongGroupFramesLayer;
    layers[CanvasLayer::clipViews] = placeClipsOnCanvas;
    layers[CanvasLayer::songElements] = buildSongElementsLayer;
    layers[CanvasLayer::songDropTarget] = buildSongDropTargetLayer;
    layers[CanvasLayer::songDropGhost] = buildSongDropGhostLayer;
    layers[CanvasLayer::playhead] = buildPlayheadLine;
    layers[CanvasLayer::cursorOverlay] = buildCursorOverlay;
    layers[CanvasLayer::snapGuides] = buildSnapGuideLayer;
    layers[CanvasLayer::navigation] = buildNavigationLayer;
    layers[CanvasLayer::itemDropTarget] = buildItemDropTargetLayer;
    layers[CanvasLayer::fileDropRegion] = buildFileDropRegionLayer;
    layers[CanvasLayer::pendingImportTarget] = buildPendingImportTargetLayer;
    // Works on the table itself and adds further builders to it, so it must run before the return;
    // being last, it would also win over a line above that filled the same slot.
    addRowBandAndMarkerBuilders (layers);
    return layers;
}
} // namespace editor
