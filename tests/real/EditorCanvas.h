#pragma once

#include "ui/bridge/Handle.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/MixEditorCanvas.h"

namespace realtests
{
/** The mix editor's live canvas over a mix with the transition editors' layers, 800 × 600 at
    10 px a beat and shown: the editor's state, its song list and the view that tests drive.
    GUI thread. */
struct EditorCanvas
{
    explicit EditorCanvas (bridge::Handle<MixHandle> mix);

    editing::TimelineViewport viewport { 800.0, 10.0 };
    editing::MixEditorState editorState;
    editing::SongListModel songList;
    editor::MixEditorCanvas view;
};
} // namespace realtests
