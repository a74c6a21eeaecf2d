/*
 * Maps a selection state to its colours and frame with one switch.
 */
#include "ui/kit/ItemSelectionState.h"

namespace kit
{
SelectionStyle SelectionStyle::of (ItemSelectionState state)
{
    const QColor light (0xEF, 0xFF, 0xAE);
    switch (state)
    {
        case ItemSelectionState::explicitly:
            return { light, light, 2.0, 4.0 };
        case ItemSelectionState::implicitly:
        {
            QColor half = light;
            half.setAlphaF (0.5f);
            return { half, half, 1.0, 4.0 };
        }
        case ItemSelectionState::none:
            // Leaves the switch for the return below it, which also serves a value outside the
            // enumerators.
            break;
    }
    return { QColor (0x45, 0x50, 0x54), Qt::transparent, 0.0, 4.0 };
}
} // namespace kit
