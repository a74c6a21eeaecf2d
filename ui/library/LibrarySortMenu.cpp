/*
 * Paints the sort button and turns a left press into a menu whose entries call sortBy(). That
 * method picks the target when an entry is chosen, not when the menu opens: the whole library if
 * the button was made without an index, otherwise the playlist then at that index. The menu's
 * actions refer back to the button, so `alive` is handed over with them.
 */
#include "ui/library/LibrarySortMenu.h"

#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/kit/ContextMenu.h"
#include "ui/kit/Icons.h"
#include "ui/kit/MenuEntry.h"

#include <QMouseEvent>
#include <QPainter>

namespace library
{
LibrarySortMenu::LibrarySortMenu (kit::MenuHost& menuHost, bridge::MusicLibraryService& libraryService,
                                  bridge::PlaylistLibraryService& playlistService, std::optional<std::int64_t> index, QWidget* parent)
    : kit::HoverWidget (parent), menus (menuHost), library (libraryService), playlists (playlistService), playlistIndex (index)
{
    setToolTip (QStringLiteral ("Sort music library"));
    setCursor (Qt::PointingHandCursor);
    resize (side, side);
}

// An index that is negative or past the last playlist makes the choice do nothing. It is a
// position and not an identity, so after a removal it can name a different playlist.
void LibrarySortMenu::sortBy (bridge::SortColumn column)
{
    if (! playlistIndex.has_value())
        return library.sort (column);
    // The index may have outlived its playlist (one removed while the menu was open).
    if (*playlistIndex >= 0 && *playlistIndex < playlists.nrOfPlaylists())
        playlists.sort (playlists.playlist (*playlistIndex), column);
}

void LibrarySortMenu::open()
{
    using bridge::SortColumn;
    std::vector<kit::MenuEntry> entries;
    entries.push_back (kit::MenuEntry::header (QStringLiteral ("Sort by")));
    for (const auto& [text, column] : { std::pair { "Tempo", SortColumn::tempo }, std::pair { "Key", SortColumn::key },
                                        std::pair { "Title", SortColumn::title } })
    {
        kit::MenuEntry entry;
        entry.label = QString::fromLatin1 (text);
        // The init capture gives each action its own copy of the column, which outlives the loop;
        // a structured binding can't be captured by plain name before C++20.
        entry.action = [this, column = column] { sortBy (column); };
        entries.push_back (std::move (entry));
    }
    // The point is the button's bottom left corner in screen coordinates.
    kit::showContextMenu (menus, std::move (entries), mapToGlobal (QPoint (0, height())), alive);
}

void LibrarySortMenu::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    if (hovered())
    {
        painter.setPen (Qt::NoPen);
        painter.setBrush (QColor (0x85, 0x94, 0x9C, 30));
        painter.drawRoundedRect (QRectF (rect()), 4.0, 4.0);
    }
    kit::Icons::paint (painter, QRectF (rect().center() - QPoint (8, 8), QSizeF (16, 16)), QStringLiteral ("assets/icons/sort.svg"),
                       QColor (0xE3, 0xE8, 0xEA));
}

void LibrarySortMenu::mousePressEvent (QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        open();
}
} // namespace library
