/*
 * Keeps a snapshot of the playlist names and of whether a song is missing on disk, and draws and
 * hit-tests its entries with the same rectangle methods. Changes in the playlists or the library
 * ask the frame clock for a refresh, which takes the snapshot again and remakes the row widgets.
 * Playlist rows come in two modes: with a row maker they are child widgets, without one paintEvent
 * draws them. Clicks act on the shared selection or the playlists, and dropped songs go to the
 * playlist under the pointer.
 */
#include "ui/editor/LibrarySidebar.h"

#include "ui/bridge/LibrarySelection.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/SongSources.h"
#include "ui/editor/SongDropTarget.h"
#include "ui/kit/ContextMenu.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"
#include "ui/kit/MenuEntry.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace editor
{
namespace
{
    const QColor selectedFill { 0x2B, 0x32, 0x36 };
    const QColor selectedText { 0xF4, 0xF7, 0xF7 };
    const QColor plainText { 0xAF, 0xB9, 0xBD };
    const QColor dividerColour { 0x3C, 0x45, 0x49 };

    // Stops at the first missing song, but checks every song of the library when none is missing;
    // each refresh pays for this.
    bool anySongMissing (bridge::MusicLibraryService& library)
    {
        const auto count = library.numberOfSongs();
        for (std::int64_t i = 0; i < count; ++i)
            if (! bridge::existsOnDisk (library.songInfo (i)))
                return true;
        return false;
    }

    // The frame of the row under a drag, above the row widgets a row maker gives.
    class DropFrame : public QWidget
    {
    public:
        // Lets mouse events through to the row it covers.
        explicit DropFrame (QWidget* parent) : QWidget (parent) { setAttribute (Qt::WA_TransparentForMouseEvents); }

    protected:
        void paintEvent (QPaintEvent*) override
        {
            QPainter painter (this);
            painter.setRenderHint (QPainter::Antialiasing);
            painter.setBrush (Qt::NoBrush);
            painter.setPen (QPen (LibrarySidebar::dropFrameColour(), 2));
            // A pen 2 wide reaches 1 to each side of its line, so the outline is drawn 1 inside
            // the edge to keep its full width.
            painter.drawRoundedRect (QRectF (rect()).adjusted (1, 1, -1, -1), 4, 4);
        }
    };
} // namespace

LibrarySidebar::LibrarySidebar (Services given, QWidget* parent) : QWidget (parent), services (given)
{
    setMouseTracking (true);
    selectionChanged = services.selection.listen ([this] {
        // Row widgets are told whether they are selected only when they are made, so they have to
        // be remade; painted rows need just the repaint.
        if (services.makePlaylistRow)
            requestRefresh();
        update();
    });
    playlistsChanged = services.playlists.playlistsChanged.listen ([this] { requestRefresh(); });
    libraryChanged = services.library.libraryChanged.listen ([this] { requestRefresh(); });
    services.drags.registerArea (*this, *this);
    refresh();
}

LibrarySidebar::~LibrarySidebar()
{
    // A waiting frame would call refresh() on a destroyed sidebar.
    toolkit::FrameClock::shared().cancelFrame (refreshKey);
    services.drags.unregisterArea (*this);
}

void LibrarySidebar::requestRefresh()
{
    // The rebuild goes to the frame clock under one key, by which refresh() and the destructor can
    // call it off.
    toolkit::FrameClock::shared().requestFrame (refreshKey, [this] { refresh(); });
}

void LibrarySidebar::refresh()
{
    // This run does the work of a refresh still waiting, so that one is dropped.
    toolkit::FrameClock::shared().cancelFrame (refreshKey);
    names.clear();
    const auto count = services.playlists.nrOfPlaylists();
    for (std::int64_t i = 0; i < count; ++i)
        names.push_back (services.playlists.name (services.playlists.playlist (i)));
    missingSongs = anySongMissing (services.library);
    // A list that shrinks during a drag can leave the marked row past its end: with 3 playlists
    // left, row 3 is cleared and row 2 stays.
    if (dropRow && *dropRow >= playlistRowCount())
        dropRow.reset();
    // The rows come before the frame, which looks at whether there are row widgets and has to be
    // raised above the new ones.
    makePlaylistRows();
    placeDropFrame();
    updateGeometry();
    update();
}

void LibrarySidebar::placeDropFrame()
{
    // Without row widgets paintEvent draws the frame itself, so the overlay stays hidden.
    if (rows.empty() || ! dropRow)
    {
        if (dropFrame != nullptr)
            dropFrame->hide();
        return;
    }
    if (dropFrame == nullptr)
        dropFrame = new DropFrame (this);
    dropFrame->setGeometry (playlistRect (*dropRow));
    dropFrame->show();
    dropFrame->raise();
}

void LibrarySidebar::makePlaylistRows()
{
    // A row may be what asked for this (its menu closed): it goes once its event is done.
    for (auto* row : rows)
    {
        row->hide();
        row->deleteLater();
    }
    // The old pointers must not be used again, and an empty list also tells the drawing code that
    // there are no row widgets.
    rows.clear();
    if (! services.makePlaylistRow)
        return;
    const auto selected = services.selection.playlist();
    for (int i = 0; i < playlistRowCount(); ++i)
    {
        PlaylistRowActions actions;
        // The actions hold the row's index, not its playlist, so they fit only the list the row
        // was made for; a refresh makes them anew.
        actions.select = [this, i] { services.selection.selectPlaylist (i); };
        actions.remove = [this, i] { deletePlaylist (i); };
        actions.rebuild = [this] { requestRefresh(); };
        auto* row = services.makePlaylistRow (i, selected == i, std::move (actions), this);
        row->setGeometry (playlistRect (i));
        row->show();
        rows.push_back (row);
    }
}

QWidget* LibrarySidebar::playlistRow (int index) const
{
    // Gives null for an index out of range, and for any index while the sidebar paints its rows
    // itself.
    return index >= 0 && index < static_cast<int> (rows.size()) ? rows[static_cast<std::size_t> (index)] : nullptr;
}

QString LibrarySidebar::playlistName (int index) const
{
    return index >= 0 && index < playlistRowCount() ? names[static_cast<std::size_t> (index)] : QString();
}

// Geometry: entries stacked from the top, `spacing` apart.

QRect LibrarySidebar::tabRect (bridge::LibraryTab tab) const
{
    const int index = static_cast<int> (tab);
    // The tab's enum value is its place in the stack, so the order of the enum decides the order
    // on screen.
    return { padding, padding + index * (tabHeight + spacing), width - 2 * padding, tabHeight };
}

QRect LibrarySidebar::createRect() const
{
    const auto last = tabRect (bridge::libraryTabs.back().tab);
    // QRect's bottom() is the last row inside the rectangle, hence the + 1: a tab at 10 with
    // height 30 has bottom() 39, and the free space starts at 40. The create button hangs from the
    // last entry of the tab table, which therefore has to be the lowest tab.
    return { padding, last.bottom() + 1 + spacing + gapBeforeCreate, width - 2 * padding, createHeight };
}

QRect LibrarySidebar::dividerRect() const
{
    return { padding, createRect().bottom() + 1 + spacing, width - 2 * padding, 1 };
}

QRect LibrarySidebar::playlistRect (int index) const
{
    return { padding, dividerRect().bottom() + 1 + spacing + index * (playlistHeight + spacing), width - 2 * padding, playlistHeight };
}

QRect LibrarySidebar::badgeRect() const
{
    const auto music = tabRect (bridge::LibraryTab::music);
    // right() is likewise the last column inside, so the + 1 makes the badge's own right() exactly
    // 12 less than the tab's.
    return { music.right() - 12 - badgeSize + 1, music.center().y() - badgeSize / 2, badgeSize, badgeSize };
}

QSize LibrarySidebar::sizeHint() const
{
    // The height ends at the last playlist, or at the divider when there are none, plus the
    // padding.
    const int bottom = names.empty() ? dividerRect().bottom() + 1 : playlistRect (playlistRowCount() - 1).bottom() + 1;
    return { width, bottom + padding };
}

std::optional<int> LibrarySidebar::playlistAt (QPointF local) const
{
    for (int i = 0; i < playlistRowCount(); ++i)
        if (QRectF (playlistRect (i)).contains (local))
            return i;
    return std::nullopt;
}

// Actions.

void LibrarySidebar::createPlaylist()
{
    const auto index = services.playlists.createNamedPlaylist();
    // A negative index selects nothing and leaves the selection as it was.
    if (index >= 0)
        services.selection.selectPlaylist (static_cast<int> (index));
    refresh();
}

void LibrarySidebar::deletePlaylist (int index)
{
    // Checked against the service rather than the snapshot, since a menu or row may still hold the
    // index of a playlist that has gone.
    if (index < 0 || index >= services.playlists.nrOfPlaylists())
        return;
    // The selection is an index, so it moves before the removal when the removed row is at or
    // above it. Deleting row 1 with row 3 selected selects 2, the same playlist after the removal;
    // deleting the selected row 2 selects 1; deleting the selected row 0 of several keeps 0, which
    // is then the next playlist. Deleting the last one left goes to the music tab.
    if (const auto selected = services.selection.playlist(); selected && *selected >= index)
    {
        if (services.playlists.nrOfPlaylists() > 1)
            services.selection.selectPlaylist (std::max (0, *selected - 1));
        else
            services.selection.selectTab (bridge::LibraryTab::music);
    }
    services.playlists.removePlaylist (index);
    refresh();
}

void LibrarySidebar::openPlaylistMenu (int index, QPoint globalPosition)
{
    kit::MenuEntry remove;
    remove.label = QStringLiteral ("Delete");
    remove.leadingIcon = QStringLiteral ("assets/icons/bin.png");
    remove.action = [this, index] { deletePlaylist (index); };
    kit::showContextMenu (services.menus, { std::move (remove) }, globalPosition, alive);
}

void LibrarySidebar::mousePressEvent (QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        if (const auto row = playlistAt (event->position()))
            openPlaylistMenu (*row, event->globalPosition().toPoint());
    // Accepted wherever it lands, so the press doesn't go on to the parent widget.
    event->accept();
}

void LibrarySidebar::mouseReleaseEvent (QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const auto at = event->position();
    // The rectangles are stacked without overlap, so at most one entry matches, and a release in a
    // gap does nothing.
    for (const auto& look : bridge::libraryTabs)
        if (QRectF (tabRect (look.tab)).contains (at))
            return services.selection.selectTab (look.tab);
    if (QRectF (createRect()).contains (at))
        return createPlaylist();
    if (const auto row = playlistAt (at))
        services.selection.selectPlaylist (*row);
}

// Drops of library songs on playlist rows.

bool LibrarySidebar::dragMoved (const kit::DragData& data, QPointF local, QPointF, Qt::KeyboardModifiers)
{
    const auto* songs = draggedSongs (data);
    // A drag without songs counts as being over no row, which also clears an earlier mark.
    const auto row = songs != nullptr && ! songs->empty() ? playlistAt (local) : std::nullopt;
    // The frame moves and the sidebar repaints only when the row changes, not at each move within
    // it.
    if (row != dropRow)
    {
        dropRow = row;
        placeDropFrame();
        update();
    }
    return row.has_value();
}

void LibrarySidebar::dragLeft()
{
    if (dropRow)
    {
        dropRow.reset();
        placeDropFrame();
        update();
    }
}

bool LibrarySidebar::dropped (const kit::DragData& data, QPointF local, QPointF, Qt::KeyboardModifiers)
{
    // The mark goes whether or not the drop is taken. This empties `dropRow`, so the row is worked
    // out again from the position below.
    dragLeft();
    const auto* songs = draggedSongs (data);
    const auto row = songs != nullptr && ! songs->empty() ? playlistAt (local) : std::nullopt;
    // The rows come from the snapshot, which can lag behind the service until the next refresh, so
    // the index is checked against the present count too.
    if (! row || *row >= services.playlists.nrOfPlaylists())
        return false;
    // The songs the drag carries, not the library's selection now: a drag from another list
    // (the decks playlist) leaves the library's selection empty or stale.
    const auto playlist = services.playlists.playlist (*row);
    // The last argument is true for the final song only: three songs pass false, false, true. The
    // list isn't empty here, so one call has it true.
    for (std::size_t i = 0; i < songs->size(); ++i)
        services.playlists.addSong (playlist, (*songs)[i], i + 1 == songs->size());
    return true;
}

// Drawing.

void LibrarySidebar::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    const auto& selection = services.selection;

    // Fills the background of a selected entry and returns the colour for its icon and text; the
    // caller must set the pen again, as the fill turns it off.
    auto paintEntry = [&] (const QRect& area, bool selected) {
        if (selected)
        {
            painter.setPen (Qt::NoPen);
            painter.setBrush (selectedFill);
            painter.drawRoundedRect (QRectF (area), 4, 4);
        }
        return selected ? selectedText : plainText;
    };

    painter.setFont (kit::Fonts::flex (18, 350, 90));
    for (const auto& look : bridge::libraryTabs)
    {
        const auto area = tabRect (look.tab);
        const auto colour = paintEntry (area, selection.tab() == look.tab);
        const QRectF icon (area.left() + 12, area.center().y() - tabIconSize / 2.0 + 0.5, tabIconSize, tabIconSize);
        kit::Icons::paint (painter, icon, QString::fromLatin1 (look.icon), colour);
        painter.setPen (colour);
        painter.drawText (area.adjusted (12 + tabIconSize + 12, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1 (look.label));
    }
    if (missingSongs)
        kit::Icons::paint (painter, badgeRect(), QString::fromLatin1 (badgeIcon), badgeColour());

    const auto create = createRect();
    painter.setFont (kit::Fonts::flex (12, 500));
    kit::Icons::paint (painter, QRectF (create.left() + 16, create.center().y() - 5.5, 12, 12), QString::fromLatin1 (createIcon), plainText);
    painter.setPen (plainText);
    painter.drawText (create.adjusted (16 + 12 + 12, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1 (createLabel));

    painter.fillRect (dividerRect(), dividerColour);

    painter.setFont (kit::Fonts::flex (14, 400));
    for (int i = 0; i < playlistRowCount(); ++i)
    {
        const auto area = playlistRect (i);
        // With a row maker the child widgets draw themselves, and only the loop's rectangle is
        // used.
        if (! services.makePlaylistRow)
        {
            const auto colour = paintEntry (area, selection.playlist() == i);
            painter.setPen (colour);
            // The text starts 16 in and ends 8 before the right edge, so the name is shortened to
            // the width less 24: a row 200 wide leaves 176.
            painter.drawText (area.adjusted (16, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              painter.fontMetrics().elidedText (names[static_cast<std::size_t> (i)], Qt::ElideRight, area.width() - 24));
        }
        // Row widgets would cover a frame painted here, so in that mode the overlay widget shows
        // it instead.
        if (dropRow == i && rows.empty())
        {
            painter.setBrush (Qt::NoBrush);
            painter.setPen (QPen (dropFrameColour(), 2));
            painter.drawRoundedRect (QRectF (area).adjusted (1, 1, -1, -1), 4, 4);
        }
    }
}
} // namespace editor
