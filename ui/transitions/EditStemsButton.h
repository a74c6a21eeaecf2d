#pragma once

#include "ui/bridge/Handle.h"
#include "ui/transitions/PanelActionButton.h"

namespace editing
{
class MixEditorState;
}

namespace transitions
{
/** "EDIT\nSTEMS": a click adds a stems effect to the transition in the step "Added stem
    effect", selects it alone (the transition stays focused) and makes its first automation the
    edited one. GUI thread; the editor outlives it. */
class EditStemsButton : public PanelActionButton
{
public:
    static constexpr int buttonWidth = 128;
    static constexpr const char* undoName = "Added stem effect";

    EditStemsButton (bridge::Handle<MixClipTransitionHandle> transition, bridge::Handle<MixHandle> mix, editing::MixEditorState& editor,
                     QWidget* parent = nullptr);
};

/** Selects a new effect of the transition alone, keeping the focused item, and makes its first
    automation the edited one: what each add of the effects panel ends with. */
void focusAddedEffect (editing::MixEditorState& editor, bridge::Handle<MixClipTransitionHandle> transition,
                       bridge::Handle<TransitionEffectHandle> effect);
} // namespace transitions
