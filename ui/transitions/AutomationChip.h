#pragma once

#include "ui/bridge/Handle.h"
#include "ui/kit/CanvasElement.h"

#include <QColor>
#include <QRectF>

#include <string>

namespace editing
{
class MixEditorState;
}

namespace transitions
{
/** The shape a chip is drawn in, by the group of effects its automation belongs to. */
enum class AutomationChipShape
{
    diamond,
    circle,
    square,
    triangle
};

/** A 16 px chip for one automation of a transition's effect: its parameter's marker in the
    effect's main colour (at a third of its opacity while disabled), active while the automation
    holds a curve, highlighted while hovered or while it is the transition's edited one, bordered
    while selected. While the pointer is over it the editor's hovered automation is its
    automation; a click makes it the transition's edited automation, the transition the focused
    item, and the automation the only selected item when it holds a curve (else the selection is
    emptied, the transition still focused). A disabled chip still takes the click. GUI thread. */
struct AutomationChip
{
    static constexpr double size = 16.0;
    static constexpr double disabledOpacity = 0.33;

    bridge::Handle<MixClipTransitionHandle> transition;
    bridge::Handle<TransitionEffectHandle> effect;
    bridge::Handle<EffectParameterAutomationHandle> automation;
    bool edited = false;
    bool disabled = false;
    AutomationChipShape shape = AutomationChipShape::circle;
    /** Whether the automation holds a curve. */
    bool assigned = false;
    bool selected = false;
    QColor colour;

    /** The chip keyed `key` over `rect` (16 × 16). */
    kit::CanvasElement element (editing::MixEditorState& editor, std::string key, QRectF rect) const;

    /** What a click on the chip does. */
    void click (editing::MixEditorState& editor) const;
};
} // namespace transitions
