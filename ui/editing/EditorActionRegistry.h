#pragma once

#include "ui/bridge/Handle.h"
#include "ui/editing/ActionAvailability.h"
#include "ui/editing/EditorAction.h"
#include "ui/editing/EditorIntent.h"
#include "ui/editing/EditorTransients.h"

#include <Qt>

#include <span>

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
class TimelineViewport;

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

    /** One key of a scope's table: the combination (Ctrl the primary modifier, Shift the
        second) and the intent it invokes. */
    struct KeyBinding
    {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        EditorIntent intent;
        IntentOptions options;
    };

    /** The application scope's keys, bound at the root of the window: play, remove, select
        downstream, clear, split, grid origin, clipboard, undo and redo, the digit options, and
        the tab and search keys. */
    static std::span<const KeyBinding> appScopeKeys();
    /** The mix editor screen's intents: deactivate, mute, solo and loop. */
    static std::span<const KeyBinding> screenScopeKeys();

    /** What the screen's timeline keys move: the arrows step the range selection (Shift nudges
        its edge), Up and Down change its lane, = and - zoom around it. */
    struct TimelineKeys
    {
        TimelineViewport* viewport = nullptr;
        EditorTransients transients;
    };

    /** Binds the application scope's keys on `map`; each press asks its action's availability
        and runs nothing when it is unavailable. The registry must outlive the bindings. */
    void bindAppShortcuts (kit::ShortcutMap& map) const;
    /** Binds the screen scope's keys on `map`, with the timeline keys when a viewport is given
        (it and the transients' targets must outlive the bindings). */
    void bindScreenShortcuts (kit::ShortcutMap& map, TimelineKeys timeline) const;
    void bindScreenShortcuts (kit::ShortcutMap& map) const;
    /** Both scopes on one map, for a view that is its own window. */
    void bindShortcuts (kit::ShortcutMap& map) const;

private:
    ActionAvailability tests;
    MixEditorState& editedState;
    SongListModel* songRows;
    std::vector<EditorAction> actions;
};
} // namespace editing
