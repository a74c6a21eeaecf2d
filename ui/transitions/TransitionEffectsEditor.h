#pragma once

#include "ui/bridge/Handle.h"
#include "ui/bridge/TransitionChangeBuilder.h"
#include "ui/kit/Notifier.h"
#include "ui/transitions/EffectCard.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QGraphicsOpacityEffect;
class QHBoxLayout;
class QScrollArea;

namespace bridge
{
class PreferenceFlag;
}

namespace editing
{
class EditorActionRegistry;
}

namespace kit
{
class MenuHost;
}

namespace transitions
{
class AddEffectButton;
class EditStemsButton;
class TransitionBlockPanel;
class TransitionMixerStrip;

/** The bottom panel of the mix editor while a transition is focused: every effect of the
    transition as a control surface, left to right a 16 px gap, the effect block column (320 px,
    8 px above and below), then a scrolling row (8 px padding) of the stem slot (the stems card,
    faded to 0.4 while no clip under it plays stems, or "EDIT\nSTEMS" while stems are usable),
    the mixer strip, a card per filled slot in slot order, and "ADD FX" while a slot is empty.

    It keeps no state of the engine's: it reads the transition again at the next frame after
    each change the engine reports, updating its controls in place while the same effects sit
    in the same places (a knob under the pointer keeps its drag), and making the row afresh when
    they do not. Collapsed (read when made, not followed), it shows nothing. GUI thread; the
    editor, the menu host and the preference outlive it. */
class TransitionEffectsEditor : public QWidget
{
public:
    static constexpr int leadingGap = 16;
    static constexpr int blockColumnWidth = 320;
    static constexpr int blockColumnMargin = 8;
    static constexpr int rowPadding = 8;
    static constexpr int itemGap = 8;
    static constexpr int cardHeight = 208;
    static constexpr int stemsCardWidth = 128;
    static constexpr int slotCardWidth = 148;
    static constexpr double unusableStemsOpacity = 0.4;

    struct Services
    {
        kit::MenuHost* menus = nullptr;
        /** `mixEditorBottomPanelCollapsed`; null: never collapsed. */
        bridge::PreferenceFlag* bottomPanelCollapsed = nullptr;
        EffectCard::OpenItemMenu openItemMenu;
        /** The block column's: the editor's commands and the preset library (see its panel). */
        const editing::EditorActionRegistry* actions = nullptr;
        bridge::Handle<ClipTransitionPresetLibraryHandle> presets;
    };

    TransitionEffectsEditor (bridge::Handle<MixClipTransitionHandle> transition, bridge::Handle<MixHandle> mix,
                             editing::MixEditorState& editor, std::int64_t laneIndex, Services services, QWidget* parent = nullptr);
    ~TransitionEffectsEditor() override;

    /** Reads the transition again (what a reported change does at the next frame); once the mix
        no longer holds it, lets go of it for good and shows an empty row. */
    void refresh();

    bridge::Handle<MixClipTransitionHandle> transition() const noexcept { return shown; }
    std::int64_t laneIndex() const noexcept { return lane; }
    bool isCollapsed() const noexcept { return collapsed; }

    /** Null while collapsed. */
    TransitionBlockPanel* blockColumn() const noexcept { return block; }
    /** The scrolling row's content. */
    QWidget* row() const noexcept { return rowContent; }
    EditStemsButton* editStemsButton() const noexcept { return stemsButton; }
    EffectCard* stemsCard() const noexcept { return stems; }
    /** The stems card's opacity (1 when it has none). */
    double stemsCardOpacity() const;
    TransitionMixerStrip* mixerStrip() const noexcept { return mixer; }
    const std::vector<EffectCard*>& slotCards() const noexcept { return cards; }
    AddEffectButton* addEffectButton() const noexcept { return addButton; }
    /** How many times the row was made afresh. */
    int rowBuilds() const noexcept { return builds; }

private:
    struct Layout
    {
        std::optional<bridge::Handle<TransitionEffectHandle>> stemEffect;
        bool stemsUsable = false;
        std::array<bridge::Handle<TransitionEffectHandle>, 3> slotEffects;
        friend bool operator== (const Layout&, const Layout&) = default;
    };

    bool mixHoldsTransition() const;
    Layout readLayout() const;
    void buildRow (const Layout& layout);
    void clearRow();

    bridge::Handle<MixClipTransitionHandle> shown;
    bridge::Handle<MixHandle> mix;
    editing::MixEditorState& editor;
    std::int64_t lane;
    Services services;
    bool collapsed = false;

    TransitionBlockPanel* block = nullptr;
    QScrollArea* scroller = nullptr;
    QWidget* rowContent = nullptr;
    EditStemsButton* stemsButton = nullptr;
    EffectCard* stems = nullptr;
    QGraphicsOpacityEffect* stemsFade = nullptr;
    TransitionMixerStrip* mixer = nullptr;
    std::vector<EffectCard*> cards;
    AddEffectButton* addButton = nullptr;
    std::optional<Layout> built;
    int builds = 0;
    kit::Listening selectionListening;
    std::unique_ptr<bridge::TransitionChangeBuilder> changes;
};
} // namespace transitions
