#include "ui/bridge/SongRowsView.h"

#include <algorithm>

namespace bridge
{
int SongRowsView::positionShowingRow (int rowTop, int rowBottom, int position, int visibleHeight, int maximum)
{
    int target = position;
    if (rowBottom > position + visibleHeight)
        target = rowBottom - visibleHeight;
    else if (rowTop < position)
        target = rowTop;
    return std::clamp (target, 0, std::max (0, maximum));
}
} // namespace bridge
