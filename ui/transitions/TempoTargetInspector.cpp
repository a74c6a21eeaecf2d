/*
 * Builds the title row and, when not collapsed, the ramp switch under it, and takes the tempo
 * target out of the mix on request. An empty `shown` marks the target as removed.
 */
#include "ui/transitions/TempoTargetInspector.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/PreferenceFlag.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/TransactionScope.h"
#include "ui/editor/TempoRampSwitch.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/SmallIconButton.h"
#include "ui/kit/TextPainter.h"
#include "ui/transitions/InspectorHeader.h"

#include <QVBoxLayout>

namespace transitions
{
TempoTargetInspector::TempoTargetInspector (bridge::Handle<MixHandle> mixToEdit, bridge::Handle<TempoTargetHandle> target,
                                            editing::MixEditorState& editor, const bridge::PreferenceFlag* bottomPanelCollapsed,
                                            QWidget* parent)
    : QWidget (parent), mix (mixToEdit), shown (target), editorState (editor)
{
    auto* column = new QVBoxLayout (this);
    column->setContentsMargins (0, 0, 0, 0);
    column->setSpacing (0);

    auto* heading = new kit::PaintedText (QString::fromUtf8 (title), kit::TextPainter (kit::Fonts::flex (18.0, 350, 90), 1.2, QColor (0xE3, 0xE8, 0xEA)));
    auto* header = new InspectorHeader (heading, QStringLiteral ("Remove tempo change"), [this] { removeTarget(); }, this);
    remove = &header->removeButton();
    column->addWidget (header);

    // Read once: the panel is made again when the collapsed state changes.
    if (bottomPanelCollapsed == nullptr || ! bottomPanelCollapsed->read())
    {
        auto* body = new QWidget (this);
        auto* inner = new QVBoxLayout (body);
        inner->setContentsMargins (16, 16, 16, 16);
        ramp = new editor::TempoRampSwitch (mix, shown, body);
        inner->addWidget (ramp, 0, Qt::AlignLeft | Qt::AlignTop);
        inner->addStretch (1);
        column->addWidget (body, 1);
    }
    else
        column->addStretch (1);
}

void TempoTargetInspector::removeTarget()
{
    // A second call finds the handle empty and opens no further undo step.
    if (! shown)
        return;
    // The engine call below still needs the handle, so it is copied before the member is cleared.
    const auto removed = shown;
    shown = {};
    // The ramp switch was built on this target, so it goes before the target does. In a panel made
    // collapsed the pointer is null and the delete does nothing.
    delete ramp.data();
    // Opened before the removal, so that the change falls under this undo name.
    editing::beginEditTransaction (mix, QString::fromUtf8 (removedTempoTargetUndoName));
    MIXWELL_ENGINE (mixTimeline_removeTempoTarget) (MIXWELL_ENGINE (mix_timeline) (mix), removed);
    // Comes after the removal, when the target is already out of the timeline. No member is used
    // after this call.
    editorState.pruneSelection();
}
} // namespace transitions
