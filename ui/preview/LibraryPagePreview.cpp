// The "library-page" scene: the library page with two playlists in its sidebar (their entries
// with the options menu, the first one's song list with its drop target), the help tip chip
// (opening the tutorial prompt) and the analysis status entry above it, and the preview bar below it showing a fixture
// song loaded in the song player, a third of the way in.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "toolkit/PreferenceStore.h"
#include "ui/bridge/ArtworkLoader.h"
#include "ui/bridge/AudioImportService.h"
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
#include "ui/library/PlaylistPanel.h"
#include "ui/library/PlaylistSidebarEntry.h"
#include "ui/library/TutorialPrompt.h"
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
    // Holds the state that the page, its row factories and the importer work on. One instance is
    // allocated and kept in a function-local static, so the factories, which run after the build
    // function has set up the page, can still reach it.
    struct LibraryPageScene
    {
        explicit LibraryPageScene (bridge::AudioEngineBridge& engine)
            : librarySongs (engine.musicLibraryService(), engine.playlistLibraryService()),
              decksSongs (engine.musicLibraryService(), engine.playlistLibraryService())
        {
        }

        bridge::LibrarySelection selection;
        bridge::ShownSongsHolder holder;
        // Passed both to the page and to each playlist panel its factory builds, so the two work
        // on the same song selection. decksSongs is a second, separate selection that goes to the
        // page only.
        bridge::SongListSelection librarySongs;
        bridge::SongListSelection decksSongs;
        kit::DragAutoScrollRegistry registry;
        kit::PopupMenuHost menus;
        // Declared ahead of preferences, which is constructed from the object this points to.
        std::shared_ptr<toolkit::PreferenceStore> store;
        std::unique_ptr<bridge::UiPreferences> preferences;
        // Filled in by the build function, because its context needs the scene's widget and dialog
        // host, which do not exist when the scene is constructed.
        std::unique_ptr<bridge::AudioImportService> importer;
    };
} // namespace

bool buildLibraryPageScene (SceneContext& context)
{
    auto* engine = bridge::AudioEngineBridge::existing();
    const auto songs = fixtureSongs();
    // Checked before anything is changed: songs.front() below needs at least one song, and the
    // scene's constructor dereferences the engine.
    if (engine == nullptr || songs.empty())
        return false;

    // Being static, scene can be named in the lambdas below without a capture.
    static auto* scene = new LibraryPageScene (*engine);
    scene->store = toolkit::PreferenceStore::load (toolkit::PreferenceStore::defaultFile());
    scene->preferences = std::make_unique<bridge::UiPreferences> (*scene->store);
    // Queued ahead of the chip's creation; the ready check at the end does not pass until the chip
    // shows a tip.
    scene->preferences->tutorialVideoQueue().suggest (bridge::tutorialVideos().front());

    auto& playlists = engine->playlistLibraryService();
    // Tops the library up to two playlists and leaves existing ones alone: with one present, a
    // single playlist is created, and with three, none. The ready check needs at least two rows,
    // and index 0 selected next has to exist.
    while (playlists.nrOfPlaylists() < 2)
        playlists.createNamedPlaylist();
    scene->selection.selectPlaylist (0);

    auto& player = engine->songPlayerService();
    player.loadSong (songs.front());
    player.play();
    player.stop();
    // The position is a fraction of the song, not seconds: 1.0 / 3.0 in a 180 second song is 60
    // seconds. Seeking comes last, so the play and stop before it cannot move the position
    // afterwards.
    player.seekTo (1.0 / 3.0);

    auto* widget = sceneWidget (context.host, "ui_preview library-page");
    auto* column = new QVBoxLayout (widget);
    column->setContentsMargins (0, 0, 0, 0);
    column->setSpacing (0);

    // Created early because the importer and the chip both take it; it is raised once the other
    // widgets exist.
    auto* dialogs = new kit::DialogHost (*widget);
    // Has to be set before the page is built, since the panel factory dereferences
    // scene->importer.
    scene->importer = std::make_unique<bridge::AudioImportService> (bridge::AudioImportService::Context {
        engine->musicLibraryService(), playlists, scene->preferences.get(), dialogs, nullptr, &scene->menus, widget });
    auto* top = new QHBoxLayout();
    top->setContentsMargins (16, 10, 16, 10);
    auto* chip = new editor::TutorialsButton ({ scene->preferences->tutorialVideoQueue(), *dialogs,
                                                [] (const bridge::TutorialVideo& tip) {
                                                    // Opens the tip's video; the result reaches the next
                                                    // function as video, which moves it into the prompt,
                                                    // so the prompt's dialog takes it over.
                                                    return std::make_unique<editor::MultimediaVideoFacility> (tip.videoFile);
                                                },
                                                [] (const bridge::TutorialVideo& tip, std::unique_ptr<editor::VideoFacility> video,
                                                    std::function<void()> onClose) {
                                                    return library::TutorialPrompt::makeDialog ({ tip.title, tip.description, std::move (video),
                                                                                                  scene->preferences->tutorialVideoQueue(),
                                                                                                  std::move (onClose) });
                                                } },
                                              { true, false }, widget);
    top->addWidget (chip);
    // The stretch takes the spare width, keeping the chip at the left edge and the analysis status
    // at the right.
    top->addStretch (1);
    top->addWidget (new editor::AnalysisStatusView (engine->musicLibraryService(), *scene->preferences, widget));
    column->addLayout (top);

    // Both factories capture engine by value, as the local pointer is gone once this function
    // returns.
    auto* page = new editor::LibraryPage ({ scene->selection, playlists, engine->musicLibraryService(), scene->holder, scene->librarySongs,
                                            scene->decksSongs, scene->registry, scene->menus, kit::DragController::shared(),
                                            [engine] (QWidget* parent) -> std::unique_ptr<bridge::SongRowsView> {
                                                return std::make_unique<library::PlaylistPanel> (
                                                    library::PlaylistPanel::Services { .playlists = engine->playlistLibraryService(),
                                                                                       .library = engine->musicLibraryService(),
                                                                                       .selection = scene->librarySongs,
                                                                                       .importer = *scene->importer,
                                                                                       .drags = kit::DragController::shared(),
                                                                                       .sidebar = &scene->selection,
                                                                                       .artwork = &bridge::ArtworkLoader::shared() },
                                                    parent);
                                            },
                                            [engine] (int index, bool selected, editor::LibrarySidebar::PlaylistRowActions actions,
                                                      QWidget* parent) -> QWidget* {
                                                auto& lists = engine->playlistLibraryService();
                                                // The playlist is looked up by index at the moment
                                                // the row is built. The actions arrive by value, so
                                                // their callbacks can be moved into the entry.
                                                return new library::PlaylistSidebarEntry ({ lists, scene->menus, lists.playlist (index), selected,
                                                                                            std::move (actions.select), std::move (actions.remove),
                                                                                            std::move (actions.rebuild) },
                                                                                          parent);
                                            } },
                                          widget);
    // Stretch 1 gives the page the height left over by the top row and the player bar.
    column->addWidget (page, 1);
    auto* bar = new editor::PreviewPlayerBar (
        { player, engine->mixPlayerModel(), bridge::MixPlayerFunctions::shared(), bridge::ArtworkLoader::shared() }, widget);
    column->addWidget (bar);
    // Qt stacks later siblings above earlier ones, so without this the page and the bar would
    // cover the dialogs.
    dialogs->raise();

    context.ready ([bar, page, chip] {
        // Rebuilt on each check, so shown() is read from a bar that has just been brought up to
        // date with the loaded song.
        bar->rebuild();
        return bar->shown() == editor::PreviewPlayerBar::Shown::song && page->sidebar().playlistRowCount() >= 2 && chip->showsTip();
    });
    return true;
}
} // namespace preview
