/*
 * Fills a plain list widget with song names and scrolls it to a wanted row. `showSongs` switches
 * the widget to pixel scrolling, which `revealRow` depends on when it adds the scroll bar's value
 * to a row's position.
 */
#include "ui/bridge/SongTextList.h"

#include "ui/bridge/SongListSelection.h"

#include <QListWidget>
#include <QScrollBar>

#include <algorithm>

namespace bridge
{
void showSongs (QListWidget& list, const std::vector<SongRecord>& songs, const SongListSelection& selection)
{
    // Per pixel, the scroll bar's value is the content's offset, as revealing a row assumes.
    list.setVerticalScrollMode (QAbstractItemView::ScrollPerPixel);
    const int rows = static_cast<int> (songs.size());
    // Surplus rows go from the end; `takeItem` gives up ownership, so the item must be deleted
    // here.
    while (list.count() > rows)
        delete list.takeItem (list.count() - 1);
    for (int row = 0; row < rows; ++row)
    {
        const auto& song = songs[static_cast<std::size_t> (row)];
        auto* item = list.item (row);
        // Constructing an item with the list as parent appends it, which makes it exactly row
        // `row`.
        if (item == nullptr)
            item = new QListWidgetItem (&list);
        item->setText (song.displayName());
        auto font = item->font();
        // Set both ways, since a reused row may still be bold from its previous song.
        font.setBold (selection.isSelected (song));
        item->setFont (font);
    }
}

int positionShowingRow (int rowTop, int rowBottom, int position, int visibleHeight, int maximum)
{
    int target = position;
    // With position 50 and height 100, a row from 180 to 200 ends below 150, so the target is 100.
    if (rowBottom > position + visibleHeight)
        target = rowBottom - visibleHeight;
    else if (rowTop < position)
        target = rowTop;
    // The inner `max` keeps the upper bound from falling below 0, which `clamp` requires.
    return std::clamp (target, 0, std::max (0, maximum));
}

void revealRow (QListWidget& list, int row)
{
    auto* item = list.item (row);
    if (item == nullptr)
        return;
    auto* bar = list.verticalScrollBar();
    const auto shownRect = list.visualItemRect (item); // in viewport coordinates
    const int top = shownRect.top() + bar->value();
    bar->setValue (positionShowingRow (top, top + shownRect.height(), bar->value(), list.viewport()->height(), bar->maximum()));
}
} // namespace bridge
