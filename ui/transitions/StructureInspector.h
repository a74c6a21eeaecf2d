#pragma once

#include "ui/bridge/Handle.h"
#include "ui/editing/EditItem.h"

#include <QWidget>

#include <memory>

namespace bridge
{
class PreferenceFlag;
}

namespace editing
{
class MixEditorState;
}

namespace transitions
{
/** The bottom panel's inspector for the editor's focused item when it is a structure interval
    (`IntervalInspector`) or a tempo target (`TempoTargetInspector`); null for any other item,
    whose panel is someone else's. The owner places it and makes it again when the focused item
    changes. GUI thread; what it is given outlives the panel. */
std::unique_ptr<QWidget> structureInspectorFor (bridge::Handle<MixHandle> mix, const editing::EditItem& focused, editing::MixEditorState& editor,
                                                bridge::PreferenceFlag* bottomPanelCollapsed);
} // namespace transitions
