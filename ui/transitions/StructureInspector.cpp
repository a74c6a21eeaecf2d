/*
 * Picks the inspector class by the kind of the focused item. The result has no parent, so the
 * caller owns it until it is placed.
 */
#include "ui/transitions/StructureInspector.h"

#include "ui/transitions/IntervalInspector.h"
#include "ui/transitions/TempoTargetInspector.h"

namespace transitions
{
std::unique_ptr<QWidget> structureInspectorFor (bridge::Handle<MixHandle> mix, const editing::EditItem& focused, editing::MixEditorState& editor,
                                                bridge::PreferenceFlag* bottomPanelCollapsed)
{
    switch (focused.kind())
    {
        // The kind is settled before interval() or tempoTarget() is called, so neither is asked of
        // an item of another kind.
        case editing::EditItem::Kind::interval:
            return std::make_unique<IntervalInspector> (mix, focused.interval(), editor, bottomPanelCollapsed);
        case editing::EditItem::Kind::tempoTarget:
            return std::make_unique<TempoTargetInspector> (mix, focused.tempoTarget(), editor, bottomPanelCollapsed);
        default:
            return nullptr;
    }
}
} // namespace transitions
