#pragma once

#include "ui/bridge/Handle.h"
#include "ui/editing/EditItem.h"
#include "ui/kit/Notifier.h"
#include "ui/kit/Value.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;

namespace bridge
{
class ArtworkLoader;
class AudioImportService;
class LibraryListController;
class MixExportController;
class MixPlayerModel;
class MusicLibraryService;
class PlaylistLibraryService;
class ShownSongsHolder;
class SongListSelection;
class UiPreferences;
} // namespace bridge

namespace editing
{
class MixClipboard;
class MixEditorState;
class SongListModel;
} // namespace editing

namespace editor
{
class ExportProgressView;
class LanesMenu;
class LanesView;
class MixEditorSession;
class MixEditorToolbar;
class MixOverviewStrip;
struct MixEditorContext;
} // namespace editor

namespace kit
{
class DragAutoScrollRegistry;
class DragController;
class FolderPicker;
class IconTabRail;
class MenuHost;
class PointerService;
} // namespace kit

namespace library
{
struct MixTabSession;

/** The page of an editing tab: top to bottom a 48 px header (a 48 px box with the lanes menu centred in it,
    then the editor toolbar), the 24 px overview strip of the whole mix, the lanes view (its top
    row the ruler, beside the lanes' header column) filling the height left, and the bottom
    panel.

    The bottom panel, left to right: a 48 px icon rail (music library, selection inspector; an
    empty 48 px column while collapsed), a divider, the chosen tab's content, a divider and the
    decks playlist column (its header and the mix's song list, 520 px; a 48 px strip with the
    button that opens it while `decksPlaylistCollapsed`). Its height: the stored
    `mixEditorBottomPanelHeight`, clamped to [248, max(min(H − 484, 500), 248)] for the screen's
    height H; one third of H (stored) when none is stored yet or `applyDefaultHeight` asked for
    it, but never before the screen has a height; drawn 49 px high while collapsed. An 8 px
    handle over its top edge resizes it (dragging up makes it taller; below 188 it collapses),
    and a click on the handle collapses or opens it.

    The selection inspector shows, for the tab's editor: "<n> items selected." for two or more
    items; the clip panel for a clip or a clip group of one clip; "Clip Group of <n> items
    selected." (and, while open, "To select a clip, click it on the timeline.") for a larger
    group; the transition's effects editor or the structure inspector for a focused transition,
    interval or tempo target; "No item selected. Select a Clip, Interval, Transition or BPM."
    with nothing selected and "1 item selected." for one unfocused item.

    While the export controller exports this tab's mix, the export progress view takes the whole
    screen. The editor's keys (`editor::MixEditorSession`) run while the screen has the focus.
    GUI thread; the session and everything in `Services` outlive the screen. */
class MixEditorScreen : public QWidget
{
public:
    static constexpr int headerHeight = 48;
    static constexpr int leadingBoxWidth = 48;
    static constexpr int overviewHeight = 24;
    static constexpr int railWidth = 48;
    static constexpr int dividerWidth = 1;
    static constexpr int decksWidth = 520;
    static constexpr int decksCollapsedWidth = 48;
    static constexpr int handleHeight = 8;
    static constexpr double lowestPanelHeight = 248.0;
    static constexpr double collapseBelow = 188.0;
    static constexpr const char* libraryIcon = "assets/icons/music_library.svg";
    static constexpr const char* inspectorIcon = "assets/icons/poll.svg";
    static constexpr const char* decksIcon = "assets/icons/decks_playlist.svg";

    enum class BottomTab
    {
        library = 0,
        inspector = 1
    };

    /** What the bottom panel's music library view shows the library through. */
    struct LibrarySources
    {
        bridge::MusicLibraryService& library;
        bridge::PlaylistLibraryService& playlists;
        bridge::ShownSongsHolder& holder;
        /** The music library's song selection and the decks playlist's: the canvas gives way
            to a song selected in either. */
        bridge::SongListSelection& librarySongs;
        bridge::SongListSelection& decksSongs;
        kit::DragAutoScrollRegistry& autoScroll;
    };

    struct Services
    {
        bridge::MixExportController& exports;
        bridge::UiPreferences& preferences;
        kit::MenuHost& menus;
        kit::PointerService& pointer;
        editing::MixClipboard& clipboard;
        kit::DragController& drags;
        /** The master meter and the lane meters; may be null. */
        bridge::MixPlayerModel* player = nullptr;
        /** Imports files dropped on the canvas; without it a file drop does nothing. */
        bridge::AudioImportService* importService = nullptr;
        /** Opens the export dialog for a mix (the toolbar's export button). */
        std::function<void (bridge::Handle<MixHandle>)> openExport = {};
        /** The bottom panel's music library view is a compact song table of the whole library
            over these; none: an empty view. */
        std::optional<LibrarySources> library = {};
        bridge::Handle<ClipTransitionPresetLibraryHandle> presets = {};
        /** The clip panel's artwork and its folder picker (relocating a missing file). */
        bridge::ArtworkLoader* artwork = nullptr;
        kit::FolderPicker* folders = nullptr;
    };

    MixEditorScreen (bridge::Handle<ProjectHandle> project, MixTabSession& session, Services services, QWidget* parent = nullptr);
    ~MixEditorScreen() override;

    MixEditorScreen (const MixEditorScreen&) = delete;
    MixEditorScreen& operator= (const MixEditorScreen&) = delete;

    /** [248, max(min(H − 484, 500), 248)]: the heights the bottom panel may have for H. */
    static std::pair<double, double> panelHeightBounds (double availableHeight);

    /** The bottom panel's height as drawn now. */
    int bottomPanelHeight() const;
    /** The next layout sets the stored height to one third of the screen's height. */
    void applyDefaultHeight();

    /** What the selection inspector says for the editor's selection, or nothing when an
        inspector view (or nothing at all) shows instead; the lines are separated by "\n". */
    static std::optional<QString> selectionText (const editing::MixEditorState& editor, bool collapsed);

    editing::MixEditorState& editorState() const noexcept;
    editor::MixEditorToolbar& toolbar() const noexcept { return *toolbarView; }
    editor::LanesMenu& lanesMenu() const noexcept { return *lanesButton; }
    editor::LanesView& lanes() const noexcept { return *lanesView; }
    editor::MixOverviewStrip& overview() const noexcept { return *overviewStrip; }
    editor::MixEditorSession& editorSession() const noexcept { return *session; }
    QWidget& editorPage() const noexcept { return *page; }
    QWidget& bottomPanel() const noexcept { return *panel; }
    QWidget& resizeHandle() const noexcept { return *handle; }
    kit::IconTabRail& iconRail() const noexcept { return *rail; }
    kit::Value<int>& bottomTab() noexcept { return chosenTab; }
    /** The inspector's current view (a clip panel, an effects editor, the texts); null when it
        shows nothing or the library tab is chosen. */
    QWidget* inspectorView() const noexcept { return inspector; }
    /** The music library view of the bottom panel; null until its tab was first chosen. */
    QWidget* libraryTabView() const noexcept { return libraryView; }
    /** The decks column: the open column or the collapsed strip. */
    QWidget& decksColumn() const noexcept { return *decks; }
    /** The button of the collapsed decks strip; null while the column is open. */
    QWidget* decksOpenButton() const noexcept { return decksButton; }
    /** The export progress view while this tab's mix exports, else null. */
    editor::ExportProgressView* exportView() const noexcept { return progressView; }

protected:
    void resizeEvent (QResizeEvent* event) override;

private:
    void layOut();
    void layOutPanel();
    void refreshMix();
    void showInspector (bool force = false);
    void showBottomTab();
    void showDecks();
    void followExport();
    void collapseToggled();
    double storedPanelHeight() const;

    bridge::Handle<ProjectHandle> project;
    MixTabSession& tabSession;
    Services services;
    std::unique_ptr<editing::SongListModel> songList;
    std::unique_ptr<editor::MixEditorContext> context;
    std::unique_ptr<editor::MixEditorSession> session;
    std::unique_ptr<bridge::LibraryListController> libraryController;
    kit::Value<std::optional<std::int64_t>> libraryPlaylist;
    kit::Value<QString> librarySearch;
    kit::Value<bool> scrubbing { false };
    kit::Value<int> chosenTab { static_cast<int> (BottomTab::library) };
    bool defaultHeightWanted = false;

    QWidget* page;
    QWidget* header;
    editor::LanesMenu* lanesButton;
    editor::MixEditorToolbar* toolbarView;
    editor::MixOverviewStrip* overviewStrip;
    editor::LanesView* lanesView;
    QWidget* panel;
    QWidget* handle;
    kit::IconTabRail* rail;
    QWidget* railDivider;
    QWidget* decksDivider;
    QWidget* content;
    QWidget* libraryView = nullptr;
    QWidget* inspector = nullptr;
    QWidget* decks = nullptr;
    QWidget* decksButton = nullptr;
    editor::ExportProgressView* progressView = nullptr;
    std::optional<editing::EditItem> shownItem;
    std::optional<QString> shownText;
    bool shownCollapsed = false;
    std::vector<kit::Listening> listenings;
};
} // namespace library
