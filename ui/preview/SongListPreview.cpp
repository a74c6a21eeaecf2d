// The "song-list" scene: the music library's list with "128 am" in its search field, beside the
// whole library unsearched, so that what the search keeps and drops can be read off the screen.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/LibraryListController.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/ShownSongsHolder.h"
#include "ui/bridge/SongListSelection.h"
#include "ui/kit/DragAutoScrollRegistry.h"
#include "ui/kit/Value.h"
#include "ui/library/SongTable.h"
#include "ui/preview/PreviewScenes.h"
#include "toolkit/ViewController.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <memory>
#include <optional>

namespace preview
{
namespace
{
    // Used for both the text shown in the search field and the filter of the searched list, so the
    // two cannot drift apart.
    const QString searchText = QStringLiteral ("128 am");

    // One library list with its own search text, holder and selections.
    struct LibraryList
    {
        // Members are built in the order they are declared, whatever the order written here. The
        // holder and registry, which are not named as initialisers, are therefore ready when the
        // controller receives them, and the table exists before it is dereferenced.
        LibraryList (bridge::AudioEngineBridge& engine, const QString& search, QWidget* scene)
            : librarySelection (engine.musicLibraryService(), engine.playlistLibraryService()),
              decksSelection (engine.musicLibraryService(), engine.playlistLibraryService()),
              searchText (search),
              table (new library::SongTable ({ .selection = librarySelection,
                                               .actions = library::SongTable::libraryActions (engine.musicLibraryService(), librarySelection) },
                                             scene)),
              controller ({ engine.musicLibraryService(), engine.playlistLibraryService(), holder, librarySelection, decksSelection, registry },
                          playlistIndex, searchText, *table)
        {
        }

        bridge::ShownSongsHolder holder;
        bridge::SongListSelection librarySelection;
        bridge::SongListSelection decksSelection;
        kit::DragAutoScrollRegistry registry;
        kit::Value<std::optional<std::int64_t>> playlistIndex;
        kit::Value<QString> searchText;
        // A plain pointer because the scene widget is the table's parent and deletes it; this
        // struct does not.
        library::SongTable* table;
        // Must remain the last member, as its constructor takes nearly everything declared above
        // it.
        bridge::LibraryListController controller;
    };

    // Fills rows 0 and 1 of one column and leaves row 2 for the table. The field is read-only and
    // connected to nothing: it displays the search, while the filtering comes from the text given
    // to LibraryList.
    void listColumn (QGridLayout& grid, int column, const QString& heading, const QString& search, QWidget* scene)
    {
        grid.addWidget (new QLabel (heading, scene), 0, column);
        auto* field = new QLineEdit (search, scene);
        field->setPlaceholderText (QStringLiteral ("Search"));
        field->setReadOnly (true);
        grid.addWidget (field, 1, column);
    }
} // namespace

bool buildSongListScene (SceneContext& context)
{
    auto* engine = bridge::AudioEngineBridge::existing();
    if (engine == nullptr)
        return false;

    auto* scene = sceneWidget (context.host, "ui_preview song-list");
    auto* grid = new QGridLayout (scene);
    grid->setContentsMargins (24, 24, 24, 24);
    grid->setHorizontalSpacing (24);
    listColumn (*grid, 0, QStringLiteral ("Library, searched"), searchText, scene);
    listColumn (*grid, 1, QStringLiteral ("Library, every song"), QString(), scene);

    // The lists live as long as the program, as the library view does.
    static auto* searched = new LibraryList (*engine, searchText, scene);
    // The empty search text leaves this list unfiltered, which is what the ready test relies on
    // when it compares its size with the library's.
    static auto* whole = new LibraryList (*engine, QString(), scene);
    grid->addWidget (searched->table, 2, 0);
    grid->addWidget (whole->table, 2, 1);

    // Taken once while the scene is built, so the test compares against this number and not a
    // later count.
    const auto total = engine->musicLibraryService().numberOfSongs();
    // Complete when the unsearched table holds the whole library and the search has kept at least
    // one song. With a total of 12, the right table must have 12 rows and the left one or more. An
    // empty library never passes, and the cast avoids comparing signed with unsigned.
    context.ready ([total] {
        return total > 0 && static_cast<std::int64_t> (whole->table->songs().size()) == total && ! searched->table->songs().empty();
    });
    return true;
}
} // namespace preview
