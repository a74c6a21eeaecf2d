/*
 * Shows one song table for a playlist or the whole library and turns dropped URLs into imports.
 * Sorting, reordering, the empty box and the import target all ask `targetPlaylist`, so an index
 * the playlist library does not have counts as no playlist everywhere. Which of table and empty
 * box is visible is worked out again after a change of playlist, new rows or an import. Import
 * callbacks check a weak guard before they use the panel.
 */
#include "ui/library/PlaylistPanel.h"

#include "ui/bridge/AudioImportService.h"
#include "ui/bridge/LibrarySelection.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/SupportedAudioFiles.h"
#include "ui/library/SongTable.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QMimeData>
#include <QScrollBar>
#include <QVBoxLayout>

namespace library
{
PlaylistPanel::PlaylistPanel (Services given, QWidget* parent) : QWidget (parent), services (std::move (given))
{
    // Without this Qt delivers none of the drag and drop events handled below.
    setAcceptDrops (true);
    auto* column = new QVBoxLayout (this);
    column->setContentsMargins (0, 0, 0, 0);
    column->setSpacing (0);
    empty = new QWidget (this);
    empty->setFixedHeight (emptyHeight);
    column->addWidget (empty);

    // The heads and the drops act on whichever list is shown when they happen.
    SongTable::Actions actions;
    // The target is looked up at each click and the matching actions are built for that one call,
    // so the table need not be remade when another playlist is chosen.
    actions.sort = [this] (bridge::SortColumn column) {
        if (const auto handle = targetPlaylist())
            SongTable::playlistActions (services.playlists, services.playlists.playlist (*handle), services.selection).sort (column);
        else
            SongTable::libraryActions (services.library, services.selection).sort (column);
    };
    actions.reorder = [this] (std::span<const bridge::SongRecord> songs, const bridge::SongRecord& target, bool after) {
        if (const auto handle = targetPlaylist())
            SongTable::playlistActions (services.playlists, services.playlists.playlist (*handle), services.selection)
                .reorder (songs, target, after);
        else
            SongTable::libraryActions (services.library, services.selection).reorder (songs, target, after);
    };
    songTable = new SongTable ({ .selection = services.selection,
                                 .actions = std::move (actions),
                                 .drags = services.drags,
                                 .filter = &services.library.songFilter,
                                 .artwork = services.artwork,
                                 .player = services.player,
                                 .openRowMenu = services.openRowMenu },
                               this);
    column->addWidget (songTable, 1);
    // Takes the free height while the table is hidden, which keeps the empty box at the top. With
    // the table visible, the table's stretch of 1 wins over this 0.
    column->addStretch (0);
    fade = new QGraphicsOpacityEffect (songTable);
    fade->setOpacity (1.0);
    // Disabled except during a drag, so the table is normally painted without going through the
    // effect.
    fade->setEnabled (false);
    songTable->setGraphicsEffect (fade);
    if (services.sidebar != nullptr)
    {
        auto follow = [this] {
            const auto chosen = services.sidebar->playlist();
            setPlaylist (chosen ? std::optional<std::int64_t> (*chosen) : std::nullopt);
        };
        sidebarChanged = services.sidebar->listen (follow);
        // Run once by hand to take over the present choice, since the listener only hears later
        // ones. It ends in `followEmptiness`, so the table and the empty box must exist by now.
        follow();
    }
    followEmptiness();
}

PlaylistPanel::~PlaylistPanel() = default;

std::optional<std::int64_t> PlaylistPanel::targetPlaylist() const
{
    // With 3 playlists, index 2 passes and index 3 gives none. `shownPlaylist` itself is not
    // changed, so `playlist()` can still return an index that is refused here.
    if (shownPlaylist && *shownPlaylist >= 0 && *shownPlaylist < services.playlists.nrOfPlaylists())
        return shownPlaylist;
    return std::nullopt;
}

void PlaylistPanel::setPlaylist (std::optional<std::int64_t> playlistIndex)
{
    shownPlaylist = playlistIndex;
    followEmptiness();
}

void PlaylistPanel::showSongs (const std::vector<bridge::SongRecord>& songs, const bridge::SongListSelection& selection)
{
    songTable->showSongs (songs, selection);
    followEmptiness();
}

void PlaylistPanel::revealRow (int row)
{
    songTable->revealRow (row);
}

QAbstractScrollArea& PlaylistPanel::scrollArea()
{
    return *songTable;
}

bool PlaylistPanel::showsEmptyBox() const
{
    // Asks for the explicit hidden state, because `isVisible` would also be false while the panel
    // itself is not on screen.
    return ! empty->isHidden();
}

void PlaylistPanel::followEmptiness()
{
    const auto handle = targetPlaylist();
    // Without a target this is false, so an empty music library still shows its table and header.
    const bool isEmpty = handle && services.playlists.nrOfSongs (services.playlists.playlist (*handle)) == 0;
    empty->setVisible (isEmpty);
    songTable->setVisible (! isEmpty);
}

double PlaylistPanel::listOpacity() const
{
    return fade->isEnabled() ? fade->opacity() : 1.0;
}

void PlaylistPanel::setDragOver (bool over)
{
    dragOver = over;
    fade->setOpacity (over ? dragOpacity : 1.0);
    fade->setEnabled (over);
    // The entered item is kept only as long as the drag is over the panel.
    if (! over)
        singleItem.reset();
}

void PlaylistPanel::dragEnterEvent (QDragEnterEvent* event)
{
    if (! event->mimeData()->hasUrls())
        return event->ignore();
    const auto urls = event->mimeData()->urls();
    setDragOver (true);
    if (urls.size() == 1)
        singleItem = urls.front();
    event->acceptProposedAction();
}

void PlaylistPanel::dragMoveEvent (QDragMoveEvent* event)
{
    if (dragOver)
        event->acceptProposedAction();
}

void PlaylistPanel::dragLeaveEvent (QDragLeaveEvent*)
{
    setDragOver (false);
}

void PlaylistPanel::dropEvent (QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the fading ends here, ahead of the check that may
    // refuse the drop.
    setDragOver (false);
    if (! event->mimeData()->hasUrls())
        return event->ignore();
    event->acceptProposedAction();
    importDropped (event->mimeData()->urls());
}

void PlaylistPanel::showEnd()
{
    // An import into an empty playlist must bring the table back before it is scrolled.
    followEmptiness();
    // The bottom of the list: its last song and the padding after it.
    songTable->verticalScrollBar()->setValue (songTable->verticalScrollBar()->maximum());
    update();
}

void PlaylistPanel::importDropped (const QList<QUrl>& urls)
{
    const auto paths = bridge::AudioImportService::pathsOfDroppedUrls (urls);
    // Read once at the drop: the index given to the importer does not follow a later change of
    // playlist.
    const auto target = targetPlaylist();
    // Expires with the panel. Both callbacks capture a bare `this` and may only use it after
    // checking this guard.
    const std::weak_ptr<const int> guard = alive;
    // Only a folder dropped alone gets the prompt; one dropped among other items goes through the
    // file filter below.
    if (paths.size() == 1 && QFileInfo (paths.front()).isDir())
    {
        services.importer.promptImportFolder (paths.front(), target, [this, guard] (std::optional<std::int64_t> created) {
            if (guard.expired())
                return;
            // The new playlist is taken to be the last one: with 4 playlists, index 3 is selected.
            if (created && services.sidebar != nullptr && services.playlists.nrOfPlaylists() > 0)
                services.sidebar->selectPlaylist (static_cast<int> (services.playlists.nrOfPlaylists() - 1));
            showEnd();
        });
        return;
    }
    QStringList audio;
    for (const auto& path : paths)
        if (services.importer.supportedAudioFiles().isSupportedAudioFile (path))
            audio.push_back (path);
    // With no supported file the importer is not called and the list does not scroll.
    if (audio.isEmpty())
        return;
    services.importer.importFiles (std::move (audio), target, [this, guard] {
        if (! guard.expired())
            showEnd();
    });
}
} // namespace library
