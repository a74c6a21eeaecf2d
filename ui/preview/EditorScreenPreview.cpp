// The "editor-screen" scene: the whole mix editor screen of a mix of the fixture songs on three
// lanes: header with the lanes menu and the toolbar, the overview strip, the lanes with their
// ruler, and the bottom panel at its default height with the first clip's inspector chosen and
// the decks playlist column open.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "toolkit/PreferenceStore.h"
#include "ui/bridge/ArtworkLoader.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/MixExportController.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/ShownSongsHolder.h"
#include "ui/bridge/SongListSelection.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editor/ClipPanel.h"
#include "ui/editor/LanesView.h"
#include "ui/editor/MixEditorCanvas.h"
#include "ui/kit/DragAutoScrollRegistry.h"
#include "ui/kit/DragController.h"
#include "ui/kit/FolderPicker.h"
#include "ui/kit/LayerCanvas.h"
#include "ui/kit/StillPointer.h"
#include "ui/kit/PopupMenuHost.h"
#include "ui/library/MixEditorScreen.h"
#include "ui/library/MixTabs.h"
#include "ui/preview/PreviewScenes.h"

#include <QAbstractScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace preview
{
namespace
{
    // Gathers what the editor screen works with beyond the engine's own services. It is allocated
    // once by the builder and not deleted, so it lives as long as the program.
    struct EditorScreenScene
    {
        // The two selections are made over the same services but are separate objects, so choosing
        // in the library does not change the choice in the decks column.
        EditorScreenScene (bridge::Handle<MixHandle> mix, bridge::AudioEngineBridge& bridge)
            : session (mix), librarySongs (bridge.musicLibraryService(), bridge.playlistLibraryService()),
              decksSongs (bridge.musicLibraryService(), bridge.playlistLibraryService())
        {
        }

        library::MixTabSession session;
        bridge::MixExportController exports;
        editing::MixClipboard clipboard;
        kit::PopupMenuHost menus;
        kit::StillPointer pointer;
        std::shared_ptr<toolkit::PreferenceStore> store;
        std::unique_ptr<bridge::UiPreferences> preferences;
        bridge::ShownSongsHolder holder;
        bridge::SongListSelection librarySongs;
        bridge::SongListSelection decksSongs;
        kit::DragAutoScrollRegistry autoScroll;
    };
} // namespace

bool buildEditorScreenScene (SceneContext& context)
{
    const auto songs = fixtureSongs();
    auto* bridge = bridge::AudioEngineBridge::instance();
    // Checked before the project is created, so a scene that cannot be built for lack of songs or
    // of the engine adds no project to the library.
    if (songs.empty() || bridge == nullptr)
        return false;
    // The lanes are added until there are at least three, which the lane numbers 0 to 2 used below
    // depend on.
    const auto project = newPreviewProject ("Preview editor screen", 3);
    if (project.isNull())
        return false;
    // The mix was already loaded while the project was being made, so this only fetches it.
    const bridge::Handle<MixHandle> mix (MIXWELL_ENGINE (mixProject_loadedMix) (project));
    bridge::Handle<MixClipHandle> first;
    for (std::size_t i = 0; i < songs.size(); ++i)
    {
        // Each clip starts 24 after the one before and is 32 long, so neighbours overlap by 8: the
        // first runs 0 to 32, the second 24 to 56. The lanes go 0, 1, 2, 0, 1, and the fourth
        // clip, back on lane 0, starts at 72, well after the first has ended.
        const auto clip = MIXWELL_ENGINE (mix_cueSong) (mix, songs[i], TimeSpan { 24.0 * static_cast<double> (i), 32.0 },
                                                        static_cast<std::int64_t> (i % 3));
        if (i == 0)
            first = clip;
    }

    // Initialised on the first call only, with that call's mix.
    static auto* scene = new EditorScreenScene (mix, *bridge);
    // A fresh store in the data folder: the panel gets its default third of the height.
    scene->store = toolkit::PreferenceStore::load (toolkit::PreferenceStore::defaultFile());
    scene->preferences = std::make_unique<bridge::UiPreferences> (*scene->store);
    // Called once the clips are in the mix and before the selection names one of them.
    scene->session.editor->refreshSongs();
    // The handle is null when the first song could not be cued; the selection is then left as it
    // was.
    if (! first.isNull())
        scene->session.editor->setSelection ({ editing::EditItem::ofClip (first) });

    auto* widget = sceneWidget (context.host, "ui_preview editor-screen");
    auto* column = new QVBoxLayout (widget);
    column->setContentsMargins (0, 0, 0, 0);
    // Designated initialisers must follow the order in which the members are declared, so a new
    // entry has to go in its declared place, not at the end.
    auto* screen = new library::MixEditorScreen (project, scene->session,
                                                 { .exports = scene->exports,
                                                   .preferences = *scene->preferences,
                                                   .menus = scene->menus,
                                                   .pointer = scene->pointer,
                                                   .clipboard = scene->clipboard,
                                                   .drags = kit::DragController::shared(),
                                                   .player = &bridge->mixPlayerModel(),
                                                   .library = library::MixEditorScreen::LibrarySources { bridge->musicLibraryService(),
                                                                                                          bridge->playlistLibraryService(),
                                                                                                          scene->holder, scene->librarySongs,
                                                                                                          scene->decksSongs, scene->autoScroll },
                                                   .presets = bridge->presetLibrary(),
                                                   .artwork = &bridge::ArtworkLoader::shared(),
                                                   .folders = &kit::FolderPicker::system() },
                                                 widget);
    column->addWidget (screen);
    // The tab is held as an int, hence the cast. Choosing the inspector is what lets the test
    // below find the clip's panel there.
    screen->bottomTab().set (static_cast<int> (library::MixEditorScreen::BottomTab::inspector));

    context.ready ([screen] {
        // Looked up afresh on every poll, because the ruler's element may not exist until the
        // lanes have been laid out. The dynamic_cast gives null both for no inspector and for one
        // of another kind, so one check covers both. The default third of a window 800 high would
        // be about 267, which clears the 248 asked for.
        const auto* ruler = screen->lanes().canvas().layerCanvas().elementFor ("ruler.drag");
        return ruler != nullptr && dynamic_cast<editor::ClipPanel*> (screen->inspectorView()) != nullptr
            && screen->bottomPanelHeight() >= 248;
    });
    return true;
}
} // namespace preview
