// The "transitions" scene: the decks playlist header over the lanes view of a new project with
// the deck pair on. Two fixture songs overlap on lanes 0 and 1, and "X Fade" is applied to their
// combo, whose preset picker stands open beside the lanes; a transition on lane 2 shows its
// curve with three points, and the time cursor on lane 3 shows the button that adds one.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "toolkit/PreferenceStore.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/ClipTransitionPresetLibraryService.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editing/TransactionScope.h"
#include "ui/editor/CanvasLayers.h"
#include "ui/editor/DecksPlaylistHeader.h"
#include "ui/editor/LanesView.h"
#include "ui/editor/MixEditorCanvas.h"
#include "ui/editor/MixEditorCanvasLayers.h"
#include "ui/kit/LayerCanvas.h"
#include "ui/kit/PopupMenuHost.h"
#include "ui/preview/PreviewScenes.h"
#include "ui/transitions/TransitionCombo.h"
#include "ui/transitions/TransitionComboLayer.h"
#include "ui/transitions/TransitionLayer.h"
#include "ui/transitions/TransitionPresetsPanel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace preview
{
namespace
{
    // Holds what the scene's widgets refer to. The preferences are built on the store, so they are
    // declared after it and would be destroyed before it.
    struct TransitionsScene
    {
        explicit TransitionsScene (bridge::Handle<MixHandle> mix) : editor (mix), songList (mix) {}

        editing::MixEditorState editor;
        editing::TimelineViewport viewport { 800.0, 12.0 };
        editing::SongListModel songList;
        kit::PopupMenuHost menus;
        std::shared_ptr<toolkit::PreferenceStore> store;
        std::unique_ptr<bridge::UiPreferences> preferences;
    };

    // Takes the first preset whose name matches exactly, case included. Without a match the handle
    // is null, which callers test before using it.
    bridge::Handle<ClipTransitionPresetHandle> presetNamed (const QString& name)
    {
        for (const auto preset : bridge::presets (bridge::presetLibraryHandle()))
            if (bridge::presetName (preset) == name)
                return preset;
        return {};
    }

    // Needs at least one song: the indices are taken modulo the song count, which must not be
    // zero. With one song all three clips play it; with two, lane 2 repeats the first.
    bridge::Handle<MixHandle> fixtureMix (const std::vector<SongInfo>& songs)
    {
        const auto mix = newPreviewMix ("Preview transitions", 4);
        if (mix.isNull())
            return {};
        MIXWELL_ENGINE (mix_setDeckPairEnabled) (mix, true);
        MIXWELL_ENGINE (mix_cueSong) (mix, songs[0], TimeSpan { 0.0, 32.0 }, 0);
        // Starts at 20 while the first song is still running, so lanes 0 and 1 overlap from 20 to
        // 32, which gives the deck pair a combo to find.
        MIXWELL_ENGINE (mix_cueSong) (mix, songs[1 % songs.size()], TimeSpan { 20.0, 32.0 }, 1);
        MIXWELL_ENGINE (mix_cueSong) (mix, songs[2 % songs.size()], TimeSpan { 4.0, 40.0 }, 2);

        // A transition on lane 2 with a curve of three points.
        editing::beginEditTransaction (mix, "Added automation for level");
        // The transition gets its range and lane before it is added, so the mix receives a block
        // that is already in place.
        const auto transition = MIXWELL_ENGINE (mixClipTransition_construct) (mix);
        MIXWELL_ENGINE (mixClipTransition_setRangeOnMix) (transition, ::TimeRange { 12.0, 36.0 });
        MIXWELL_ENGINE (mixClipTransition_setLaneIndex) (transition, 2);
        MIXWELL_ENGINE (mix_addEffectBlock) (mix, transition);
        const auto automation = MIXWELL_ENGINE (mixClipTransition_getEditedAutomation) (transition);
        // Without an automation the transition stays in the mix, only without its points.
        if (automation)
        {
            MIXWELL_ENGINE (effectParameterAutomation_assign) (automation, true);
            // The level dips in the middle, from 0.9 to 0.35 and back up to 0.7, so the curve is
            // easy to tell from a flat line.
            for (const auto& [position, value] : { std::pair { 16.0f, 0.9f }, std::pair { 24.0f, 0.35f }, std::pair { 32.0f, 0.7f } })
                MIXWELL_ENGINE (effectParameterAutomation_addPoint) (automation, MIXWELL_ENGINE (curvePoint_create) (position, value));
        }
        return mix;
    }
} // namespace

bool buildTransitionsScene (SceneContext& context)
{
    const auto songs = fixtureSongs();
    if (songs.empty())
        return false;
    const auto mix = fixtureMix (songs);
    if (mix.isNull())
        return false;

    // Never deleted, because the widgets and the canvas keep using its members after this function
    // returns. The initialiser runs once per process, so the scene belongs to the first mix it was
    // given.
    static auto* scene = new TransitionsScene (mix);
    // The clips were cued straight through the engine, so the editor state is refreshed before its
    // songs are read by lane below.
    scene->editor.refreshSongs();
    scene->store = toolkit::PreferenceStore::load (toolkit::PreferenceStore::defaultFile());
    scene->preferences = std::make_unique<bridge::UiPreferences> (*scene->store);

    // "X Fade" on the deck pair's combo.
    const auto& byLane = scene->editor.songsByLane();
    // Lanes 0 and 1 are both indexed below, so fewer than two lanes skips the step. If the library
    // has no "X Fade" preset, the combos are left as they are.
    if (byLane.size() >= 2)
        for (const auto& combo : transitions::findTransitionCombos (mix, byLane[0], byLane[1]))
            if (const auto xFade = presetNamed ("X Fade"))
                transitions::applyPresetToCombo (scene->editor, combo, xFade);
    // Refreshed again because applying the preset may have changed the clips. The selection is
    // cleared before the time cursor is set on lane 3 at 8.0; in the other order the clear could
    // take the cursor away, and with it the add button that the ready check waits for.
    scene->editor.refreshSongs();
    scene->editor.clearSelection();
    scene->editor.setRangeSelection (3, 8.0);

    // The transition layers have to be added before the list is moved into the lanes view, after
    // which it must not be used again.
    auto layers = editor::mixEditorCanvasLayers();
    transitions::addTransitionLayers (layers);

    auto* widget = sceneWidget (context.host, "ui_preview transitions");
    auto* column = new QVBoxLayout (widget);
    column->setContentsMargins (0, 0, 0, 0);
    auto* header = new editor::DecksPlaylistHeader (mix, bridge::presetLibraryHandle(), *scene->preferences, scene->menus, [] {});
    header->setFixedWidth (520);
    column->addWidget (header);
    auto* row = new QHBoxLayout();
    column->addLayout (row, 1);
    auto* lanes = new editor::LanesView (scene->editor, scene->viewport, scene->songList, {}, std::move (layers));
    row->addWidget (lanes, 1);

    // The combo's picker, open: its intro-and-outro presets.
    transitions::TransitionPresetsPanel::Config config;
    config.library = bridge::presetLibraryHandle();
    // A preset must carry both tags: one tagged only "intro" is left out.
    config.filter = [] (transitions::TransitionPresetsPanel::Preset preset) {
        const auto tags = bridge::presetTags (preset);
        return std::find (tags.begin(), tags.end(), QStringLiteral ("intro")) != tags.end()
               && std::find (tags.begin(), tags.end(), QStringLiteral ("outro")) != tags.end();
    };
    config.canAdd = false;
    // If the preset is missing, the current id keeps its default and the picker still opens.
    if (const auto xFade = presetNamed ("X Fade"))
        config.currentPresetId = bridge::presetId (xFade);
    // The picker is an ordinary widget in the row rather than a popup, so it stays visible without
    // a click to open it.
    auto* picker = new transitions::TransitionPresetsPanel (scene->menus, std::move (config));
    picker->setFixedSize (400, 240);
    row->addWidget (picker, 0, Qt::AlignTop);

    auto* canvas = &lanes->canvas();
    // The canvas borrows the menu host, which lives in the static scene, and has it before it goes
    // live.
    canvas->state().menus = &scene->menus;
    canvas->startLive ({});

    // Ready only when the built canvas has all three: a combo layer with at least one child, the
    // clip transitions layer, and the add button. A combo layer that exists but is empty is not
    // enough, since the pair's combo would be absent from the picture.
    context.ready ([canvas] {
        const auto& shown = canvas->layerCanvas();
        const auto* combos = shown.elementFor (editor::canvasLayerKey (editor::CanvasLayer::transitionCombos));
        const auto* edited = shown.elementFor (editor::canvasLayerKey (editor::CanvasLayer::clipTransitions));
        return combos != nullptr && ! combos->children.empty() && edited != nullptr
               && shown.elementFor (transitions::addTransitionButtonKey) != nullptr;
    });
    return true;
}
} // namespace preview
