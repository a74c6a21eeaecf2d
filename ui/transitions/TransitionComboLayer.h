#pragma once

#include "ui/editor/CanvasState.h"
#include "ui/kit/CanvasElement.h"
#include "ui/transitions/TransitionCombo.h"

#include <string>
#include <vector>

namespace transitions
{
/** "TransitionCombo_" and the keys of the outgoing and the incoming song. */
std::string comboKey (const TransitionCombo& combo);

/** The deck pair's combo boxes (built only while deck pair mode is on and nothing is dragged):
    one per combo of lanes 0 and 1 within 100 px of the window, from 4 px above lane 1's row to
    32 px below lane 0's, over the combo's box range, with its `ComboHeader`. None with fewer
    than two lanes. GUI thread. */
std::vector<kit::CanvasElement> placeComboBoxes (editor::CanvasState& canvas, const editor::CanvasFrame& frame);

/** The press on a combo's header: the intro selected as a click selects it, then the outro
    added as a Ctrl click adds it. */
void activateCombo (editor::CanvasState& canvas, const TransitionCombo& combo);

/** A combo box with its header: a box of corner radius 6 whose vertical gradient runs from clear
    24343C at the top to 24343C at 0.1 44 px above the bottom and 878E92 at 0.1 at the bottom;
    the 28 px header along its bottom (4 px padding) with `comboTitle` centred in RobotoFlex 14,
    E3E8EA while hovered; and, on a header wider than 40 px, a 20 px dropdown at its right end,
    shown while the header is hovered or the picker is open, whose press opens the preset picker
    (the combo presets, applied with `applyPresetToCombo`) or closes it. */
struct ComboHeader
{
    static constexpr double height = 28.0;
    static constexpr double dropdownWidth = 20.0;
    static constexpr double dropdownFrom = 40.0;

    TransitionCombo combo;

    kit::CanvasElement element (editor::CanvasState& canvas, const std::string& key, QRectF box) const;
};
} // namespace transitions
