/*
 * Builds the main window's content: a bar on top and a body that shows one page at a time. The
 * constructor makes only the bar and an empty body; start(), run by the first show or by a tab
 * command, creates the tab model, library parts, exporter and importer, and then the library page
 * that uses them. Changes in the tab model lead to showCurrentTab(), which hides and keeps the
 * library body but makes the other pages afresh. Hooks the caller left empty get defaults during
 * start(). An application-wide event filter turns Ctrl+T and Ctrl+W into tab commands.
 */
#include "ui/app/MainPage.h"

#include "toolkit/FrameClock.h"
#include "ui/app/AboutDialog.h"
#include "ui/app/ApplicationMenu.h"
#include "ui/app/AudioSettingsDialog.h"
#include "ui/app/ExportDialog.h"
#include "ui/app/RequestExport.h"
#include "ui/app/TabBar.h"
#include "ui/app/TopBar.h"
#include "ui/app/UpdateChecker.h"
#include "ui/bridge/ArtworkLoader.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/AudioImportService.h"
#include "ui/bridge/FileDropRegion.h"
#include "ui/bridge/LibrarySelection.h"
#include "ui/bridge/MixExportController.h"
#include "ui/bridge/MixPlayerFunctions.h"
#include "ui/bridge/MixProjectFunctions.h"
#include "ui/bridge/MusicLibraryRefresher.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/RefreshOnReturn.h"
#include "ui/bridge/ShownSongsHolder.h"
#include "ui/bridge/SongListSelection.h"
#include "ui/bridge/SongPlayerService.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editor/LibraryPage.h"
#include "ui/editor/LibrarySidebar.h"
#include "ui/editor/MultimediaVideoFacility.h"
#include "ui/editor/PreviewPlayerBar.h"
#include "ui/editor/TutorialsButton.h"
#include "ui/kit/DragAutoScrollRegistry.h"
#include "ui/kit/DragController.h"
#include "ui/kit/FolderPicker.h"
#include "ui/kit/MenuHost.h"
#include "ui/kit/PeakHoldMeter.h"
#include "ui/kit/PopupMenuHost.h"
#include "ui/kit/SearchField.h"
#include "ui/kit/StillPointer.h"
#include "ui/library/MixEditorScreen.h"
#include "ui/library/MixPreviewStrip.h"
#include "ui/library/MixTabs.h"
#include "ui/library/MixesPanel.h"
#include "ui/library/NewMixDialog.h"
#include "ui/library/SongTable.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace app
{
namespace
{
    QWidget* verticalDivider (QWidget* parent)
    {
        auto* line = new QWidget (parent);
        line->setFixedSize (1, MainPage::barHeight);
        line->setAutoFillBackground (true);
        QPalette palette = line->palette();
        palette.setColor (QPalette::Window, MainPage::dividerColour());
        line->setPalette (palette);
        return line;
    }

    void toggleMaximised (QWidget& window)
    {
        if (window.isMaximized())
            window.showNormal();
        else
            window.showMaximized();
    }
} // namespace

/** The bar's empty stretch: a press hands the move to the window manager, a double click
    maximises or restores the window. */
class MainPage::DragArea : public QWidget
{
public:
    explicit DragArea (QWidget* parent) : QWidget (parent) { setSizePolicy (QSizePolicy::Expanding, QSizePolicy::Fixed); }

protected:
    void mousePressEvent (QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // windowHandle() is null until the top-level widget has its native window; a press then
        // does nothing.
        if (auto* handle = window()->windowHandle())
            handle->startSystemMove();
    }

    void mouseDoubleClickEvent (QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            toggleMaximised (*window());
    }
};

/** What the library tab keeps across tab switches. */
struct MainPage::LibraryParts
{
    explicit LibraryParts (bridge::AudioEngineBridge& engine)
        : librarySongs (engine.musicLibraryService(), engine.playlistLibraryService()),
          decksSongs (engine.musicLibraryService(), engine.playlistLibraryService()), refresher (engine.musicLibraryService()),
          returning (refresher)
    {
    }

    bridge::LibrarySelection selection;
    bridge::ShownSongsHolder holder;
    bridge::SongListSelection librarySongs;
    bridge::SongListSelection decksSongs;
    kit::DragAutoScrollRegistry autoScroll;
    bridge::MusicLibraryRefresher refresher;
    // Built from the refresher above, so it must stay declared after it: members are constructed
    // in this order and destroyed in reverse.
    bridge::RefreshOnReturn returning;
    // Disconnected by the page's destructor, because its handler reaches into these parts.
    QMetaObject::Connection applicationState;
    kit::Listening dropHover;
    kit::Listening searchName;
};

MainPage::MainPage (Services given, Hooks givenHooks, QWidget* parent)
    : QWidget (parent), services (std::move (given)), hooks (std::move (givenHooks))
{
    // A menu host from the caller is used when given, otherwise the page owns one. This is settled
    // before buildBar(), which passes *menus to the settings menu.
    if (services.menus == nullptr)
        ownMenus = std::make_unique<kit::PopupMenuHost>();
    menus = services.menus != nullptr ? services.menus : ownMenus.get();
    // paintEvent() fills the background itself, so Qt need not do it as well.
    setAutoFillBackground (false);
    column = new QVBoxLayout (this);
    column->setContentsMargins (0, 0, 0, 0);
    column->setSpacing (0);
    buildBar();
    body = new QWidget (this);
    bodyColumn = new QVBoxLayout (body);
    bodyColumn->setContentsMargins (0, 0, 0, 0);
    bodyColumn->setSpacing (0);
    column->addWidget (body, 1);
    // Installed on the application, so the tab keys are seen whichever widget of the window has
    // the focus.
    qApp->installEventFilter (this);
}

MainPage::~MainPage()
{
    qApp->removeEventFilter (this);
    if (parts != nullptr)
        disconnect (parts->applicationState);
    // These listeners call into the page, so they are dropped before its widgets and models go.
    tabsChanged.reset();
    exportChanged.reset();
    meterPreference.reset();
    // The pages read the tab model and the controller: they go first.
    delete body;
    body = nullptr;
    // The tab bar inside refers to the tab model, so this must not wait for the QWidget
    // destructor, which runs after this class's members are gone.
    delete topBar;
    topBar = nullptr;
}

void MainPage::buildBar()
{
    topBar = new QWidget (this);
    topBar->setFixedHeight (barHeight);
    topBar->setAutoFillBackground (true);
    QPalette palette = topBar->palette();
    palette.setColor (QPalette::Window, barBackground());
    topBar->setPalette (palette);
    barRow = new QHBoxLayout (topBar);
    barRow->setContentsMargins (0, 0, 0, 0);
    barRow->setSpacing (0);

    barRow->addSpacing (windowButtonsWidth);
    // Stays empty until start() puts the TabBar in, as the tab model does not exist yet.
    tabsSlot = new QWidget (topBar);
    auto* tabsLayout = new QHBoxLayout (tabsSlot);
    tabsLayout->setContentsMargins (0, 0, 0, 0);
    barRow->addWidget (tabsSlot);
    dragZone = new DragArea (topBar);
    barRow->addWidget (dragZone, 1);

    tutorials = new editor::TutorialsButton ({ services.preferences.tutorialVideoQueue(), services.dialogs,
                                               [] (const bridge::TutorialVideo& tip) {
                                                   return std::make_unique<editor::MultimediaVideoFacility> (tip.videoFile);
                                               } },
                                             { true, false }, topBar, services.clock);
    barRow->addWidget (tutorials, 0, Qt::AlignVCenter);

    meterSlot = new QWidget (topBar);
    auto* meterLayout = new QHBoxLayout (meterSlot);
    meterLayout->setContentsMargins (meterMargin, meterMargin, meterMargin, meterMargin);
    barRow->addWidget (meterSlot);
    // The listener is for later changes; the direct call after it applies the value the preference
    // has now.
    meterPreference = services.preferences.showAudioCPUMeter().listen ([this] { followMeterPreference(); });
    followMeterPreference();

    selectDevice = new SelectAudioDeviceButton (&services.engine.deviceManagerService(), [this] { openAudioSettings(); }, topBar);
    barRow->addWidget (selectDevice, 0, Qt::AlignVCenter);
    barRow->addWidget (verticalDivider (topBar));

    // A copy of the caller's actions in which audio settings leads to this page's own dialog;
    // hooks.settings itself is unchanged.
    auto actions = hooks.settings;
    actions.audioSettings = [this] { openAudioSettings(); };
    settingsMenu = new SettingsMenu (*menus, actions, topBar);
    barRow->addWidget (settingsMenu, 0, Qt::AlignVCenter);
    column->addWidget (topBar);
}

void MainPage::followMeterPreference()
{
    const bool wanted = services.preferences.showAudioCPUMeter().read();
    // A meter exists exactly while the preference is on, so a repeated notification with the same
    // value changes nothing.
    if (wanted == (meter != nullptr))
        return;
    if (wanted)
    {
        // Captures the engine's address rather than the page, so the engine must outlive the
        // meter.
        meter = new kit::PeakHoldMeter ([engine = &services.engine] { return engine->cpuUsage(); }, meterSlot, services.clock);
        meterSlot->layout()->addWidget (meter);
        meter->show();
    }
    else
    {
        delete meter;
        meter = nullptr;
    }
    meterSlot->setVisible (wanted);
}

QWidget& MainPage::dragArea() const noexcept
{
    return *dragZone;
}

void MainPage::step (const char* name)
{
    if (hooks.startStep)
        hooks.startStep (name);
}

void MainPage::start()
{
    // Reached from every show and from the tab commands, so a command that comes before the window
    // is shown still finds its models.
    if (started())
        return;

    step ("tabs");
    tabModel = std::make_unique<library::MixTabs> (services.clock);
    // From here a tab change runs showCurrentTab(), which uses libraryBody, so nothing may change
    // the tab until that is built below.
    tabsChanged = tabModel->changed.listen ([this] { showCurrentTab(); });

    step ("observer");
    parts = std::make_unique<LibraryParts> (services.engine);
    parts->applicationState = connect (qApp, &QGuiApplication::applicationStateChanged, this,
                                       [this] (Qt::ApplicationState state) { parts->returning.stateChanged (state); });

    step ("menu");
    // The application menu is made at each opening from the logo (openApplicationMenu).

    step ("controller");
    exporter = std::make_unique<bridge::MixExportController>();
    exportChanged = exporter->listen ([this] { update(); });
    // A tab is busy only while its own mix is the one being exported. With the exporter idle or
    // finished no tab is busy, and neither is a project that has no loaded mix.
    tabModel->isBusy = [this] (bridge::Handle<ProjectHandle> project) {
        const auto state = exporter->state();
        if (state == bridge::MixExportState::idle || state == bridge::MixExportState::finished)
            return false;
        const auto mix = bridge::loadedMixOf (project);
        return mix.has_value() && *mix == exporter->mix();
    };

    importer = std::make_unique<bridge::AudioImportService> (bridge::AudioImportService::Context {
        services.engine.musicLibraryService(), services.engine.playlistLibraryService(), &services.preferences, &services.dialogs,
        nullptr, menus, this });

    // Has to come before the library body and the first showCurrentTab(): MixesPanel is given
    // hooks.exportProject when it is built, and the page hooks make the editor and template pages.
    fillOwnHooks();

    tabsView = new TabBar (*tabModel, { [this] { newTemplatePage(); }, [this] {
                               if (shownPage != nullptr)
                                   shownPage->setFocus (Qt::OtherFocusReason);
                           } },
                           tabsSlot);
    tabsSlot->layout()->addWidget (tabsView);

    libraryBody = makeLibraryBody();
    showCurrentTab();

    step ("first frame");
    // The update check waits for a frame of the clock, so it does not hold up the start. The weak
    // pointer expires with the page, and a frame that comes later then touches nothing.
    services.clock.requestFrame (toolkit::FrameClock::nextKey(), [this, alive = std::weak_ptr<int> (lifetime)] {
        if (! alive.expired() && hooks.checkForUpdates)
            hooks.checkForUpdates (false);
    });
}

void MainPage::fillOwnHooks()
{
    // QPointer turns null when the page is destroyed, so a hook handed on, as to the application
    // menu or the mixes panel, can tell that the page is gone.
    QPointer<MainPage> self (this);
    if (! hooks.exportProject)
        hooks.exportProject = [self] (bridge::Handle<ProjectHandle> project) {
            if (self == nullptr)
                return;
            requestExport (self->services.dialogs, { self->services.preferences.store(), *self->menus, kit::FolderPicker::system() },
                           *self->exporter, *self->tabModel, project);
        };
    if (! hooks.editorPage)
        hooks.editorPage = [this] (library::MixTab& tab, QWidget* parent) { return makeEditorScreen (tab, parent); };
    if (! hooks.templatePage)
        hooks.templatePage = [self] (library::MixTab& tab, QWidget* parent) -> QWidget* {
            // Once a template is chosen the tab changes its mode: the page it needs follows.
            return new library::NewMixDialog (tab, [self] {
                // Queued, so the page switch happens after the dialog's callback has returned and
                // not in the middle of it. The page may be gone by then, hence the second test.
                if (self != nullptr)
                    QMetaObject::invokeMethod (self.data(), [self] {
                        if (self != nullptr)
                            self->showCurrentTab();
                    }, Qt::QueuedConnection);
            }, parent);
        };
    if (! hooks.about)
        hooks.about = [self] {
            if (self != nullptr)
                openAboutDialog (self->services.dialogs);
        };
    if (! hooks.checkForUpdates)
        hooks.checkForUpdates = [self] (bool showUpToDate) {
            if (self == nullptr)
                return;
            checkForUpdates (self->services.dialogs, [self] {
                if (self != nullptr && self->window() != nullptr)
                    self->window()->close();
            }, showUpToDate);
        };
}

QWidget* MainPage::makeEditorScreen (library::MixTab& tab, QWidget* parent)
{
    if (tab.session == nullptr)
        return nullptr;
    // Made with the first editor and owned by the page, so the clipboard outlives the editor
    // screens, which are made anew when their tab is shown again.
    if (clipboard == nullptr)
        clipboard = std::make_unique<editing::MixClipboard>();
    if (services.pointer == nullptr && stillPointer == nullptr)
        stillPointer = std::make_unique<kit::StillPointer>();
    auto& engine = services.engine;
    QPointer<MainPage> self (this);
    // Taken out of the tab, so openExport does not depend on the tab reference staying valid.
    const auto project = tab.project;
    library::MixEditorScreen::Services screen {
        .exports = *exporter,
        .preferences = services.preferences,
        .menus = *menus,
        .pointer = services.pointer != nullptr ? *services.pointer : *stillPointer,
        .clipboard = *clipboard,
        .drags = kit::DragController::shared(),
        .player = &engine.mixPlayerModel(),
        .importService = importer.get(),
        .openExport = [self, project] (bridge::Handle<MixHandle>) {
            if (self != nullptr && self->hooks.exportProject)
                self->hooks.exportProject (project);
        },
        .library = library::MixEditorScreen::LibrarySources { engine.musicLibraryService(), engine.playlistLibraryService(), parts->holder,
                                                               parts->librarySongs, parts->decksSongs, parts->autoScroll },
        .presets = engine.presetLibrary(),
        .artwork = &bridge::ArtworkLoader::shared(),
        .folders = &kit::FolderPicker::system(),
    };
    return new library::MixEditorScreen (tab.project, *tab.session, std::move (screen), parent);
}

// Null until start() has made the parts, so callers have to test the result.
bridge::LibrarySelection* MainPage::librarySelection() const noexcept
{
    return parts != nullptr ? &parts->selection : nullptr;
}

QWidget* MainPage::makeLibraryBody()
{
    auto& engine = services.engine;
    auto* holder = new QWidget (body);
    auto* layout = new QVBoxLayout (holder);
    layout->setContentsMargins (0, 0, 0, 0);
    layout->setSpacing (0);

    TopBar::Slots barSlots;
    barSlots.logoClicked = [this] (QPoint at) { openApplicationMenu (at); };
    barSlots.logoSecondaryClicked = [this] (QPoint at) {
        if (hooks.diagnostics)
            hooks.diagnostics (*menus, at);
    };
    barSlots.importAudio = [this] (QPoint at) {
        // The playlist being shown becomes the import target; with none selected the importer gets
        // nullopt.
        const auto playlist = parts->selection.playlist();
        importer->showImportMenu (at, playlist ? std::optional<std::int64_t> (*playlist) : std::nullopt);
    };
    barSlots.newMix = [this] (QPoint) { newMix(); };
    // One search field serves two lists: the text goes to the library page while songs are shown,
    // otherwise to the mixes panel. Both are created further down, so no search may arrive before
    // this function is done.
    barSlots.searchChanged = [this] (const QString& query) {
        if (parts->selection.showsSongs())
            library->setSearchText (query);
        else
            mixes->setSearchText (query);
    };
    header = new TopBar (parts->selection, barSlots, holder);
    layout->addWidget (header);
    const auto nameSearch = [this] {
        header->searchField().setObjectName (parts->selection.showsSongs() ? QStringLiteral ("Music search") : QStringLiteral ("Mixes search"));
    };
    parts->searchName = parts->selection.listen (nameSearch);
    nameSearch();

    // The table factory below keeps this plain pointer, which stays valid because the destructor
    // deletes the body before the parts.
    auto* libraryParts = parts.get();
    library = new editor::LibraryPage (
        { parts->selection, engine.playlistLibraryService(), engine.musicLibraryService(), parts->holder, parts->librarySongs,
          parts->decksSongs, parts->autoScroll, *menus, kit::DragController::shared(),
          [libraryParts, &engine] (QWidget* parent) -> std::unique_ptr<bridge::SongRowsView> {
              auto& songs = engine.musicLibraryService();
              auto table = std::make_unique<library::SongTable> (
                  library::SongTable::Config { .selection = libraryParts->librarySongs,
                                               .actions = library::SongTable::libraryActions (songs, libraryParts->librarySongs),
                                               .filter = &songs.songFilter,
                                               .artwork = &bridge::ArtworkLoader::shared(),
                                               .persistentKey = library::SongTable::libraryViewKey },
                  parent);
              table->scrollArea().setObjectName (QStringLiteral ("Music Library"));
              return table;
          } },
        holder);
    library->setObjectName (QStringLiteral ("Library Page"));
    layout->addWidget (library, 1);

    mixes = new library::MixesPanel ({ *tabModel, *menus, services.dialogs, bridge::ArtworkLoader::shared(), hooks.exportProject },
                                     &library->mixesBox());
    auto* mixesLayout = new QVBoxLayout (&library->mixesBox());
    mixesLayout->setContentsMargins (0, 0, 0, 0);
    mixesLayout->addWidget (mixes);

    // Files dropped from the desktop on the sidebar import into the playlist it shows.
    auto& sidebar = library->sidebar();
    auto* drops = new bridge::FileDropRegion (sidebar, [this] (const QStringList& paths) {
        QList<QUrl> urls;
        for (const auto& path : paths)
            urls.push_back (QUrl::fromLocalFile (path));
        const auto playlist = parts->selection.playlist();
        const auto before = services.engine.playlistLibraryService().nrOfPlaylists();
        importer->importDroppedItems (urls, playlist ? std::optional<std::int64_t> (*playlist) : std::nullopt,
                                      [this, before] (std::optional<std::int64_t> created) {
                                          if (library == nullptr)
                                              return;
                                          library->sidebar().refresh();
                                          const auto count = services.engine.playlistLibraryService().nrOfPlaylists();
                                          // A created playlist is taken to be the last one: with 4
                                          // playlists before the import and 5 after it, index 4 is
                                          // selected. If the count has not grown, the selection
                                          // stays as it was.
                                          if (created && count > before)
                                              parts->selection.selectPlaylist (static_cast<int> (count - 1));
                                      });
    });
    parts->dropHover = drops->hovering.listen ([drops, &sidebar] {
        if (drops->hovering.get())
        {
            // setGraphicsEffect() takes ownership, and setting another effect or null deletes the
            // previous one, so a new effect is made for each hover.
            auto* dimmed = new QGraphicsOpacityEffect (&sidebar);
            dimmed->setOpacity (0.5);
            sidebar.setGraphicsEffect (dimmed);
        }
        else
            sidebar.setGraphicsEffect (nullptr);
    });

    preview = new editor::PreviewPlayerBar ({ engine.songPlayerService(), engine.mixPlayerModel(), bridge::MixPlayerFunctions::shared(),
                                              bridge::ArtworkLoader::shared() },
                                            holder);
    preview->setMixControls ([clock = &services.clock] (QWidget* parent) -> QWidget* { return new library::MixPreviewStrip (*clock, parent); });
    layout->addWidget (preview);
    bodyColumn->addWidget (holder, 1);
    holder->hide();
    return holder;
}

void MainPage::showCurrentTab()
{
    if (tabModel == nullptr)
        return;
    const auto page = tabModel->pageFor (tabModel->current());
    QString key;
    switch (page.kind)
    {
        case library::MixTabs::Page::Kind::library: key = QStringLiteral ("library"); break;
        case library::MixTabs::Page::Kind::editor: key = page.key; break;
        case library::MixTabs::Page::Kind::templateSelection:
            // The project's address tells one template tab from another; the key is the prefix
            // followed by that address in decimal.
            key = QStringLiteral ("template_") + QString::number (static_cast<qulonglong> (page.tab->project.address()));
            break;
        case library::MixTabs::Page::Kind::empty: key = QStringLiteral ("empty"); break;
    }
    // A notice that leaves the key as it was must not rebuild the page, since that would destroy
    // the screen in use and whatever its widgets hold, such as focus and scroll position.
    if (key == tabPageKey && shownPage != nullptr)
        return;
    tabPageKey = key;

    // Focus inside a page that hides would go to the next widget of the window's focus chain,
    // found by walking the chain through every widget of the editor. The page that shows takes
    // it instead; the page itself holds it meanwhile.
    const auto* focused = QApplication::focusWidget();
    // Must be worked out before the old page is hidden, since hiding would already have moved the
    // focus.
    const bool pageHadFocus = shownPage != nullptr && focused != nullptr && (focused == shownPage || shownPage->isAncestorOf (focused));
    if (pageHadFocus)
        setFocus (Qt::OtherFocusReason);
    const auto passFocus = [pageHadFocus] (QWidget& shown) {
        if (pageHadFocus)
            shown.setFocus (Qt::OtherFocusReason);
    };

    if (tabPage != nullptr)
    {
        tabPage->hide();
        // The switch can come from a key press that is being delivered to a widget inside this
        // page, as with Ctrl+W in eventFilter(), so the page has to outlive the current event.
        tabPage->deleteLater();
        tabPage = nullptr;
    }
    if (page.kind == library::MixTabs::Page::Kind::library)
    {
        shownPage = libraryBody;
        libraryBody->show();
        passFocus (*libraryBody);
        return;
    }
    // Hidden, not deleted: the library keeps its widgets across tab switches, unlike the other
    // pages.
    libraryBody->hide();
    const auto& maker = page.kind == library::MixTabs::Page::Kind::editor ? hooks.editorPage : hooks.templatePage;
    tabPage = page.tab != nullptr && maker ? maker (*page.tab, body) : nullptr;
    // Reached without a tab or a maker, or when the maker returns null, as makeEditorScreen() does
    // for a tab without a session. The code below can then rely on a widget.
    if (tabPage == nullptr)
        tabPage = new QWidget (body);
    if (page.kind == library::MixTabs::Page::Kind::editor && tabPage->objectName().isEmpty())
        tabPage->setObjectName (QStringLiteral ("Mix Editor"));
    tabPage->setFocusPolicy (Qt::StrongFocus);
    bodyColumn->addWidget (tabPage, 1);
    tabPage->show();
    shownPage = tabPage;
    passFocus (*tabPage);
}

void MainPage::newMix()
{
    start();
    tabModel->newMix();
}

void MainPage::closeTab()
{
    start();
    tabModel->closeCurrentTab();
}

void MainPage::newTemplatePage()
{
    start();
    tabModel->newMix (library::MixTabMode::templateSelection);
}

void MainPage::openApplicationMenu (QPoint globalPosition)
{
    ApplicationMenu::Actions actions;
    actions.about = hooks.about;
    actions.audioSettings = [this] { openAudioSettings(); };
    actions.quit = hooks.quit;
    actions.toggleFullScreen = [this] {
        auto* shown = window();
        // The XOR flips only the full-screen bit, so other states survive: a maximised window
        // becomes maximised plus full screen, and the next toggle leaves it maximised.
        shown->setWindowState (shown->windowState() ^ Qt::WindowFullScreen);
    };
    actions.minimize = [this] { window()->showMinimized(); };
    menus->open (ApplicationMenu::model (actions, lifetime), globalPosition);
}

void MainPage::openAudioSettings()
{
    // The app:: prefix is needed: unqualified, the name would find this member function, which
    // takes no arguments.
    app::openAudioSettings (services.dialogs, services.preferences, *menus, &services.engine.deviceManagerService());
}

void MainPage::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.fillRect (rect(), background());
}

void MainPage::showEvent (QShowEvent*)
{
    // Runs at every show; start() returns early once the page has been started.
    start();
}

bool MainPage::eventFilter (QObject* watched, QEvent* event)
{
    const auto type = event->type();
    // The filter sees the events of the whole application, so it drops out early and returns false
    // to let the others pass on.
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    auto* key = static_cast<QKeyEvent*> (event);
    if (key->key() != Qt::Key_T && key->key() != Qt::Key_W)
        return false;
    bool& held = key->key() == Qt::Key_T ? newMixHeld : closeTabHeld;
    if (type == QEvent::KeyRelease)
    {
        // Auto-repeat sends release events too, and those must not count as letting go. The flag
        // is cleared before modifiers, window or visibility are looked at, so releasing Ctrl
        // before the letter does not leave it set.
        if (! key->isAutoRepeat())
            held = false;
        return false;
    }
    // Qt delivers a key to the QWindow first, which is not a QWidget, so the cast gives null there
    // and only the delivery to a widget counts.
    auto* target = qobject_cast<QWidget*> (watched);
    // Keypad and group switch bits are masked out so that they do not spoil the exact comparison
    // below. Ctrl+Shift+T still fails it and passes on. On macOS Qt::ControlModifier is the
    // Command key by default.
    const auto modifiers = key->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    // Keys meant for another window, such as a separate dialog, or pressed while the page is
    // hidden go on as usual.
    if (target == nullptr || modifiers != Qt::ControlModifier || ! isVisible() || (target->window() != window()))
        return false;
    // One command per press: a held key's repeats are swallowed.
    if (! key->isAutoRepeat() && ! held)
    {
        held = true;
        if (key->key() == Qt::Key_T)
            newMix();
        else
            closeTab();
    }
    // Repeats are consumed as well, so the focused widget does not see the rest of a held
    // shortcut.
    return true;
}
} // namespace app
