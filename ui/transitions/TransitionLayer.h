#pragma once

#include "ui/bridge/Handle.h"
#include "ui/editor/CanvasLayers.h"
#include "ui/editor/CanvasState.h"
#include "ui/kit/CanvasElement.h"
#include "ui/kit/ItemSelectionState.h"

#include <string>
#include <vector>

namespace transitions
{
/** "MixClipTransitionHandles_" and "MixClipTransition_" with the handle's decimal value. */
std::string transitionHandlesKey (bridge::Handle<MixClipTransitionHandle> transition);
std::string transitionBlockKey (bridge::Handle<MixClipTransitionHandle> transition);
/** The key of the hover button that adds a transition at the time cursor. */
inline constexpr const char* addTransitionButtonKey = "clipTransitions.addButton";

/** `explicit` when selected, `implicit` when it is the editor's focused item, else `none`. */
kit::ItemSelectionState transitionSelectionState (const editor::CanvasState& canvas, bridge::Handle<MixClipTransitionHandle> transition);

/** The transitions of the mix, in the engine's order, as the children of their layer: for each
    one on a lane that shows (not collapsed; while items move, the lane they move to) and within
    100 px of the window (the one being edited always), its automation area below the clip header
    strip ("MixClipTransitionHandles_<h>", the lane's clip height less 30 px, holding its
    `AutomationLaneView`) and its 24 px block at the row's bottom ("MixClipTransition_<h>").
    While items move, the moving transitions come last, and a 25 % black shade marks the part of
    each other transition that the moving items would cover. Then the 48 × 24 button at the time
    cursor that adds a transition there, unless the editor is not focused, the cursor's lane is
    collapsed, or a transition of that lane lies under the button. GUI thread (engine reads). */
std::vector<kit::CanvasElement> placeTransitionsOnCanvas (editor::CanvasState& canvas, const editor::CanvasFrame& frame);

/** Adds a transition at the time cursor, one coarse grid step long, or up to the start of the
    next transition of its lane when that comes first, in an undo step of its own; a "stems"
    effect when a stem-mode clip of the lane lies under it. Nothing without a cursor. GUI thread. */
void addTransitionAtHover (editor::CanvasState& canvas, const editor::CanvasFrame& frame);

/** Whether the transition's stem effect can act: some clip of its lane that overlaps it has
    stem mode on. GUI thread. */
bool stemsUsable (bridge::Handle<MixHandle> mix, bridge::Handle<MixClipTransitionHandle> transition);

/** Gives the transition a "stems" effect when it has none and a clip of its lane with stem mode
    on overlaps its range. GUI thread. */
void addStemEffectWhereNeeded (bridge::Handle<MixHandle> mix, bridge::Handle<MixClipTransitionHandle> transition);

/** Puts the transition layers into the canvas's slots: the transitions (with their automation
    lanes and the hover button), the deck pair's combination boxes and the structure's interval
    boxes. */
void addTransitionLayers (editor::CanvasLayerSlots& layerTable);
} // namespace transitions
