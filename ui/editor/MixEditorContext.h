#pragma once

#include "ui/bridge/Handle.h"
#include "ui/kit/Value.h"

#include <QPointer>
#include <QWidget>

namespace editing
{
class MixClipboard;
class MixEditorState;
} // namespace editing

namespace editor
{
/** What the mix editor's screen shares with the views inside it: the edited mix's state, the
    clipboard, the project, the widget that takes the editor's keys, whether a pending item
    (an insertion waiting for its place) is held, and the screen's mode: 1 while something is
    selected or pending, else 0. GUI thread; the state and clipboard outlive the context. */
struct MixEditorContext
{
    MixEditorContext (editing::MixEditorState& editor, editing::MixClipboard& clipboard, bridge::Handle<ProjectHandle> project)
        : editor (editor), clipboard (clipboard), project (project)
    {
    }

    editing::MixEditorState& editor;
    editing::MixClipboard& clipboard;
    bridge::Handle<ProjectHandle> project;

    QPointer<QWidget> focusNode;
    kit::Value<bool> pendingItem { false };
    kit::Value<int> mode { 0 };
};
} // namespace editor
