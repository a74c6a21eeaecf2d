/*
 * Sets the sidebar beside a stack of two widgets, the mixes box and the song list, and keeps both
 * in step with the shared selection. A selection change runs follow(), which passes the playlist
 * to the song list's controller through a shared value and then brings the right widget to the
 * front.
 */
#include "ui/editor/LibraryPage.h"

#include "ui/bridge/LibraryListController.h"
#include "ui/bridge/LibrarySelection.h"
#include "ui/editor/LibrarySidebar.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>

namespace editor
{
LibraryPage::LibraryPage (Services given, QWidget* parent) : QWidget (parent), services (given)
{
    auto* layout = new QHBoxLayout (this);
    layout->setContentsMargins (0, 0, 0, 0);
    layout->setSpacing (0);

    auto* scroller = new QScrollArea (this);
    scroller->setFrameShape (QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy (Qt::ScrollBarAlwaysOff);
    scroller->setWidgetResizable (true);
    scroller->setFixedWidth (LibrarySidebar::width);
    // Made without a parent because the scroll area takes ownership of it in setWidget.
    side = new LibrarySidebar ({ services.selection, services.playlists, services.library, services.menus, services.drags, services.makePlaylistRow });
    scroller->setWidget (side);
    layout->addWidget (scroller);

    content = new QStackedWidget (this);
    mixes = new QWidget (content);
    songs = services.makeSongRows (content);
    content->addWidget (mixes);
    content->addWidget (&songs->viewWidget());
    layout->addWidget (content, 1);

    // Set before the controller is made, so the controller starts with the playlist selected now.
    shownPlaylist.set (services.selection.playlist());
    songsController = std::make_unique<bridge::LibraryListController> (
        bridge::LibraryListController::Services { services.library, services.playlists, services.holder, services.librarySongs,
                                                  services.decksSongs, services.autoScroll },
        shownPlaylist, searchText, *songs);
    selectionChanged = services.selection.listen ([this] { follow(); });
    // Shows the present selection at once, without waiting for its first change.
    follow();
}

QWidget& LibraryPage::songList() const noexcept
{
    return songs->viewWidget();
}

LibraryPage::~LibraryPage()
{
    // The listening goes first, so follow() can't run any more while the controller ends. The
    // controller itself is declared after the rows and values it was given, and so is destroyed
    // before them.
    selectionChanged.reset();
    songsController->end();
}

void LibraryPage::follow()
{
    const auto playlist = services.selection.playlist();
    // No playlist is passed on as an empty value, both for the mixes tab and for the music
    // library.
    shownPlaylist.set (playlist ? std::optional<std::int64_t> (*playlist) : std::nullopt);
    content->setCurrentWidget (services.selection.showsSongs() ? &songList() : mixes);
}

QWidget* LibraryPage::shownContent() const
{
    return content->currentWidget();
}
} // namespace editor
