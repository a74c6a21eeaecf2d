#pragma once

#include "ui/bridge/Handle.h"
#include "ui/bridge/SongRecord.h"
#include "ui/editing/EditItem.h"
#include "ui/editing/EditorIntent.h"

#include <functional>
#include <initializer_list>
#include <span>

namespace editing
{
class MixClipboard;
class MixEditorState;
class SongListModel;

/** Whether each of the mix editor's intents may run now, asked afresh before a key runs its
    action and whenever a menu is built; nothing is cached, so a test always sees the current
    selection, range, clipboard and engine state. An absent range or item makes a test false;
    none reports an error.

    The item kinds two rows accept are those their commands work on:
    - select all downstream (row 2): a clip or a song, the items whose lane and song anchor the
      downstream walk;
    - deactivate clips (row 16): only clips and songs (a song's clips are switched one by one).

    Row 1 (play or stop) needs the editor's project to have a loaded mix: without one there is
    nothing to play. Removing (row 3) is also available while rows of the mix's song list are
    selected: the remove command then takes those songs out. Rows 13–15, 19, 21 and 22 have no test of their own.

    The tests of rows 5, 6, 8, 18, 20 and 23 ask the engine about every clip of the mix.
    GUI thread. */
class ActionAvailability
{
public:
    /** The editor, the clipboard, the project and the song list (may be null) must outlive
        this. */
    ActionAvailability (const MixEditorState& editor, const MixClipboard& clipboard, bridge::Handle<ProjectHandle> project,
                        SongListModel* songList = nullptr);

    /** The editor's pending-target slot (set by the canvas while it offers a target); unset
        when no reader is given. */
    void setPendingTargetReader (std::function<bool()> isSet) { pendingTarget = std::move (isSet); }

    bool isAvailable (EditorIntent intent) const;

    /** Exactly one item is selected and it is of one of `kinds` (the item menus' test). */
    bool exactlyOneOf (std::initializer_list<EditItem::Kind> kinds) const;
    /** A range selection is present and the pending-target slot is set. */
    bool rangeWithPendingTarget() const;

    /** The song lists' tests: songs can go to the chosen target list, or simply are selected. */
    static bool canSendSongsToTarget (bool targetListSet, std::span<const bridge::SongRecord> songs) noexcept;
    static bool hasSongs (std::span<const bridge::SongRecord> songs) noexcept;

private:
    bool oneOfKind (EditItem::Kind kind) const;
    bool onlyOfKind (EditItem::Kind kind) const;
    bool clipUnderRange() const;
    bool clipAtRangeStart() const;
    bool splittableClipUnderCursor() const;
    bool stemsUnderRange() const;
    bool pendingTargetSet() const { return pendingTarget && pendingTarget(); }

    const MixEditorState& editor;
    const MixClipboard& clipboard;
    bridge::Handle<ProjectHandle> project;
    SongListModel* songList;
    std::function<bool()> pendingTarget;
};
} // namespace editing
