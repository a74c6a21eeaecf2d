/*
 * Supplies the default layout widget and the arithmetic for scrolling a row into view.
 */
#include "ui/bridge/SongRowsView.h"

#include <QAbstractScrollArea>

#include <algorithm>

namespace bridge
{
QWidget& SongRowsView::viewWidget()
{
    return scrollArea();
}

int SongRowsView::positionShowingRow (int rowTop, int rowBottom, int position, int visibleHeight, int maximum)
{
    int target = position;
    // At position 0 with 100 visible, a row from 120 to 140 gives 40.
    if (rowBottom > position + visibleHeight)
        target = rowBottom - visibleHeight;
    else if (rowTop < position)
        target = rowTop;
    return std::clamp (target, 0, std::max (0, maximum));
}
} // namespace bridge
