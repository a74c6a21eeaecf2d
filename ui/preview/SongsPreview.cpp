// The "mix-songs" scene: the mix song list beside an export of its mix. A new project holds two
// fixture songs; the list shows their rows (the first selected), with the song source picker
// and the add-to-mix card above it; on the right the progress view follows a real export of the
// mix into a temporary folder.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/MixExportController.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/SongSourceSelection.h"
#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editing/TransactionScope.h"
#include "ui/editor/AddSongsDragFeedback.h"
#include "ui/editor/CanvasState.h"
#include "ui/editor/ExportProgressView.h"
#include "ui/editor/MixSongListFrame.h"
#include "ui/editor/MixSongListPanel.h"
#include "ui/editor/SongSourcePicker.h"
#include "ui/kit/DragController.h"
#include "ui/kit/PopupMenuHost.h"
#include "ui/preview/PreviewScenes.h"

#include <QDir>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

namespace preview
{
namespace
{
    // What the scene shows, alive as long as the program.
    struct SongsScene
    {
        // The canvas and the registry are built from the editor, viewport, song list and
        // clipboard, so those must be declared before them; the order of declaration decides, not
        // the order written here.
        explicit SongsScene (bridge::Handle<MixHandle> mix)
            : editor (mix), songList (mix), canvas (editor, viewport, songList), registry (editor, clipboard, {}, &songList)
        {
        }

        editing::MixEditorState editor;
        editing::TimelineViewport viewport { 800.0, 20.0 };
        editing::SongListModel songList;
        editor::CanvasState canvas;
        editing::MixClipboard clipboard;
        editing::EditorActionRegistry registry;
        kit::PopupMenuHost menus;
        bridge::SongSourceSelection sources;
        bridge::MixExportController exports;
        // Lives with the scene because the export is still writing when the builder returns. A
        // local QTemporaryDir would remove the folder at that point.
        QTemporaryDir exportFolder;
    };
} // namespace

bool buildSongsScene (SceneContext& context)
{
    const auto songs = fixtureSongs();
    auto* engineBridge = bridge::AudioEngineBridge::instance();
    // Two songs are indexed below. Checking before the mix is made means that a failure here
    // leaves no new project behind.
    if (songs.size() < 2 || engineBridge == nullptr)
        return false;
    const auto mix = newPreviewMix ("Preview songs", 0);
    if (mix.isNull())
        return false;
    // Begun before the first cue, so that both cues come after the start of the named edit.
    editing::beginEditTransaction (mix, QStringLiteral ("Added new song"));
    // The first song covers 0 to 32 and the second 24 to 56. They overlap from 24 to 32, hence the
    // separate lanes 0 and 1.
    MIXWELL_ENGINE (mix_cueSong) (mix, songs[0], TimeSpan { 0.0, 32.0 }, 0);
    MIXWELL_ENGINE (mix_cueSong) (mix, songs[1], TimeSpan { 24.0, 32.0 }, 1);

    static auto* scene = new SongsScene (mix);
    // Both models are brought up to date with the two cues before a view is built on them or a row
    // is selected.
    scene->songList.refresh();
    scene->editor.refreshSongs();
    // This is the address of a member of the service, so the service must live as long as the
    // canvas that holds it.
    scene->canvas.libraryChanged = &engineBridge->musicLibraryService().libraryChanged;
    auto playlists = bridge::PlaylistLibraryService::instance (*engineBridge);

    auto* widget = sceneWidget (context.host, "ui_preview mix-songs");
    widget->setObjectName (QStringLiteral ("songsScene"));
    widget->setStyleSheet (QStringLiteral ("#songsScene { background: #131517; }"));
    auto* row = new QHBoxLayout (widget);
    row->setContentsMargins (16, 16, 16, 16);

    auto* left = new QVBoxLayout;
    auto* picker = new editor::SongSourcePicker (scene->sources, *playlists, scene->menus);
    left->addWidget (picker, 0, Qt::AlignLeft);
    auto* card = new editor::AddSongsDragFeedback (2);
    // Pinned to its preferred size so that the column cannot stretch or squeeze it.
    card->setFixedSize (card->sizeHint());
    left->addWidget (card, 0, Qt::AlignLeft);
    // The remove action comes from the scene's registry, which was built with the same editor and
    // song list that the canvas uses.
    auto* frame = new editor::MixSongListFrame (scene->canvas, scene->menus, scene->registry.action (editing::EditorIntent::remove),
                                                kit::DragController::shared());
    frame->setFixedWidth (420);
    left->addWidget (frame, 1);
    // The picker, card and frame were made without a parent. Adding their column to the row, which
    // belongs to the scene widget, is what makes them its children.
    row->addLayout (left);

    auto* view = new editor::ExportProgressView (scene->exports, scene->menus);
    row->addWidget (view, 1);
    // Row 0 exists because the list was refreshed after the songs were cued.
    scene->songList.selectRow (0);

    // Started after the progress view was built on the same controller, so the view is already
    // there when the export's state begins to change.
    scene->exports.begin (mix, QStringLiteral ("Preview mix"), scene->exportFolder.path(), QStringLiteral ("wav"), 16, 0);
    // The panel is refreshed on each poll before its rows are counted. A finished export passes as
    // well as a rendering one, because a short mix may be done between two polls; in other states
    // the polling goes on.
    context.ready ([frame, view] {
        frame->panel().refresh();
        const auto state = scene->exports.state();
        return view->isVisible() && frame->panel().rowCount() == 2
               && (state == bridge::MixExportState::rendering || state == bridge::MixExportState::finished);
    });
    return true;
}
} // namespace preview
