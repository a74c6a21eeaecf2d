// The "library" scene: the music library panel (search box, filter chip, sort button, the
// selection bar of two selected songs and the analysis status chip over its song table), a row
// of the status badges a song can show while analysed, the unanalysed warning chip, one song's tile,
// and the colour options with the round badge and the busy spinner.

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
#include "toolkit/PreferenceStore.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/DragController.h"
#include "ui/library/BusySpinner.h"
#include "ui/library/ColourOption.h"
#include "ui/library/MusicLibraryPanel.h"
#include "ui/library/RoundBadge.h"
#include "ui/library/UnanalysedWarningChip.h"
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
        // Only the height is fixed: paintEvent draws each badge as tall as the widget, while the
        // width is left to the layout.
        explicit BadgeLegend (QWidget* parent) : QWidget (parent) { setFixedHeight (28); }

    protected:
        void paintEvent (QPaintEvent*) override
        {
            QPainter painter (this);
            // Left edge of the next badge. It starts at 8 and moves on by the badge's width plus a
            // gap of 12, so a first badge 50 wide puts the second at 70.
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
                // The width depends on the badge's content, so it is measured before painting and
                // used again to advance x. The badges do not wrap: in a widget narrower than the
                // row, the last ones are cut off at its edge.
                const double width = library::SongStatusBadge::widthOf (badge);
                library::SongStatusBadge::paint (painter, QRectF (x, 0, width, height()), badge, 0.0);
                x += width + 12.0;
            }
        }
    };

    // Holds what the panel and the controller work on, so that it outlasts the builder's call. The
    // order of the members matters, as C++ initialises them in the order they are declared: the
    // two service references come before the selections built from them.
    struct LibraryScene
    {
        // Sets up only what the engine can supply. The panel, table and controller stay empty
        // here, because the panel needs a parent widget and the controller needs the panel;
        // buildLibraryScene fills them in that order.
        explicit LibraryScene (bridge::AudioEngineBridge& engine)
            : library (engine.musicLibraryService()), playlists (engine.playlistLibraryService()), librarySelection (library, playlists),
              decksSelection (library, playlists)
        {
        }

        // Both services are borrowed from the engine bridge, which must therefore outlive this
        // object.
        bridge::MusicLibraryService& library;
        bridge::PlaylistLibraryService& playlists;
        bridge::ShownSongsHolder holder;
        bridge::SongListSelection librarySelection;
        bridge::SongListSelection decksSelection;
        kit::DragAutoScrollRegistry registry;
        kit::PopupMenuHost menus;
        kit::Value<std::optional<std::int64_t>> playlistIndex;
        kit::Value<QString> searchText;
        // Must stay above preferences, whose initialiser dereferences this pointer.
        std::shared_ptr<toolkit::PreferenceStore> store = toolkit::PreferenceStore::load (toolkit::PreferenceStore::defaultFile());
        bridge::UiPreferences preferences { *store };
        library::MusicLibraryPanel* panel = nullptr;
        library::SongTable* table = nullptr;
        // Optional so that it can be built late: its constructor takes the panel, and the panel is
        // itself made from other members of this struct.
        std::optional<bridge::LibraryListController> controller;
    };
} // namespace

bool buildLibraryScene (SceneContext& context)
{
    auto* engine = bridge::AudioEngineBridge::existing();
    // With no engine running, the builder gives up before it makes a widget or calls ready.
    if (engine == nullptr)
        return false;
    auto* scene = sceneWidget (context.host, "ui_preview library");
    // The scene lives as long as the program, as the library page does.
    static auto* state = new LibraryScene (*engine);

    auto* column = new QVBoxLayout (scene);
    column->setContentsMargins (24, 24, 24, 24);
    column->setSpacing (12);
    // Made ahead of the panel because the panel's services take a pointer to it.
    auto* dialogs = new kit::DialogHost (*scene);
    // The panel gets the same selection and search text that the controller is given below.
    // Handing either of them a separate object would break the link between what is typed or
    // selected and what the table lists.
    state->panel = new library::MusicLibraryPanel ({ .library = state->library,
                                                     .playlists = state->playlists,
                                                     .preferences = state->preferences,
                                                     .selection = state->librarySelection,
                                                     .searchText = state->searchText,
                                                     .menus = state->menus,
                                                     .drags = kit::DragController::shared(),
                                                     .dialogs = dialogs,
                                                     .artwork = &bridge::ArtworkLoader::shared(),
                                                     .player = &engine->songPlayerService() },
                                                   scene);
    // Kept in the state so that the ready test can reach the table after this function has
    // returned.
    state->table = &state->panel->table();
    // Has to follow the panel's construction, since the last argument dereferences it.
    state->controller.emplace (bridge::LibraryListController::Services { state->library, state->playlists, state->holder,
                                                                         state->librarySelection, state->decksSelection, state->registry },
                               state->playlistIndex, state->searchText, *state->panel);
    // The stretch of 1 gives the panel the spare height; the rows added below it have no stretch
    // of their own.
    column->addWidget (state->panel, 1);
    column->addWidget (new BadgeLegend (scene));
    auto* chips = new QHBoxLayout;
    chips->setSpacing (12);
    auto* warning = new library::UnanalysedWarningChip (state->preferences, {}, scene);
    // A fixed number for display, not counted from the library.
    warning->setCount (2);
    chips->addWidget (warning);
    // One option for each colour code from 0 up to colourCount - 1. The second argument is true
    // for code 1 alone, so a single option is shown differently from the rest.
    for (int code = 0; code < library::ColourOption::colourCount; ++code)
        chips->addWidget (new library::ColourOption (code, code == 1, scene));
    chips->addWidget (new library::RoundBadge (QStringLiteral ("assets/icons/playlist.svg"), scene));
    chips->addWidget (new library::BusySpinner (scene));
    // Takes up the remaining width, which keeps the chips together at the left.
    chips->addStretch (1);
    column->addLayout (chips);

    const auto& songs = state->table->songs();
    // front() on an empty list is undefined, so an empty table gives a scene without the tile.
    if (! songs.empty())
        column->addWidget (new library::SongTile (songs.front(), &bridge::ArtworkLoader::shared(), scene));

    // A filter that keeps every song of the fixture, and two songs selected.
    state->library.songFilter.showMusic();
    // Indexes 1 and 2 are read below, so at least three songs are needed; with fewer, the
    // selection is left as it was.
    if (state->table->songs().size() >= 3)
    {
        // The single selection comes first to give toggle a known start: with songs A, B and C in
        // the table, B is selected and C is then added to it.
        state->librarySelection.selectSingle (state->table->songs()[1]);
        state->librarySelection.toggle (state->table->songs()[2]);
    }
    // Qt stacks later children above earlier ones, and the panel, chips and tile were made after
    // the dialog host. Raising it last lets dialogs appear over them.
    dialogs->raise();
    // Nothing is captured because state is a static local, which stays valid for as long as the
    // test is polled.
    context.ready ([] { return ! state->table->songs().empty(); });
    return true;
}
} // namespace preview
