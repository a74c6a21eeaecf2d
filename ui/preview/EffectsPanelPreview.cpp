// The "effects-panel" scene: the bottom panel of a focused transition over two songs: its block
// column with a curve, the stems card (faded: no clip under it plays stems), the mixer strip, a
// filter and an echo card, and "ADD FX".

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/ClipTransitionPresetLibraryService.h"
#include "ui/editing/EditItem.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/TransactionScope.h"
#include "ui/kit/PopupMenuHost.h"
#include "ui/preview/PreviewScenes.h"
#include "ui/transitions/TransitionEffectsEditor.h"

#include <QVBoxLayout>

namespace preview
{
namespace
{
    // The editor state and the menu host have to outlive the panel, which is given the one
    // directly and the other by address.
    struct EffectsPanelScene
    {
        explicit EffectsPanelScene (bridge::Handle<MixHandle> mix) : editor (mix) {}

        editing::MixEditorState editor;
        kit::PopupMenuHost menus;
    };
} // namespace

bool buildEffectsPanelScene (SceneContext& context)
{
    const auto songs = fixtureSongs();
    if (songs.empty())
        return false;
    // Asking for 0 lanes adds none, so the mix keeps the lanes it was created with.
    const auto mix = newPreviewMix ("Preview effects panel", 0);
    if (mix.isNull())
        return false;
    MIXWELL_ENGINE (mix_cueSong) (mix, songs[0], TimeSpan { 0.0, 32.0 }, 0);
    // The remainder keeps the index in range: with one song 1 % 1 is 0 and the same song is used
    // twice, with two or more it is the second. The clips run 0 to 32 and 16 to 48 on one lane, so
    // they overlap from 16 to 32.
    MIXWELL_ENGINE (mix_cueSong) (mix, songs[1 % songs.size()], TimeSpan { 16.0, 32.0 }, 0);

    editing::beginEditTransaction (mix, "Preview effects");
    const auto transition = MIXWELL_ENGINE (mixClipTransition_construct) (mix);
    // The same two numbers, 16 and 32, bound the clips' overlap and place the two curve points
    // below; change them together.
    MIXWELL_ENGINE (mixClipTransition_setRangeOnMix) (transition, ::TimeRange { 16.0, 32.0 });
    MIXWELL_ENGINE (mixClipTransition_setLaneIndex) (transition, 0);
    MIXWELL_ENGINE (mix_addEffectBlock) (mix, transition);
    MIXWELL_ENGINE (mixClipTransition_addStemEffect) (transition, MIXWELL_ENGINE (transitionEffect_fromUniqueId) ("stems", transition));
    // The filter goes in slot 0 and the echo in slot 1. The completeness test waits for exactly
    // two slot cards, so adding or removing one here means changing that count.
    MIXWELL_ENGINE (mixClipTransition_addSlotEffect) (transition, 0, MIXWELL_ENGINE (transitionEffect_fromUniqueId) ("filter", transition));
    MIXWELL_ENGINE (mixClipTransition_addSlotEffect) (transition, 1, MIXWELL_ENGINE (transitionEffect_fromUniqueId) ("echo", transition));
    // When there is no automation to edit, the curve is left out and the scene is still built.
    if (const auto automation = MIXWELL_ENGINE (mixClipTransition_getEditedAutomation) (transition))
    {
        MIXWELL_ENGINE (effectParameterAutomation_assign) (automation, true);
        // The curve falls from 1.0 at 16 to 0.2 at 32.
        for (const auto& [position, value] : { std::pair { 16.0f, 1.0f }, std::pair { 32.0f, 0.2f } })
            MIXWELL_ENGINE (effectParameterAutomation_addPoint) (automation, MIXWELL_ENGINE (curvePoint_create) (position, value));
    }

    static auto* scene = new EffectsPanelScene (mix);
    scene->editor.refreshSongs();
    scene->editor.setSelection ({ editing::EditItem::ofClipTransition (transition) });

    auto* widget = sceneWidget (context.host, "ui_preview effects-panel");
    auto* column = new QVBoxLayout (widget);
    column->setContentsMargins (0, 0, 0, 0);
    // The stretch above the panel takes the spare height, which holds the panel at the bottom of
    // the window.
    column->addStretch (1);
    transitions::TransitionEffectsEditor::Services services;
    services.menus = &scene->menus;
    services.presets = bridge::presetLibraryHandle();
    auto* panel = new transitions::TransitionEffectsEditor (transition, mix, scene->editor, 0, services, widget);
    panel->setFixedHeight (224);
    column->addWidget (panel);

    // The panel counts as visible only once the host has shown its window, which happens after
    // this function has returned.
    context.ready ([panel] { return panel->mixerStrip() != nullptr && panel->slotCards().size() == 2 && panel->isVisible(); });
    return true;
}
} // namespace preview
