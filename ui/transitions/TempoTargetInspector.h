#pragma once

#include "ui/bridge/Handle.h"
#include "ui/editor/TempoRampSwitch.h"

#include <QPointer>
#include <QWidget>

namespace bridge
{
class PreferenceFlag;
}

namespace editing
{
class MixEditorState;
}

namespace kit
{
class SmallIconButton;
}

namespace transitions
{
/** The bottom panel of a focused tempo target: a 48 px title row ("Tempo Change", Roboto Flex 18,
    350, width 90; 16 px in at the sides, 8 above and below) with the remove button at its right
    end, and below it, unless the bottom panel was collapsed when it was made, the target's ramp
    switch with 16 px around it. The removal is the step "Removed tempo target"; afterwards the
    panel reaches the target no more. GUI thread; what it is given outlives it. */
class TempoTargetInspector : public QWidget
{
public:
    static constexpr const char* title = "Tempo Change";
    static constexpr const char* removedTempoTargetUndoName = "Removed tempo target";

    TempoTargetInspector (bridge::Handle<MixHandle> mix, bridge::Handle<TempoTargetHandle> target, editing::MixEditorState& editor,
                          const bridge::PreferenceFlag* bottomPanelCollapsed = nullptr, QWidget* parent = nullptr);

    bridge::Handle<TempoTargetHandle> target() const noexcept { return shown; }
    void removeTarget();

    kit::SmallIconButton& removeButton() const noexcept { return *remove; }
    /** The target's editor; null when the panel was made collapsed. */
    editor::TempoRampSwitch* rampSwitch() const noexcept { return ramp.data(); }

private:
    bridge::Handle<MixHandle> mix;
    bridge::Handle<TempoTargetHandle> shown;
    editing::MixEditorState& editorState;
    kit::SmallIconButton* remove;
    QPointer<editor::TempoRampSwitch> ramp;
};
} // namespace transitions
