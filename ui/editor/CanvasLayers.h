#pragma once

#include "ui/editor/CanvasState.h"
#include "ui/kit/CanvasElement.h"

#include <array>
#include <cstddef>
#include <functional>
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
} // namespace editor
