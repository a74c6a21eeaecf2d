#pragma once

namespace editing
{
class MixEditorState;
}

namespace transitions
{
/** What the mix editor's bottom panel shows for the editor's focus and selection. */
enum class BottomPanelContent
{
    none,
    /** A focused transition with at most one item selected (an effect or a curve of it). */
    transitionEffects,
    /** A focused structure interval: its inspector. */
    intervalInspector,
    /** A focused tempo target: its inspector. */
    tempoTargetInspector
};

/** The one place that decides which panel shows; the screen makes the panel it names. Each
    panel then names its own object from the focused item. GUI thread. */
BottomPanelContent bottomPanelFor (const editing::MixEditorState& editor);
} // namespace transitions
