// The "canvas" scene: the lanes view (the lane header column and the mix editor canvas) over a
// new project whose four lanes hold the fixture songs, with the deck pair on (lanes 0 and 1),
// lane 2 soloed and lane 3 muted, a range selected on lane 0, the playhead placed, a library
// song's drop ghost on lane 2 and the timeline marker shown. The clips stand on their lanes: the
// first song twice on lane 0 (a group, with its frame), the second song's clip selected and
// playing at its own speed ("FREE"), the fourth's deactivated. The tempo row holds a jump, one
// target crowded by a ramp into the next (selected), and the jump button at the cursor.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/CanvasLayers.h"
#include "ui/editor/MixEditorCanvas.h"
#include "ui/editor/LanesView.h"
#include "ui/editor/MixEditorCanvasLayers.h"
#include "ui/kit/LayerCanvas.h"
#include "ui/preview/PreviewScenes.h"

#include <QVBoxLayout>

#include <memory>

namespace preview
{
namespace
{
    // What the canvas shows, alive as long as the program (as the editor screen keeps its own).
    struct CanvasScene
    {
        explicit CanvasScene (bridge::Handle<MixHandle> mix) : editor (mix), songList (mix) {}

        editing::MixEditorState editor;
        editing::TimelineViewport viewport { 800.0, 24.0 };
        editing::SongListModel songList;
    };

    bridge::Handle<MixHandle> fixtureMix (const std::vector<SongInfo>& songs)
    {
        const auto mix = newPreviewMix ("Preview canvas", 4);
        if (mix.isNull())
            return {};
        MIXWELL_ENGINE (mix_setDeckPairEnabled) (mix, true);
        MIXWELL_ENGINE (mix_setLaneCollapsedState) (mix, 3, true);
        MIXWELL_ENGINE (mix_setLaneSoloState) (mix, 2, true, false);
        MIXWELL_ENGINE (mix_setLaneMuteState) (mix, 3, true);
        for (std::size_t i = 0; i < songs.size(); ++i)
        {
            const double start = 12.0 * static_cast<double> (i);
            const auto clip = MIXWELL_ENGINE (mix_cueSong) (mix, songs[i], TimeSpan { start, 16.0 }, static_cast<std::int64_t> (i % 3));
            if (i == 1 && clip)
                MIXWELL_ENGINE (mixClip_setPlayAtOriginalSpeed) (clip, true);
            if (i == 3 && clip)
                MIXWELL_ENGINE (mixClip_changeDeactivated) (clip, true);
        }
        // The first song again right after its clip: the two make a group.
        MIXWELL_ENGINE (mix_cueSong) (mix, songs.front(), TimeSpan { 16.0, 12.0 }, 0);
        const auto timeline = MIXWELL_ENGINE (mix_timeline) (mix);
        MIXWELL_ENGINE (mixTimeline_addNewTempoTarget) (timeline, 12.0, 124.0, false);
        MIXWELL_ENGINE (mixTimeline_addNewTempoTarget) (timeline, 24.0, 126.0, false);
        MIXWELL_ENGINE (mixTimeline_addNewTempoTarget) (timeline, 26.0, 122.0, true);
        return mix;
    }
} // namespace

bool buildCanvasScene (SceneContext& context)
{
    const auto songs = fixtureSongs();
    if (songs.empty())
        return false;
    const auto mix = fixtureMix (songs);
    if (mix.isNull())
        return false;

    static auto* scene = new CanvasScene (mix);
    scene->editor.refreshSongs();
    for (const auto clip : bridge::clipsOf (mix))
        if (clip && bridge::laneIndexOf (clip) == 1)
        {
            scene->editor.setSelection ({ editing::EditItem::ofClip (clip) });
            break;
        }
    scene->editor.setRangeSelection ({ 0, { 4.0, 20.0 } });
    scene->editor.canvasPlayhead.set (10.0);

    const auto layers = editor::mixEditorCanvasLayers();

    auto* widget = sceneWidget (context.host, "ui_preview canvas");
    auto* column = new QVBoxLayout (widget);
    column->setContentsMargins (0, 0, 0, 0);
    auto* lanes = new editor::LanesView (scene->editor, scene->viewport, scene->songList, {}, layers);
    column->addWidget (lanes);
    auto* canvas = &lanes->canvas();
    const auto timeline = MIXWELL_ENGINE (mix_timeline) (mix);
    scene->editor.addToSelection (editing::EditItem::ofTempoTarget (MIXWELL_ENGINE (mixTimeline_tempoTarget) (timeline, 2)));
    // A library song held over lane 2, as a drag would leave it: its ghost shows.
    canvas->state().dropPreview = editor::SongDropPreview { { 40.0, 56.0 }, 2 };
    scene->viewport.beginGestureAt (30.0);
    canvas->state().markerShown.set (true);
    canvas->startLive ({});

    context.ready ([canvas] {
        const auto& shown = canvas->layerCanvas();
        const auto* bands = shown.elementFor (editor::canvasLayerKey (editor::CanvasLayer::laneBands));
        const auto* grid = shown.elementFor (editor::canvasLayerKey (editor::CanvasLayer::grid));
        const auto* ghost = shown.elementFor (editor::canvasLayerKey (editor::CanvasLayer::songDropGhost));
        const auto* clips = shown.elementFor (editor::canvasLayerKey (editor::CanvasLayer::clipViews));
        const auto* frames = shown.elementFor (editor::canvasLayerKey (editor::CanvasLayer::songGroupFrames));
        const auto* tempo = shown.elementFor (editor::canvasLayerKey (editor::CanvasLayer::tempoTargets));
        return bands != nullptr && bands->children.size() == 4 && grid != nullptr && ! grid->children.empty() && ghost != nullptr
               && ! ghost->children.empty() && clips != nullptr && ! clips->children.empty() && frames != nullptr && ! frames->children.empty()
               && tempo != nullptr && shown.elementFor ("TempoJumpButton") != nullptr;
    });
    return true;
}
} // namespace preview
