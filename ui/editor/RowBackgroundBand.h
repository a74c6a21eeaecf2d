#pragma once

#include "ui/editor/CanvasLayout.h"
#include "ui/editor/CanvasState.h"
#include "ui/kit/CanvasElement.h"

#include <QColor>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace editor
{
/** A lane's own background colour: a soloed lane's green, a muted (and not soloed) lane's red;
    none for any other lane. Asks the engine. GUI thread. */
std::optional<QColor> laneColour (bridge::Handle<MixHandle> mix, std::int64_t lane);

/** The background of one row of the canvas, filling `row` and letting every pointer event pass:
    the lane's own colour when `lane` has one, else a dark grey at 75 %. In the deck-pair look a
    vertical gradient runs from that colour (a lighter grey for a lane without one) through
    #0C0D0E at 33 % in the middle back to it. GUI thread. */
kit::CanvasElement rowBackgroundBand (const CanvasState& canvas, std::string key, CanvasRect row,
                                      std::optional<std::int64_t> lane, bool deckPair);

// The layers of row backgrounds, each a layer builder (GUI thread).

/** The intervals row's band ("intervalsBand"). */
std::vector<kit::CanvasElement> buildIntervalsBandLayer (CanvasState& canvas, const CanvasFrame& frame);
/** One band per lane row in lane order ("laneBand.<lane>"); lanes 0 and 1 take the deck-pair
    look while the mix's deck pair is on, asked once for each lane. */
std::vector<kit::CanvasElement> buildLaneBandsLayer (CanvasState& canvas, const CanvasFrame& frame);
/** The tempo row's band ("tempoBand"). */
std::vector<kit::CanvasElement> buildTempoBandLayer (CanvasState& canvas, const CanvasFrame& frame);
} // namespace editor
