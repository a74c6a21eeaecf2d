/*
 * Lets the user choose between the library and a playlist as the song source. The choice lives in
 * the shared selection, not here: a menu action only changes the selection, whose notice then
 * leads to refresh, which derives the label and icon again. Changes to the playlists take the same
 * path, so a new name or a shorter list reaches the box too. The menu's entries are built on
 * request from the same two services.
 */
#include "ui/editor/SongSourcePicker.h"

#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/SongSourceSelection.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"
#include "ui/kit/MenuButton.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace editor
{
namespace
{
    const QColor restColour { 0x17, 0x1A, 0x1C };
    const QColor hoverColour { 0x85, 0x94, 0x9C, 17 };
    const QColor labelColour { 0xE3, 0xE8, 0xEA };
    const QColor iconColour { 0xAF, 0xB9, 0xBD };
    const QString libraryIcon = QStringLiteral ("assets/icons/music_library.svg");
    const QString playlistIcon = QStringLiteral ("assets/icons/playlist.png");
    const QString plusIcon = QStringLiteral ("assets/icons/plus.png");
    const QString dropIcon = QStringLiteral ("assets/icons/chevron_down.png");
    constexpr int sidePadding = 8;
    constexpr int iconSize = 16;
    constexpr int dropBox = 24;

    // Builds a row for a source, with the check mark that shows the current choice; the library
    // and the playlists share it so their rows look alike.
    kit::MenuEntry sourceEntry (QString label, QString icon, bool chosen, std::function<void()> action)
    {
        kit::MenuEntry entry;
        entry.label = std::move (label);
        entry.leadingIcon = std::move (icon);
        entry.iconSize = QSize (iconSize, iconSize);
        entry.checkable = true;
        entry.mark = kit::MenuEntry::Mark::checkMark;
        entry.checked = chosen;
        entry.action = std::move (action);
        return entry;
    }
} // namespace

SongSourcePicker::SongSourcePicker (bridge::SongSourceSelection& sourceSelection, bridge::PlaylistLibraryService& playlistService,
                                    kit::MenuHost& menus, QWidget* parent)
    : kit::HoverWidget (parent), selection (sourceSelection), playlists (playlistService)
{
    setCursor (Qt::PointingHandCursor);
    button = std::make_unique<kit::MenuButton> (menus, kit::MenuButton::Options { QString::fromLatin1 (menuTitle), {}, {}, alive });
    // A function is handed over instead of a finished list, so entries can be built from the
    // current selection and playlists.
    button->attach (*this, [this] { return menuEntries(); });
    selectionChanged = selection.listen ([this] { refresh(); });
    playlistsChanged = playlists.playlistsChanged.listen ([this] { refresh(); });
    // The notices report changes only, so the first label and icon have to be read here.
    refresh();
}

// Defined here because the header only declares kit::MenuButton, and unique_ptr needs the complete
// type to delete it.
SongSourcePicker::~SongSourcePicker() = default;

std::vector<kit::MenuEntry> SongSourcePicker::menuEntries() const
{
    std::vector<kit::MenuEntry> entries;
    entries.push_back (sourceEntry (QStringLiteral ("Music Library"), libraryIcon, selection.isLibrary(),
                                    [this] { selection.chooseLibrary(); }));
    entries.push_back (kit::MenuEntry::divider());
    // A plain command without a check mark, since it is not itself a source.
    kit::MenuEntry create;
    create.label = QStringLiteral ("New Playlist");
    create.leadingIcon = plusIcon;
    create.iconSize = QSize (iconSize, iconSize);
    create.action = [this] {
        // The service names it and gives its index, the last; -1 when the engine made none.
        if (const auto made = playlists.createNamedPlaylist(); made >= 0)
            selection.choosePlaylist (made);
    };
    entries.push_back (std::move (create));
    entries.push_back (kit::MenuEntry::divider());
    // The index is empty while no playlist is chosen and then equals no i, so no playlist row is
    // checked. Each action captures its own i by value, as the loop variable is gone when the
    // action runs.
    for (std::int64_t i = 0, count = playlists.nrOfPlaylists(); i < count; ++i)
        entries.push_back (sourceEntry (playlists.name (playlists.playlist (i)), playlistIcon, selection.playlistIndex() == i,
                                        [this, i] { selection.choosePlaylist (i); }));
    return entries;
}

void SongSourcePicker::refresh()
{
    const auto index = selection.playlistIndex();
    // The selection may hold an index the list no longer has: index 2 with two playlists left
    // falls back to the library's label and icon instead of asking for a missing playlist.
    const bool listed = index && *index < playlists.nrOfPlaylists();
    shownLabel = listed ? playlists.name (playlists.playlist (*index)) : QStringLiteral ("Music");
    shownIcon = listed ? playlistIcon : libraryIcon;
    // The label's width is part of sizeHint, so the layout must be told as well; update() alone
    // would only repaint at the old size.
    updateGeometry();
    update();
}

QSize SongSourcePicker::sizeHint() const
{
    const int label = QFontMetrics (kit::Fonts::roboto (14)).horizontalAdvance (shownLabel);
    // The fixed parts add up to 76 px, so a label of 60 px asks for 136.
    return { sidePadding + iconSize + 8 + label + 12 + dropBox + sidePadding, boxHeight };
}

void SongSourcePicker::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect (QRectF (0, (height() - boxHeight) / 2.0, width(), boxHeight), 4.0, 4.0);
    painter.fillPath (box, hovered() ? hoverColour : restColour);

    const double middle = height() / 2.0;
    kit::Icons::paint (painter, QRectF (sidePadding, middle - iconSize / 2.0, iconSize, iconSize), shownIcon, iconColour);
    const double labelLeft = sidePadding + iconSize + 8;
    // The arrow is placed from the right edge, so a narrower widget takes room from the label
    // only. At 136 px it starts at 104, leaving 104 - 12 - 32 = 60 px for the text.
    const double dropLeft = width() - sidePadding - dropBox;
    painter.setFont (kit::Fonts::roboto (14));
    painter.setPen (labelColour);
    // The lower bound of 0 keeps the rectangle from getting a negative width in a very narrow
    // widget.
    painter.drawText (QRectF (labelLeft, 0, std::max (0.0, dropLeft - 12 - labelLeft), height()), Qt::AlignLeft | Qt::AlignVCenter,
                      painter.fontMetrics().elidedText (shownLabel, Qt::ElideRight, static_cast<int> (dropLeft - 12 - labelLeft)));
    // Centres the 16 px arrow in its 24 px box, hence the offset of 4.
    kit::Icons::paint (painter, QRectF (dropLeft + 4, middle - 8, 16, 16), dropIcon, iconColour);
}
} // namespace editor
