#pragma once

#include "ui/bridge/EngineSubscription.h"
#include "ui/bridge/Handle.h"
#include "ui/kit/Notifier.h"
#include "ui/transitions/IntensitySelector.h"
#include "ui/transitions/IntervalSpanInfo.h"

#include <QPointer>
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

namespace kit
{
class InlineEditableLabel;
class SmallIconButton;
} // namespace kit

namespace transitions
{
/** The bottom panel of a focused structure interval. A 48 px header holds its name (Roboto Flex
    18, 350, width 90; at most 300 px), which a click edits in place, and at its other end the
    remove button; below it, unless the bottom panel is collapsed, two columns 160 px wide and
    16 px apart: its length (`IntervalSpanInfo`) and its intensity (`IntensitySelector`).

    A new name is stored in an undo step of its own; the removal is the step "Removed interval".
    The panel follows the interval's changes. Once the mix no longer holds the interval (the
    selection changes after an undo, say, or the panel removed it) the panel lets go of it:
    nothing it does afterwards reaches the interval's handle. GUI thread; what it is given
    outlives it. */
class IntervalInspector : public QWidget
{
public:
    static constexpr int nameWidth = 300;
    static constexpr int columnWidth = 160;
    static constexpr int columnGap = 16;
    static constexpr const char* removedIntervalUndoName = "Removed interval";

    IntervalInspector (bridge::Handle<MixHandle> mix, bridge::Handle<StructureIntervalHandle> interval, editing::MixEditorState& editor,
                       bridge::PreferenceFlag* bottomPanelCollapsed = nullptr, QWidget* parent = nullptr);
    ~IntervalInspector() override;

    bridge::Handle<StructureIntervalHandle> interval() const noexcept { return shown; }

    /** Reads the interval again. */
    void refresh();
    void rename (const QString& name);
    void removeInterval();

    kit::InlineEditableLabel& nameLabel() const noexcept { return *name; }
    kit::SmallIconButton& removeButton() const noexcept { return *remove; }
    /** The body's views; null while the panel is collapsed. */
    IntervalSpanInfo* spanInfo() const noexcept { return span.data(); }
    IntensitySelector* intensity() const noexcept { return levels.data(); }

private:
    void rebuildBody();
    void selectionChanged();
    void letGo();

    bridge::Handle<MixHandle> mix;
    bridge::Handle<StructureIntervalHandle> shown;
    editing::MixEditorState& editor;
    bridge::PreferenceFlag* collapsed;
    kit::InlineEditableLabel* name;
    kit::SmallIconButton* remove;
    QWidget* body;
    QPointer<IntervalSpanInfo> span;
    QPointer<IntensitySelector> levels;
    kit::Listening selectionListening;
    kit::Listening collapsedListening;
    std::shared_ptr<int> guard = std::make_shared<int> (0);
    bridge::EngineSubscription subscription { guard };
};
} // namespace transitions
