// The "library-page" scene: the library page with two playlists in its sidebar, the help tip
// chip and the analysis status entry above it, and the preview bar below it showing a fixture
// song loaded in the song player, a third of the way in.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "toolkit/PreferenceStore.h"
#include "ui/bridge/ArtworkLoader.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/LibrarySelection.h"
#include "ui/bridge/MixPlayerFunctions.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/ShownSongsHolder.h"
#include "ui/bridge/SongListSelection.h"
#include "ui/bridge/SongPlayerService.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/editor/AnalysisStatusEntry.h"
#include "ui/editor/LibraryPage.h"
#include "ui/library/SongTable.h"
#include "ui/editor/LibrarySidebar.h"
#include "ui/editor/MultimediaVideoFacility.h"
#include "ui/editor/PreviewPlayerBar.h"
#include "ui/editor/TutorialsButton.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/DragAutoScrollRegistry.h"
#include "ui/kit/DragController.h"
#include "ui/kit/PopupMenuHost.h"
#include "ui/preview/PreviewScenes.h"

#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <memory>

namespace preview
{
namespace
{
    struct LibraryPageScene
    {
        explicit LibraryPageScene (bridge::AudioEngineBridge& engine)
            : librarySongs (engine.musicLibraryService(), engine.playlistLibraryService()),
              decksSongs (engine.musicLibraryService(), engine.playlistLibraryService())
        {
        }

        bridge::LibrarySelection selection;
        bridge::ShownSongsHolder holder;
        bridge::SongListSelection librarySongs;
        bridge::SongListSelection decksSongs;
        kit::DragAutoScrollRegistry registry;
        kit::PopupMenuHost menus;
        std::shared_ptr<toolkit::PreferenceStore> store;
        std::unique_ptr<bridge::UiPreferences> preferences;
    };
} // namespace

bool buildLibraryPageScene (SceneContext& context)
{
    auto* engine = bridge::AudioEngineBridge::existing();
    const auto songs = fixtureSongs();
    if (engine == nullptr || songs.empty())
        return false;

    static auto* scene = new LibraryPageScene (*engine);
    scene->store = toolkit::PreferenceStore::load (toolkit::PreferenceStore::defaultFile());
    scene->preferences = std::make_unique<bridge::UiPreferences> (*scene->store);
    scene->preferences->tutorialVideoQueue().suggest (bridge::tutorialVideos().front());

    auto& playlists = engine->playlistLibraryService();
    while (playlists.nrOfPlaylists() < 2)
        playlists.createNamedPlaylist();
    scene->selection.selectPlaylist (0);

    auto& player = engine->songPlayerService();
    player.loadSong (songs.front());
    player.play();
    player.stop();
    player.seekTo (1.0 / 3.0);

    auto* widget = sceneWidget (context.host, "ui_preview library-page");
    auto* column = new QVBoxLayout (widget);
    column->setContentsMargins (0, 0, 0, 0);
    column->setSpacing (0);

    auto* dialogs = new kit::DialogHost (*widget);
    auto* top = new QHBoxLayout();
    top->setContentsMargins (16, 10, 16, 10);
    auto* chip = new editor::TutorialsButton ({ scene->preferences->tutorialVideoQueue(), *dialogs,
                                                [] (const bridge::TutorialVideo& tip) {
                                                    return std::make_unique<editor::MultimediaVideoFacility> (tip.videoFile);
                                                } },
                                              { true, false }, widget);
    top->addWidget (chip);
    top->addStretch (1);
    top->addWidget (new editor::AnalysisStatusView (engine->musicLibraryService(), *scene->preferences, widget));
    column->addLayout (top);

    auto* page = new editor::LibraryPage ({ scene->selection, playlists, engine->musicLibraryService(), scene->holder, scene->librarySongs,
                                            scene->decksSongs, scene->registry, scene->menus, kit::DragController::shared(),
                                            [engine] (QWidget* parent) -> std::unique_ptr<bridge::SongRowsView> {
                                                auto& library = engine->musicLibraryService();
                                                return std::make_unique<library::SongTable> (
                                                    library::SongTable::Config { .selection = scene->librarySongs,
                                                                                 .actions = library::SongTable::libraryActions (library, scene->librarySongs),
                                                                                 .filter = &library.songFilter,
                                                                                 .artwork = &bridge::ArtworkLoader::shared(),
                                                                                 .persistentKey = library::SongTable::libraryViewKey },
                                                    parent);
                                            } },
                                          widget);
    column->addWidget (page, 1);
    auto* bar = new editor::PreviewPlayerBar (
        { player, engine->mixPlayerModel(), bridge::MixPlayerFunctions::shared(), bridge::ArtworkLoader::shared() }, widget);
    column->addWidget (bar);
    dialogs->raise();

    context.ready ([bar, page, chip] {
        bar->rebuild();
        return bar->shown() == editor::PreviewPlayerBar::Shown::song && page->sidebar().playlistRowCount() >= 2 && chip->showsTip();
    });
    return true;
}
} // namespace preview
