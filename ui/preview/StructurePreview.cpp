// The "structure" scene: the lanes view of a new project with the structure row on, three
// intervals in it ("Intro", "Build", "Drop", the last one selected) and the pointer's hover
// button in a gap, over the inspector of the selected interval beside the one of a tempo target.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/CanvasLayers.h"
#include "ui/editor/LanesView.h"
#include "ui/editor/MixEditorCanvas.h"
#include "ui/editor/MixEditorCanvasLayers.h"
#include "ui/kit/LayerCanvas.h"
#include "ui/kit/PopupMenuHost.h"
#include "ui/preview/PreviewScenes.h"
#include "ui/transitions/IntervalBoxLayer.h"
#include "ui/transitions/IntervalInspector.h"
#include "ui/transitions/TempoTargetInspector.h"
#include "ui/transitions/TransitionLayer.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace preview
{
namespace
{
    // Gives the editor, viewport, song list and menus a life beyond the builder's call, as the
    // views made there keep working with them.
    struct StructureScene
    {
        explicit StructureScene (bridge::Handle<MixHandle> mix) : editor (mix), songList (mix) {}

        editing::MixEditorState editor;
        editing::TimelineViewport viewport { 800.0, 12.0 };
        editing::SongListModel songList;
        kit::PopupMenuHost menus;
    };

    // Needs at least one song, which the caller checks: the modulo below would otherwise divide by
    // zero. A null handle is returned when no mix could be made.
    bridge::Handle<MixHandle> fixtureMix (const std::vector<SongInfo>& songs)
    {
        const auto mix = newPreviewMix ("Preview structure", 4);
        if (mix.isNull())
            return {};
        MIXWELL_ENGINE (mix_cueSong) (mix, songs[0], TimeSpan { 0.0, 32.0 }, 0);
        // With a single fixture song, 1 % 1 is 0 and the same song is cued twice; with two or
        // more, the second one is used. The cues overlap from 24 to 32, so they go on different
        // lanes.
        MIXWELL_ENGINE (mix_cueSong) (mix, songs[1 % songs.size()], TimeSpan { 24.0, 32.0 }, 1);
        MIXWELL_ENGINE (mix_setIntervalsEnabled) (mix, true);
        struct Note
        {
            double start, length;
            const char* name;
            std::int16_t intensity;
        };
        // The intervals cover 0 to 16, 16 to 24 and 32 to 56. The gap from 24 to 32 is deliberate
        // in the scene's layout: the hover button is shown there, so moving an interval into it
        // means moving hoveredBeat too.
        for (const Note note : { Note { 0.0, 16.0, "Intro", 1 }, Note { 16.0, 8.0, "Build", 3 }, Note { 32.0, 24.0, "Drop", 4 } })
            MIXWELL_ENGINE (mix_addNewInterval) (mix, TimeSpan { note.start, note.length }, note.name, note.intensity);
        // The only tempo target added here, which the builder later fetches by index 0.
        MIXWELL_ENGINE (mixTimeline_addNewTempoTarget) (MIXWELL_ENGINE (mix_timeline) (mix), 24.0, 126.0, true);
        return mix;
    }
} // namespace

bool buildStructureScene (SceneContext& context)
{
    const auto songs = fixtureSongs();
    if (songs.empty())
        return false;
    const auto mix = fixtureMix (songs);
    if (mix.isNull())
        return false;

    static auto* scene = new StructureScene (mix);
    scene->editor.refreshSongs();
    const auto intervals = bridge::intervalsOf (mix);
    // Guards the access to index 2 below, in case the engine did not take all three intervals.
    if (intervals.size() < 3)
        return false;
    // The third interval, "Drop", is the last added and the latest in time. It is both selected in
    // the editor and given to the inspector, so the two show the same one.
    const auto drop = intervals.at (2);
    scene->editor.setSelection ({ editing::EditItem::ofInterval (drop) });

    // The transition layers must be added before the list is moved into the lanes view; after the
    // move it is no longer used.
    auto layers = editor::mixEditorCanvasLayers();
    transitions::addTransitionLayers (layers);

    auto* widget = sceneWidget (context.host, "ui_preview structure");
    auto* column = new QVBoxLayout (widget);
    column->setContentsMargins (0, 0, 0, 0);
    auto* lanes = new editor::LanesView (scene->editor, scene->viewport, scene->songList, {}, std::move (layers));
    column->addWidget (lanes, 1);

    auto* panels = new QHBoxLayout();
    column->addLayout (panels);
    auto* inspector = new transitions::IntervalInspector (mix, drop, scene->editor);
    inspector->setFixedSize (560, 200);
    panels->addWidget (inspector);
    const bridge::Handle<TempoTargetHandle> target (MIXWELL_ENGINE (mixTimeline_tempoTarget) (MIXWELL_ENGINE (mix_timeline) (mix), 0));
    // Without a tempo target the scene is still built, with the interval inspector alone.
    if (target)
    {
        auto* tempo = new transitions::TempoTargetInspector (mix, target, scene->editor);
        tempo->setFixedSize (360, 200);
        panels->addWidget (tempo);
    }
    // Keeps the fixed-size inspectors at the left and leaves the remaining width empty.
    panels->addStretch (1);

    auto* canvas = &lanes->canvas();
    // The menus and the hovered beat are set before the canvas goes live, so they are in its state
    // from the start. Beat 25 lies just past the end of "Build" at 24 and well before "Drop" at
    // 32.
    canvas->state().menus = &scene->menus;
    // The pointer rests in the gap after "Build".
    canvas->state().hoveredBeat = 25.0;
    canvas->startLive ({});

    // Looks at the elements the canvas has produced, not at the mix. The box layer must exist
    // before its children are counted, and the add button must be present too, which shows that
    // the hover in the gap has taken effect.
    context.ready ([canvas] {
        const auto& shown = canvas->layerCanvas();
        const auto* boxes = shown.elementFor (editor::canvasLayerKey (editor::CanvasLayer::intervalBoxes));
        return boxes != nullptr && boxes->children.size() > 3 && shown.elementFor (transitions::addIntervalButtonKey) != nullptr;
    });
    return true;
}
} // namespace preview
