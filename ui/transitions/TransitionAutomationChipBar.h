#pragma once

#include "ui/bridge/Handle.h"
#include "ui/kit/CanvasElement.h"
#include "ui/transitions/AutomationChip.h"

#include <QRectF>

#include <optional>
#include <string>
#include <vector>

namespace editing
{
class MixEditorState;
}

namespace transitions
{
/** The chips of a transition's automations, as the bar over its block shows them, in groups:
    every automation of the volume effect (diamonds), of the EQ and then the colour filter
    (circles, one group), of the stem effect when it has one (squares, disabled while its stems
    cannot act), and the automations that hold a curve of the filled slots in slot order
    (triangles). A group without chips is left out; a 4 px gap comes before each group but the
    first. The bar shows the leading chips that fit its width and, when more than 48 px are left
    over, the curve icon at its right end. GUI thread. */
class TransitionAutomationChipBar
{
public:
    static constexpr double gap = 4.0;
    static constexpr double iconRoom = 48.0;
    static constexpr double iconSize = 16.0;
    static constexpr const char* trailingIcon = "assets/icons/curve_type.svg";

    struct Entry
    {
        AutomationChip chip;
        bool gapBefore = false;
    };

    /** The transition's chips in order, read from the engine now (the editor's mix holds it). */
    static std::vector<Entry> chipsOf (const editing::MixEditorState& editor, bridge::Handle<MixClipTransitionHandle> transition);

    /** Width the first `count` entries take, their gaps included. */
    static double widthOf (const std::vector<Entry>& entries, std::size_t count);
    /** How many leading entries fit `width`. */
    static std::size_t fittingCount (const std::vector<Entry>& entries, double width);

    /** The chips that fit `rect`, left-aligned and centred in its height, keyed `key` + ".chip"
        + their index, and the icon (`key` + ".icon") when there is room. */
    static std::vector<kit::CanvasElement> elements (editing::MixEditorState& editor, const std::string& key, QRectF rect,
                                                     const std::vector<Entry>& entries);

    /** The width each dot of the summary takes. */
    static constexpr double dotPitch = 8.0;

    /** What a transition too narrow for one chip shows instead: a dot for each automation that
        holds a curve, in its colour, the edited one ringed in white, as many as fit `rect`
        (keyed `key` + ".dots"). None when no dot fits or nothing is automated. */
    static std::optional<kit::CanvasElement> dotSummary (const std::string& key, QRectF rect, const std::vector<Entry>& entries);
};
} // namespace transitions
