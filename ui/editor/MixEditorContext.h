#pragma once

#include "ui/bridge/Handle.h"
#include "ui/editing/EditorTransients.h"
#include "ui/kit/Value.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace editing
{
class EditorActionRegistry;
class MixClipboard;
class MixEditorState;
class SongListModel;
class TimelineViewport;
} // namespace editing

namespace editor
{
/** What the mix editor's screen shares with the views inside it: the edited mix's state, the
    clipboard, the project, the mix's song list beside the canvas (may be null), the widget that
    takes the editor's keys, whether a pending item (an insertion waiting for its place) is held,
    and the screen's mode: 1 while something is selected or pending, else 0. GUI thread; the
    state, clipboard and song list outlive the context. */
struct MixEditorContext
{
    MixEditorContext (editing::MixEditorState& editor, editing::MixClipboard& clipboard, bridge::Handle<ProjectHandle> project,
                      editing::SongListModel* songList = nullptr)
        : editor (editor), clipboard (clipboard), project (project), songList (songList)
    {
    }

    editing::MixEditorState& editor;
    editing::MixClipboard& clipboard;
    bridge::Handle<ProjectHandle> project;
    editing::SongListModel* songList;

    QPointer<QWidget> focusNode;
    /** The canvas's viewport, for the screen's timeline keys (arrows, = and -); none: unbound. */
    editing::TimelineViewport* viewport = nullptr;
    /** What a timeline key ends first. */
    editing::EditorTransients transients;
    /** Hands the editor's application-scope keys to the window's key map (the registry while
        the screen runs, null at its end). Without it the screen's focus widget binds them too. */
    std::function<void (const editing::EditorActionRegistry* registry)> bindAppKeys;
    kit::Value<bool> pendingItem { false };
    kit::Value<int> mode { 0 };
};
} // namespace editor
