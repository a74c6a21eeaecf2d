// The "toolbar" scene: the mix editor's top bar over a new project of two fixture songs, with
// something to undo, grid lock off, following paused, the gain at -3.5 dB and auto-gain at
// -14 LUFS with the limiter on; the master output menu open below its anchor; beside it the
// lanes button, and under the bar the playback strip. The export button prints a line where
// the export dialog would open.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/MixPlayerModel.h"
#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/TransactionScope.h"
#include "ui/editor/LanesMenu.h"
#include "ui/editor/MasterOutputMenu.h"
#include "ui/editor/MixEditorToolbar.h"
#include "ui/editor/MixPlaybackStrip.h"
#include "ui/kit/PopupMenuHost.h"
#include "ui/preview/PreviewScenes.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>
#include <optional>

namespace preview
{
namespace
{
    // What the bar shows, alive as long as the program (as the editor screen keeps its own).
    struct ToolbarScene
    {
        ToolbarScene (bridge::Handle<ProjectHandle> project, bridge::Handle<MixHandle> mix)
            : project (project), editor (mix), registry (editor, clipboard, project)
        {
        }

        bridge::Handle<ProjectHandle> project;
        editing::MixClipboard clipboard;
        editing::MixEditorState editor;
        editing::EditorActionRegistry registry;
        kit::PopupMenuHost menus;
        std::shared_ptr<bridge::MixPlayerModel> player;
        std::optional<int> outputToken;
    };

    void clickAt (QWidget& widget)
    {
        const QPointF at (widget.width() / 2.0, widget.height() / 2.0);
        for (const auto type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease })
        {
            QMouseEvent event (type, at, widget.mapToGlobal (at), Qt::LeftButton,
                               type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent (&widget, &event);
        }
    }
} // namespace

bool buildToolbarScene (SceneContext& context)
{
    const auto songs = fixtureSongs();
    if (songs.size() < 2)
        return false;
    const auto project = newPreviewProject ("Preview toolbar", 4);
    const auto mix = project.isNull() ? bridge::Handle<MixHandle> {} : bridge::Handle<MixHandle> (MIXWELL_ENGINE (mixProject_loadedMix) (project));
    if (mix.isNull())
        return false;
    editing::beginEditTransaction (mix, QStringLiteral ("Added new song"));
    MIXWELL_ENGINE (mix_cueSong) (mix, songs[0], TimeSpan { 0.0, 32.0 }, 0);
    MIXWELL_ENGINE (mix_cueSong) (mix, songs[1], TimeSpan { 24.0, 32.0 }, 1);
    editing::beginEditTransaction (mix, QString());
    MIXWELL_ENGINE (mix_changeGaindB) (mix, -3.5f);
    MIXWELL_ENGINE (mix_setAutoGainEnabled) (mix, true);
    MIXWELL_ENGINE (mix_setTargetLufs) (mix, -14.0f);
    MIXWELL_ENGINE (mix_setLimiterEnabled) (mix, true);

    static auto* scene = new ToolbarScene (project, mix);
    scene->player = bridge::MixPlayerModel::instance (*bridge::AudioEngineBridge::instance());
    scene->editor.refreshSongs();
    scene->editor.freePositioning.set (true);
    scene->editor.followMode.set (editing::FollowMode::paused);
    scene->editor.canvasPlayhead.set (40.0);

    auto* widget = sceneWidget (context.host, "ui_preview toolbar");
    // The screen's dark backdrop, on the scene alone: the pieces draw their own.
    widget->setObjectName (QStringLiteral ("toolbarScene"));
    widget->setStyleSheet (QStringLiteral ("#toolbarScene { background: #131517; }"));
    auto* column = new QVBoxLayout (widget);
    column->setContentsMargins (16, 0, 16, 0);
    auto* bar = new QHBoxLayout;
    auto* lanes = new editor::LanesMenu (mix, scene->menus, [] {});
    bar->addWidget (lanes);
    auto* toolbar = new editor::MixEditorToolbar ({ scene->editor, project, &scene->registry, scene->player.get(), scene->menus,
                                                    [] (bridge::Handle<MixHandle>) {
                                                        std::printf ("ui_preview: the export dialog opens here\n");
                                                        std::fflush (stdout);
                                                    } });
    toolbar->setFixedHeight (48);
    bar->addWidget (toolbar, 1);
    column->addLayout (bar);
    auto* strip = new editor::MixPlaybackStrip (scene->editor, &scene->registry, scene->player.get());
    strip->setFixedSize (420, 40);
    column->addWidget (strip, 0, Qt::AlignLeft);
    column->addStretch (1);

    context.ready ([toolbar] {
        if (! toolbar->isVisible())
            return false;
        if (! scene->outputToken)
        {
            clickAt (toolbar->masterOutputMenu());
            scene->outputToken = scene->menus.lastOpened();
        }
        return scene->menus.isOpen (*scene->outputToken);
    });
    return true;
}
} // namespace preview
