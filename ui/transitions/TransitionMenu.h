#pragma once

#include "ui/bridge/Handle.h"
#include "ui/kit/MenuEntry.h"

#include <QPointF>

#include <vector>

namespace editing
{
class MixEditorState;
}

namespace editor
{
struct CanvasState;
}

namespace transitions
{
/** The "Add curve" entries of a transition: the volume, EQ and colour filter effects' parameters;
    then, when it has a stem effect, a thin separator, a header with the stem effect's name and
    its parameters; then, when any slot holds an effect, a thin separator and for each filled
    slot (counted from 1) a header "<name> | Slot <n>" and its parameters. GUI thread. */
std::vector<kit::MenuEntry> addCurveEntries (editing::MixEditorState& editor, bridge::Handle<MixHandle> mix,
                                             bridge::Handle<MixClipTransitionHandle> transition);

/** The transition's menu at `globalPosition`, inside the item menus' frame: "Paste", a
    separator, "Add curve" and "Length" ("4 bars" … "32 bars", keys "1" … "4", through the
    editor's set-length command). Returns the menu's token, or −1 without a menu host or action
    registry. GUI thread. */
int openTransitionMenu (editor::CanvasState& canvas, bridge::Handle<MixClipTransitionHandle> transition, QPointF globalPosition);
} // namespace transitions
