#pragma once

#include "ui/editor/CanvasState.h"
#include "ui/kit/CanvasElement.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace editor
{
/** The layers of the mix editor canvas, bottom first. */
enum class CanvasLayer : std::size_t
{
    background,
    ruler,
    intervalsBand,
    laneBands,
    tempoBand,
    grid,
    tempoTargets,
    intervalBoxes,
    transitionCombos,
    songGroupFrames,
    clipViews,
    songElements,
    clipTransitions,
    songDropTarget,
    songDropGhost,
    playhead,
    cursorOverlay,
    snapGuides,
    navigation,
    timelineMarker,
    itemDropTarget,
    fileDropRegion,
    pendingImportTarget,
};

inline constexpr std::size_t canvasLayerCount = 23;

/** Builds one layer's elements for a build of the canvas. */
using CanvasLayerBuilder = std::function<std::vector<kit::CanvasElement> (CanvasState&, const CanvasFrame&)>;

/** One builder per layer; an empty slot builds an empty layer. */
struct CanvasLayerSlots
{
    std::array<CanvasLayerBuilder, canvasLayerCount> builders;

    CanvasLayerBuilder& operator[] (CanvasLayer layer) { return builders[static_cast<std::size_t> (layer)]; }
    const CanvasLayerBuilder& operator[] (CanvasLayer layer) const { return builders[static_cast<std::size_t> (layer)]; }
};

/** Puts the row background bands and the timeline marker into their places where these are
    empty. */
void addRowBandAndMarkerBuilders (CanvasLayerSlots& layerTable);

/** The layer's name as its key uses it ("background", "laneBands"). */
const char* canvasLayerName (CanvasLayer layer);
/** The key of the layer's element in the stack: "layer.01.background" (numbered from 1). */
std::string canvasLayerKey (CanvasLayer layer);

/** The canvas's layout for a `width` × `height` canvas over the mix as the engine has it now:
    each lane's collapsed flag (`mix_numLanes` lanes) and whether the intervals row shows.
    GUI thread. */
CanvasLayout canvasLayout (bridge::Handle<MixHandle> mix, double width, double height,
                           double maximumLaneHeight = CanvasLayout::defaultMaximumLaneHeight);

/** A build's frame: the layout, the viewport's scroll and zoom, the content length, and the
    stack width they give (`canvasStackWidth`). The songs are left to `buildCanvasLayers`. */
CanvasFrame makeCanvasFrame (CanvasLayout layout, const editing::TimelineViewport& viewport, double contentLength);

/** The layer stack of one build, bottom first: one pass-through element per present layer, keyed
    `canvasLayerKey`, over the layer's area, holding what its slot builds (nothing for an empty
    slot). Which layers are present follows the canvas state and two flags of the mix that are
    asked afresh at every build (`mix_intervalsEnabled` for the intervals band and again for the
    interval boxes, `mix_deckPairEnabled` for each lane band and for the deck pair's transition
    combinations). During an item drag the songs are rebuilt from the mix, and neither the
    transition combinations nor the song group frames are built. The transitions the builders
    watch follow each build: one that no builder watched loses its subscription at its end.

    An element anywhere in the stack whose rect is not finite is left out by the canvas; the
    first one's key is written to the error output, one line per build. GUI thread. */
std::vector<kit::CanvasElement> buildCanvasLayers (CanvasState& canvas, const CanvasFrame& frame, const CanvasLayerSlots& layerTable);
} // namespace editor
