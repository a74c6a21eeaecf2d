#pragma once

#include "toolkit/FrameClock.h"
#include "ui/bridge/SongRowsView.h"
#include "ui/kit/Notifier.h"
#include "ui/kit/Value.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace bridge
{
class ArtworkLoader;
class FileDialogs;
class MusicLibraryService;
class PlaylistLibraryService;
class SongListSelection;
class SongPlayerService;
class UiPreferences;
} // namespace bridge

namespace kit
{
class DialogHost;
class DragController;
class MenuHost;
} // namespace kit

namespace library
{
class FileRelocationService;
class ImportProgressChip;
class LibraryFilterControl;
class LibrarySortMenu;
class MissingFilesMenuButton;
class SelectionBar;
class SongRowMenu;
class SongSearchBox;
class SongTable;
class UnanalysedWarningChip;

/** The music library's list with its toolbar: the search box, the filter, the missing-files
    warning (whose "Select new directory..." relocates every missing song), the selection bar,
    the analysis status chip and the sort button over the song table, whose row menu is the
    song row menu of the library's selection.

    The status chip takes the form `analysisStatusEntry` picks: the import progress chip while
    files are queued, the unanalysed warning chip while the warning stands, else none. It is
    decided again at the next frame after the library changes or the warning is dismissed.

    A `bridge::SongRowsView` whose rows are the table's: the page's list controller fills it.
    Everything given outlives the panel. GUI thread. */
class MusicLibraryPanel : public QWidget, public bridge::SongRowsView
{
public:
    static constexpr int toolbarHeight = 32;
    static constexpr int toolbarSpacing = 12;

    struct Services
    {
        bridge::MusicLibraryService& library;
        bridge::PlaylistLibraryService& playlists;
        bridge::UiPreferences& preferences;
        bridge::SongListSelection& selection;
        kit::Value<QString>& searchText;
        kit::MenuHost& menus;
        kit::DragController& drags;
        kit::DialogHost* dialogs = nullptr;
        bridge::FileDialogs* fileDialogs = nullptr;
        bridge::ArtworkLoader* artwork = nullptr;
        bridge::SongPlayerService* player = nullptr;
        /** What a click on the warning chip does (the library page's). */
        std::function<void()> warningAction = {};
    };

    explicit MusicLibraryPanel (Services services, QWidget* parent = nullptr);
    ~MusicLibraryPanel() override;

    // bridge::SongRowsView
    void showSongs (const std::vector<bridge::SongRecord>& songs, const bridge::SongListSelection& selection) override;
    void revealRow (int row) override;
    QAbstractScrollArea& scrollArea() override;
    QWidget& viewWidget() override { return *this; }

    /** Decides the status chip's form again and shows it now. */
    void updateStatus();

    SongTable& table() const noexcept { return *songTable; }
    SongSearchBox& searchBox() const noexcept { return *search; }
    LibraryFilterControl& filterControl() const noexcept { return *filter; }
    MissingFilesMenuButton& missingFilesButton() const noexcept { return *missing; }
    SelectionBar& selectionBar() const noexcept { return *bar; }
    LibrarySortMenu& sortMenu() const noexcept { return *sort; }
    ImportProgressChip& progressChip() const noexcept { return *progress; }
    UnanalysedWarningChip& warningChip() const noexcept { return *warning; }
    FileRelocationService& relocation() const noexcept { return *relocator; }

private:
    void requestStatus();
    void openRowMenu (QPoint globalPosition);

    Services services;
    std::unique_ptr<FileRelocationService> relocator;
    std::unique_ptr<SongRowMenu> rowMenu;
    SongSearchBox* search = nullptr;
    LibraryFilterControl* filter = nullptr;
    MissingFilesMenuButton* missing = nullptr;
    SelectionBar* bar = nullptr;
    ImportProgressChip* progress = nullptr;
    UnanalysedWarningChip* warning = nullptr;
    LibrarySortMenu* sort = nullptr;
    SongTable* songTable = nullptr;
    const toolkit::FrameClock::Key statusKey = toolkit::FrameClock::nextKey();
    kit::Listening libraryChanged;
    kit::Listening dismissedChanged;
};
} // namespace library
