// The "lanes" scene: the lanes view of a playing mix, its lane header column beside the canvas:
// three lanes holding the fixture songs with the deck pair on (lanes 0 and 1), lane 1 muted and
// lane 2 soloed, the structure row shown, the meters moving while the mix plays, the rulers
// numbered in blocks of 16 beats and the time ruler's hover badge over the canvas.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "host/HeadlessRenderer.h"
#include "toolkit/PreferenceStore.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/LaneHeader.h"
#include "ui/editor/LaneHeaderColumn.h"
#include "ui/editor/LanesView.h"
#include "ui/editor/MixEditorCanvas.h"
#include "ui/editor/MixEditorCanvasLayers.h"
#include "ui/kit/LayerCanvas.h"
#include "ui/kit/PopupMenuHost.h"
#include "ui/preview/PreviewScenes.h"

#include <QVBoxLayout>

#include <memory>

namespace preview
{
namespace
{
    struct LanesScene
    {
        explicit LanesScene (bridge::Handle<MixHandle> mix) : editor (mix), songList (mix) {}

        editing::MixEditorState editor;
        editing::TimelineViewport viewport { 800.0, 24.0 };
        editing::SongListModel songList;
        kit::PopupMenuHost menus;
        std::shared_ptr<toolkit::PreferenceStore> store;
        std::unique_ptr<bridge::UiPreferences> preferences;
        // Without an audio device (Xvfb) it pulls the engine's audio, so the meters move.
        std::unique_ptr<mixwell::host::HeadlessRenderer> render;
    };

    bridge::Handle<ProjectHandle> fixtureProject (const std::vector<SongInfo>& songs)
    {
        const auto project = newPreviewProject ("Preview lanes", 3);
        const auto mix = project.isNull() ? bridge::Handle<MixHandle> {} : bridge::Handle<MixHandle> (MIXWELL_ENGINE (mixProject_loadedMix) (project));
        if (mix.isNull())
            return {};
        MIXWELL_ENGINE (mix_setDeckPairEnabled) (mix, true);
        MIXWELL_ENGINE (mix_setIntervalsEnabled) (mix, true);
        MIXWELL_ENGINE (mix_setLaneMuteState) (mix, 1, true);
        MIXWELL_ENGINE (mix_setLaneSoloState) (mix, 2, true, false);
        for (std::size_t i = 0; i < songs.size(); ++i)
            MIXWELL_ENGINE (mix_cueSong) (mix, songs[i], TimeSpan { 0.0, 48.0 }, static_cast<std::int64_t> (i % 3));
        return project;
    }
} // namespace

bool buildLanesScene (SceneContext& context)
{
    const auto songs = fixtureSongs();
    auto* bridge = bridge::AudioEngineBridge::instance();
    if (songs.empty() || bridge == nullptr)
        return false;
    const auto project = fixtureProject (songs);
    if (project.isNull())
        return false;
    const auto mix = MIXWELL_ENGINE (mixProject_loadMix) (project);

    static auto* scene = new LanesScene (mix);
    scene->store = toolkit::PreferenceStore::load (toolkit::PreferenceStore::defaultFile());
    scene->preferences = std::make_unique<bridge::UiPreferences> (*scene->store);
    scene->preferences->setTimelineBeatsDivision (16);
    scene->editor.refreshSongs();
    scene->editor.canvasPlayhead.set (2.0);

    auto* widget = sceneWidget (context.host, "ui_preview lanes");
    auto* column = new QVBoxLayout (widget);
    column->setContentsMargins (0, 0, 0, 0);
    editor::LanesView::Services services;
    services.player = &bridge->mixPlayerModel();
    services.preferences = scene->preferences.get();
    auto* lanes = new editor::LanesView (scene->editor, scene->viewport, scene->songList, services, editor::mixEditorCanvasLayers());
    column->addWidget (lanes);
    auto* canvas = &lanes->canvas();
    canvas->state().menus = &scene->menus;
    // The pointer resting over the time ruler, away from the playhead: its badge shows.
    canvas->state().rulerHover = QPointF (420.0, 18.0);
    canvas->startLive ({});

    scene->render = mixwell::host::HeadlessRenderer::startIfNoDevice();
    MIXWELL_ENGINE (mixPlayer_loadProject) (project);
    MIXWELL_ENGINE (mixPlayer_setAutoStop) (false);
    MIXWELL_ENGINE (mixPlayer_play)();

    context.ready ([lanes, canvas] {
        const auto& headers = lanes->headerColumn().headers();
        bool metering = false;
        for (const auto* header : headers)
            metering = metering || header->state().meter.leftDb > -40.0;
        const auto* ruler = canvas->layerCanvas().elementFor ("ruler.drag");
        const bool complete = headers.size() == 3 && metering && ruler != nullptr && ! ruler->children.empty()
                              && lanes->headerColumn().divisionButton() != nullptr;
        // The meters keep their last reading. The engine goes with the application, which the
        // host stops first: the thread must not pull from it by then.
        if (complete)
        {
            scene->render.reset();
            MIXWELL_ENGINE (mixPlayer_stop)();
        }
        return complete;
    });
    return true;
}
} // namespace preview
