/*
 * Picks the panel from the kind of the focused item; nothing focused, or a kind without a panel,
 * gives `none`.
 */
#include "ui/transitions/BottomPanelContent.h"

#include "ui/editing/MixEditorState.h"

namespace transitions
{
BottomPanelContent bottomPanelFor (const editing::MixEditorState& editor)
{
    const auto& focused = editor.primaryItem();
    if (! focused)
        return BottomPanelContent::none;
    switch (focused->kind())
    {
        case editing::EditItem::Kind::clipTransition:
            // Only here does the selection count: sizes 0 and 1 show the effects, 2 or more give
            // no panel.
            return editor.selection().size() <= 1 ? BottomPanelContent::transitionEffects : BottomPanelContent::none;
        case editing::EditItem::Kind::interval:
            return BottomPanelContent::intervalInspector;
        case editing::EditItem::Kind::tempoTarget:
            return BottomPanelContent::tempoTargetInspector;
        default:
            return BottomPanelContent::none;
    }
}
} // namespace transitions
