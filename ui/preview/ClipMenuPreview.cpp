// The "clip-menu" scene: the mix editor canvas over a new project of three clips, the time cursor
// inside the clip on lane 1, and a secondary click on that clip's header, as the mouse would
// make it: the clip is selected and its context menu opens at the pointer, with "Split" and
// "Set downbeat origin" enabled.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/Bound.h"
#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/MixEditorCanvas.h"
#include "ui/editor/MixEditorCanvasLayers.h"
#include "ui/kit/LayerCanvas.h"
#include "ui/kit/PopupMenu.h"
#include "ui/kit/PopupMenuHost.h"
#include "ui/preview/PreviewScenes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace preview
{
namespace
{
    // What the canvas and its menu work on, alive as long as the program.
    struct ClipMenuScene
    {
        ClipMenuScene (bridge::Handle<ProjectHandle> project, bridge::Handle<MixHandle> mix)
            : editor (mix), songList (mix), registry (editor, clipboard, project, &songList)
        {
        }

        editing::MixEditorState editor;
        editing::TimelineViewport viewport { 800.0, 16.0 };
        editing::SongListModel songList;
        editing::MixClipboard clipboard;
        editing::EditorActionRegistry registry;
        kit::PopupMenuHost menus;
    };

    kit::PopupMenu* shownMenu()
    {
        for (auto* widget : QApplication::topLevelWidgets())
            if (auto* menu = dynamic_cast<kit::PopupMenu*> (widget); menu != nullptr && menu->isVisible())
                return menu;
        return nullptr;
    }

    void secondaryClick (QWidget& surface, QPointF at)
    {
        for (const auto type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease })
        {
            QMouseEvent event (type, at, surface.mapToGlobal (at), Qt::RightButton,
                               type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent (&surface, &event);
        }
    }
} // namespace

bool buildClipMenuScene (SceneContext& context)
{
    const auto songs = fixtureSongs();
    if (songs.size() < 3)
        return false;
    const auto project = newPreviewProject ("Preview clip menu", 3);
    const auto mix = project.isNull() ? bridge::Handle<MixHandle> {} : bridge::Handle<MixHandle> (MIXWELL_ENGINE (mixProject_loadedMix) (project));
    if (mix.isNull())
        return false;
    for (int i = 0; i < 3; ++i)
        if (MIXWELL_ENGINE (mix_cueSong) (mix, songs[static_cast<std::size_t> (i)], TimeSpan { 8.0 + 12.0 * i, 24.0 }, i).isNull())
            return false;

    static auto* scene = new ClipMenuScene (project, mix);
    scene->editor.refreshSongs();
    // The cursor inside the clip of lane 1 (beats 20 to 44), where it can be split.
    scene->editor.setRangeSelection (1, 30.0);

    auto* widget = sceneWidget (context.host, "ui_preview clip-menu");
    auto* column = new QVBoxLayout (widget);
    column->setContentsMargins (0, 0, 0, 0);
    auto* canvas = new editor::MixEditorCanvas (scene->editor, scene->viewport, scene->songList, editor::mixEditorCanvasLayers());
    column->addWidget (canvas);
    canvas->state().actions = &scene->registry;
    canvas->state().menus = &scene->menus;
    canvas->startLive ({});

    // Once the canvas is laid out: the secondary click on the header of lane 1's clip.
    QTimer::singleShot (500, canvas, [canvas] {
        const auto& rows = canvas->lastFrame().layout.laneRows;
        if (rows.size() < 2)
            return;
        auto& surface = canvas->layerCanvas();
        const double x = 26.0 * scene->viewport.zoom() - surface.scrollX().get();
        secondaryClick (surface, QPointF (x, rows[1].top + 14.0));
    });
    context.ready ([] {
        const auto* menu = shownMenu();
        return menu != nullptr && menu->model().find (QStringLiteral ("Split")) != nullptr
               && menu->model().find (QStringLiteral ("Split"))->enabled;
    });
    return true;
}
} // namespace preview
