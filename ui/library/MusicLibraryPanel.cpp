/*
 * Puts a toolbar above a song table and passes the list controller's calls straight on to that
 * table. Row menus asked for by the table and by the selection bar both open through
 * `openRowMenu`. The two listeners only ask for a frame under `statusKey`, and `updateStatus`
 * picks the chip when that frame comes; the import chip's callback and the constructor call it
 * directly.
 */
#include "ui/library/MusicLibraryPanel.h"

#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/editor/AnalysisStatusEntry.h"
#include "ui/library/FileRelocationService.h"
#include "ui/library/ImportProgressChip.h"
#include "ui/library/LibraryFilterControl.h"
#include "ui/library/LibrarySortMenu.h"
#include "ui/library/MissingFilesMenuButton.h"
#include "ui/library/SelectionBar.h"
#include "ui/library/SongRowMenu.h"
#include "ui/library/SongSearchBox.h"
#include "ui/library/SongTable.h"
#include "ui/library/UnanalysedWarningChip.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace library
{
MusicLibraryPanel::MusicLibraryPanel (Services given, QWidget* parent) : QWidget (parent), services (given)
{
    // Made first because the row menu below is given its raw pointer. The header also declares it
    // before `rowMenu`, so on destruction the menu goes before the service it points to.
    relocator = std::make_unique<FileRelocationService> (
        RelocationContext { services.library, services.dialogs, services.fileDialogs, this });
    // `removeFromPlaylist` stays empty because these rows belong to the library, not to a
    // playlist.
    rowMenu = std::make_unique<SongRowMenu> (SongRowMenu::Context { .selection = services.selection,
                                                                    .library = services.library,
                                                                    .playlists = services.playlists,
                                                                    .menus = services.menus,
                                                                    .dialogs = services.dialogs,
                                                                    .relocation = relocator.get(),
                                                                    .removeFromPlaylist = {},
                                                                    .view = this });

    auto* column = new QVBoxLayout (this);
    column->setContentsMargins (0, 0, 0, 0);
    column->setSpacing (8);
    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins (0, 0, 16, 0);
    toolbar->setSpacing (toolbarSpacing);
    search = new SongSearchBox (services.searchText, {}, this);
    filter = new LibraryFilterControl (services.library.songFilter, this);
    missing = new MissingFilesMenuButton (
        services.library, services.menus, [this] { relocator->relocateMissingFiles(); }, false, this);
    bar = new SelectionBar (services.selection, [this] (QPoint at) { openRowMenu (at); }, this);
    progress = new ImportProgressChip (services.library, [this] { updateStatus(); }, this);
    warning = new UnanalysedWarningChip (services.preferences, services.warningAction, this);
    sort = new LibrarySortMenu (services.menus, services.library, services.playlists, std::nullopt, this);
    toolbar->addWidget (search);
    toolbar->addWidget (filter);
    toolbar->addWidget (missing);
    toolbar->addWidget (bar);
    toolbar->addStretch (1);
    toolbar->addWidget (progress);
    toolbar->addWidget (warning);
    toolbar->addWidget (sort);
    column->addLayout (toolbar);

    // The table gets the address of the same `songFilter` that the filter control was given, so
    // the panel has no filter change to pass between them.
    songTable = new SongTable ({ .selection = services.selection,
                                 .actions = SongTable::libraryActions (services.library, services.selection),
                                 .drags = services.drags,
                                 .filter = &services.library.songFilter,
                                 .artwork = services.artwork,
                                 .player = services.player,
                                 .openRowMenu = [this] (QPoint at) { openRowMenu (at); },
                                 .persistentKey = SongTable::libraryViewKey },
                               this);
    column->addWidget (songTable, 1);

    libraryChanged = services.library.libraryChanged.listen ([this] { requestStatus(); });
    dismissedChanged = services.preferences.unanalysedWarningDismissed().listen ([this] { requestStatus(); });
    // The listeners report only later changes, so the first choice is made here, before the panel
    // is first shown.
    updateStatus();
}

MusicLibraryPanel::~MusicLibraryPanel()
{
    // A frame still waiting would call `updateStatus` through a bare `this`, so it must be
    // cancelled before the panel is gone.
    toolkit::FrameClock::shared().cancelFrame (statusKey);
}

void MusicLibraryPanel::showSongs (const std::vector<bridge::SongRecord>& songs, const bridge::SongListSelection& selection)
{
    songTable->showSongs (songs, selection);
}

void MusicLibraryPanel::revealRow (int row)
{
    songTable->revealRow (row);
}

QAbstractScrollArea& MusicLibraryPanel::scrollArea()
{
    return *songTable;
}

void MusicLibraryPanel::openRowMenu (QPoint globalPosition)
{
    rowMenu->open (globalPosition);
}

void MusicLibraryPanel::requestStatus()
{
    toolkit::FrameClock::shared().requestFrame (statusKey, [this] { updateStatus(); });
}

void MusicLibraryPanel::updateStatus()
{
    // A direct call does the work of a waiting frame as well, so that request is dropped.
    toolkit::FrameClock::shared().cancelFrame (statusKey);
    const auto form = editor::analysisStatusEntry (services.library, services.preferences);
    // The chip's content is brought up to date before the chip is made visible below, so it does
    // not appear with old figures.
    if (form == editor::AnalysisStatusForm::progress)
        progress->refresh();
    // The unanalysed songs are counted only when the number will be shown.
    if (form == editor::AnalysisStatusForm::warning)
        warning->setCount (editor::unanalysedSongCount (services.library));
    // Both chips are set on every call, so at most one is visible. With `warning`, for example,
    // the progress chip is hidden and the warning shown; a form that is neither hides both.
    progress->setVisible (form == editor::AnalysisStatusForm::progress);
    warning->setVisible (form == editor::AnalysisStatusForm::warning);
}
} // namespace library
