#pragma once

#include "ui/editor/CanvasState.h"
#include "ui/kit/CanvasElement.h"

#include <vector>

namespace editor
{
/** The tempo row's children (the "tempoTargets" layer), laid out over the mix's tempo timeline
    at every build, in paint order: the ramp views, then the unselected targets, then the
    selected ones, then the jump button.

    Each target stands at x = pixels per beat × its position (shifted by the item drag's beat
    delta while it moves with the drag); one the moving items will cover is drawn at 0.33. A
    target whose next one stands 64 px away or closer and which is not selected shows no box:
    a ramp view to the next target when that ramps, else a 2 px marker (#3C4549) keyed as its
    box; any other target shows its 64 px box ("TempoTargetBox_<handle>"). Every target has its
    22 × 22 pin ("TempoTargetDragPin_<handle>") centred on the row's bottom edge.

    Gestures, on the box and on the pin: a tap puts the time cursor at the target on lane 1 and
    clicks the target (`selectMixItem`); a right click makes an unselected target the focused
    item and the whole selection, then opens the menu that fits the selection. A vertical drag
    of the box changes the tempo by 1 BPM per 5 px upwards (whole numbers, 40 … 240 BPM); a
    horizontal drag of the pin moves the target, snapped to the grid unless positioning is
    free. Each drag is one unnamed undo step, and at its end the clips that play at their
    original speed are retimed to the new tempo. The box's two step arrows at its right edge
    ("TempoTargetBox_<handle>.up" and ".down") change the tempo by 1 BPM as such a drag would.

    While the time cursor stands where no box is and the canvas has the focus, a jump button
    ("TempoJumpButton") at the cursor offers "Create a BPM jump automation to <tempo> bpm", the
    whole tempo there; pressing it adds that target as the step "Added Tempo target".

    GUI thread (engine reads). */
std::vector<kit::CanvasElement> buildTempoTargetsLayer (CanvasState& canvas, const CanvasFrame& frame);
} // namespace editor
