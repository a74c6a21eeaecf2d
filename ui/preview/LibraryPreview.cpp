// The "library" scene: the music library's toolbar (search box, filter chip, sort button and the
// selection bar of two selected songs) over its song table, a row of the status badges a song
// can show while analysed, and one song's tile.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/ArtworkLoader.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/LibraryListController.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/ShownSongsHolder.h"
#include "ui/bridge/SongListSelection.h"
#include "ui/bridge/SongPlayerService.h"
#include "ui/kit/DragAutoScrollRegistry.h"
#include "ui/kit/PopupMenuHost.h"
#include "ui/kit/Value.h"
#include "ui/library/LibraryFilterControl.h"
#include "ui/library/LibrarySortMenu.h"
#include "ui/library/MissingFilesMenuButton.h"
#include "ui/library/SelectionBar.h"
#include "ui/library/SongSearchBox.h"
#include "ui/library/SongStatusBadge.h"
#include "ui/library/SongTable.h"
#include "ui/library/SongTile.h"
#include "ui/preview/PreviewScenes.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <optional>

namespace preview
{
namespace
{
    // Every badge of the analysis, side by side.
    class BadgeLegend : public QWidget
    {
    public:
        explicit BadgeLegend (QWidget* parent) : QWidget (parent) { setFixedHeight (28); }

    protected:
        void paintEvent (QPaintEvent*) override
        {
            QPainter painter (this);
            double x = 8.0;
            const library::SongStatusBadge::Content badges[] {
                library::SongStatusBadge::contentFor (SONG_ANNOTATION_QUEUED, false, 0.0),
                library::SongStatusBadge::contentFor (SONG_ANNOTATION_QUEUED, true, 0.0),
                library::SongStatusBadge::contentFor (SONG_ANNOTATION_ANALYSING, false, 0.0),
                library::SongStatusBadge::contentFor (SONG_ANNOTATION_ANALYSING, true, 0.05),
                library::SongStatusBadge::contentFor (SONG_ANNOTATION_ABORTED, false, 0.0),
            };
            for (const auto& badge : badges)
            {
                const double width = library::SongStatusBadge::widthOf (badge);
                library::SongStatusBadge::paint (painter, QRectF (x, 0, width, height()), badge, 0.0);
                x += width + 12.0;
            }
        }
    };

    struct LibraryScene
    {
        explicit LibraryScene (bridge::AudioEngineBridge& engine)
            : library (engine.musicLibraryService()), playlists (engine.playlistLibraryService()), librarySelection (library, playlists),
              decksSelection (library, playlists)
        {
        }

        bridge::MusicLibraryService& library;
        bridge::PlaylistLibraryService& playlists;
        bridge::ShownSongsHolder holder;
        bridge::SongListSelection librarySelection;
        bridge::SongListSelection decksSelection;
        kit::DragAutoScrollRegistry registry;
        kit::PopupMenuHost menus;
        kit::Value<std::optional<std::int64_t>> playlistIndex;
        kit::Value<QString> searchText;
        library::SongTable* table = nullptr;
        std::optional<bridge::LibraryListController> controller;
    };
} // namespace

bool buildLibraryScene (SceneContext& context)
{
    auto* engine = bridge::AudioEngineBridge::existing();
    if (engine == nullptr)
        return false;
    auto* scene = sceneWidget (context.host, "ui_preview library");
    // The scene lives as long as the program, as the library page does.
    static auto* state = new LibraryScene (*engine);

    auto* column = new QVBoxLayout (scene);
    column->setContentsMargins (24, 24, 24, 24);
    column->setSpacing (12);
    auto* toolbar = new QHBoxLayout;
    toolbar->setSpacing (12);
    toolbar->addWidget (new library::SongSearchBox (state->searchText, {}, scene));
    toolbar->addWidget (new library::LibraryFilterControl (state->library.songFilter, scene));
    toolbar->addWidget (new library::MissingFilesMenuButton (state->library, state->menus, {}, true, scene));
    toolbar->addWidget (new library::SelectionBar (state->librarySelection, {}, scene));
    toolbar->addStretch (1);
    toolbar->addWidget (new library::LibrarySortMenu (state->menus, state->library, state->playlists, std::nullopt, scene));
    column->addLayout (toolbar);

    state->table = new library::SongTable ({ .selection = state->librarySelection,
                                             .actions = library::SongTable::libraryActions (state->library, state->librarySelection),
                                             .filter = &state->library.songFilter,
                                             .artwork = &bridge::ArtworkLoader::shared(),
                                             .player = &engine->songPlayerService(),
                                             .persistentKey = library::SongTable::libraryViewKey },
                                           scene);
    state->controller.emplace (bridge::LibraryListController::Services { state->library, state->playlists, state->holder,
                                                                         state->librarySelection, state->decksSelection, state->registry },
                               state->playlistIndex, state->searchText, *state->table);
    column->addWidget (state->table, 1);
    column->addWidget (new BadgeLegend (scene));

    const auto& songs = state->table->songs();
    if (! songs.empty())
        column->addWidget (new library::SongTile (songs.front(), &bridge::ArtworkLoader::shared(), scene));

    // A filter that keeps every song of the fixture, and two songs selected.
    state->library.songFilter.showMusic();
    if (state->table->songs().size() >= 3)
    {
        state->librarySelection.selectSingle (state->table->songs()[1]);
        state->librarySelection.toggle (state->table->songs()[2]);
    }
    context.ready ([] { return ! state->table->songs().empty(); });
    return true;
}
} // namespace preview
