#pragma once

#include <QColor>

namespace kit
{
/** How a canvas item is drawn as to the selection: `explicitly` selected (the selection holds
    it), `implicitly` (the editor's focused item, not in the selection), or not at all. */
enum class ItemSelectionState
{
    none,
    explicitly,
    implicitly
};

/** The look of one selection state: the accent colour of marks and handles, and the frame drawn
    around a selected item (no frame where the width is 0). */
struct SelectionStyle
{
    QColor accent;
    QColor frameColour;
    double frameWidth = 0.0;
    double cornerRadius = 4.0;

    /** Explicit: #EFFFAE, a 2 px frame. Implicit: #EFFFAE at 50 %, a 1 px frame. None: the grey
        #455054 and no frame. */
    static SelectionStyle of (ItemSelectionState state);
};
} // namespace kit
