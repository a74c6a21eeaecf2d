#pragma once

#include "ui/bridge/SongListSelection.h"
#include "ui/bridge/SongRecord.h"
#include "ui/bridge/SongRowsView.h"

#include <QListWidget>
#include <QScrollBar>

#include <memory>
#include <vector>

namespace uitest
{
/** The rows a song list's controller shows, as a text list: one row per song, its display
    name, selected songs in bold; revealing scrolls as the song table does. Tests' stand-in for
    the table where its painting is not what they look at. GUI thread. */
class TextSongRows : public bridge::SongRowsView
{
public:
    /** The list is the parent's child, or the stand-in's own without one. */
    explicit TextSongRows (QWidget* parent = nullptr)
        : owned (parent == nullptr ? std::make_unique<QListWidget>() : nullptr), list (owned ? owned.get() : new QListWidget (parent))
    {
    }

    void showSongs (const std::vector<bridge::SongRecord>& songs, const bridge::SongListSelection& selection) override
    {
        list->setVerticalScrollMode (QAbstractItemView::ScrollPerPixel);
        list->clear();
        for (const auto& each : songs)
        {
            auto* item = new QListWidgetItem (each.displayName(), list);
            auto font = item->font();
            font.setBold (selection.isSelected (each));
            item->setFont (font);
        }
    }

    void revealRow (int row) override
    {
        auto* item = list->item (row);
        if (item == nullptr)
            return;
        auto* bar = list->verticalScrollBar();
        const auto shownRect = list->visualItemRect (item);
        const int top = shownRect.top() + bar->value();
        bar->setValue (positionShowingRow (top, top + shownRect.height(), bar->value(), list->viewport()->height(), bar->maximum()));
    }

    QAbstractScrollArea& scrollArea() override { return *list; }

private:
    std::unique_ptr<QListWidget> owned;

public:
    QListWidget* list;
};
} // namespace uitest
