#pragma once

#include "ui/bridge/Handle.h"
#include "ui/editing/ActionAvailability.h"
#include "ui/editing/EditorAction.h"
#include "ui/editing/EditorIntent.h"

#include <vector>

namespace kit
{
class ShortcutMap;
}

namespace editing
{
class MixClipboard;
class MixEditorState;
class SongListModel;

/** The mix editor's 23 intents, each bound once, when the editor starts, to the action that
    performs it over the editor's mix, selection and clipboard. Keys, the command menu and any
    other trigger go through here, so they share one command and one availability test, asked
    at every press and every time a menu is built. The intents of new mixes, mix tabs, the
    library search and the canvas's pending target hold an `UnboundAction` until their views
    exist. GUI thread; the editor, clipboard, project and song list outlive the registry.

    Removing takes out the rows selected in the mix's song list when there are any ("Remove
    Songs"), so the list's row menu and the keys share one command; otherwise it removes the
    canvas's items or cuts its range. */
class EditorActionRegistry
{
public:
    /** `songList`, the mix's song list beside the canvas, may be null (no rows to remove). */
    EditorActionRegistry (MixEditorState& editor, MixClipboard& clipboard, bridge::Handle<ProjectHandle> project,
                          SongListModel* songList = nullptr);

    EditorActionRegistry (const EditorActionRegistry&) = delete;
    EditorActionRegistry& operator= (const EditorActionRegistry&) = delete;

    const EditorAction& action (EditorIntent intent) const { return actions[static_cast<std::size_t> (intent)]; }
    bool isAvailable (EditorIntent intent) const { return action (intent).isAvailable(); }
    /** Runs the intent's action when it is available; returns whether it ran. */
    bool invoke (EditorIntent intent, const IntentOptions& options = {}) const { return action (intent).invoke (options); }

    ActionAvailability& availability() noexcept { return tests; }
    const ActionAvailability& availability() const noexcept { return tests; }

    /** Binds the editor's keys on `map` (Ctrl is the primary modifier, Shift the second); each
        press asks its action's availability and runs nothing when it is unavailable. The
        registry must outlive the bindings. */
    void bindShortcuts (kit::ShortcutMap& map) const;

private:
    ActionAvailability tests;
    std::vector<EditorAction> actions;
};
} // namespace editing
