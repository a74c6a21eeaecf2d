/*
 * Turns a click into one undoable step: it opens the transaction on the mix, adds a stems effect
 * to the transition, then passes the new handle to focusAddedEffect, which moves the selection and
 * the edited automation to it.
 */
#include "ui/transitions/EditStemsButton.h"

#include "ui/bridge/OwnedEngineHandle.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/TransactionScope.h"

namespace transitions
{
void focusAddedEffect (editing::MixEditorState& editor, bridge::Handle<MixClipTransitionHandle> transition,
                       bridge::Handle<TransitionEffectHandle> effect)
{
    editor.setSelection ({ editing::EditItem::ofTransitionEffect (effect) }, editing::MixEditorState::Primary::keep);
    // Index 0 is asked for only when the count is above zero; an effect without automations leaves
    // the transition's edited automation as it was.
    if (MIXWELL_ENGINE (transitionEffect_numAutomations) (effect) > 0)
        MIXWELL_ENGINE (mixClipTransition_setEditedAutomation) (transition, MIXWELL_ENGINE (transitionEffect_automation) (effect, 0));
}

EditStemsButton::EditStemsButton (bridge::Handle<MixClipTransitionHandle> transition, bridge::Handle<MixHandle> mix,
                                  editing::MixEditorState& editor, QWidget* parent)
    : PanelActionButton (
          QStringLiteral ("EDIT\nSTEMS"), QStringLiteral ("assets/icons/stems.svg"), ActsOn::click,
          [transition, mix, &editor] (QPoint) {
              editing::beginEditTransaction (mix, QString::fromUtf8 (undoName));
              const auto added = bridge::addStemEffectToTransition (
                  transition, bridge::transitionEffectFromUniqueId (QStringLiteral ("stems"), transition));
              // An empty handle means there is nothing to select, so the selection and the edited
              // automation stay put.
              if (added)
                  focusAddedEffect (editor, transition, added);
          },
          parent)
{
    setFixedWidth (buttonWidth);
}
} // namespace transitions
