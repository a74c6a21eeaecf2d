#pragma once

#include "ui/bridge/Handle.h"
#include "ui/editing/EditItem.h"
#include "ui/editor/CanvasState.h"
#include "ui/kit/MenuEntry.h"

#include <QPointF>
#include <Qt>

#include <vector>

namespace editor
{
// The context menus of the canvas's items. Their entries invoke the editor's commands through
// its action registry, so a menu adds no behaviour of its own; what it decides is its texts and
// enabled states, read from the engine when it opens. GUI thread; the registry must outlive the
// menu's entries.

/** The clip's menu: "Copy", "Cut", "Paste", "Copy stem", "Select all downstream", "Activate
    clip" or "Deactivate clip", "Unsolo lane" or "Solo lane", "Unmute lane" or "Mute lane",
    "Loop", "Split" (enabled only while the time cursor lies strictly inside the clip, on its
    lane), "Set downbeat origin" (the same, the clip's start included), "Remove", "Remove
    (shift)". "Solo lane" keeps the other lanes' solos while Ctrl or Meta is held as it is
    chosen. */
std::vector<kit::MenuEntry> clipMenuEntries (CanvasState& canvas, bridge::Handle<MixClipHandle> clip);

/** The group's menu, on its first clip's lane: the clipboard entries and "Paste", "Select all
    downstream", the solo entry, "Unmute" or "Mute", "Split" and "Set downbeat origin" (enabled
    while the clip the cursor lies in is one of the group's), then the trailing entries. */
std::vector<kit::MenuEntry> groupMenuEntries (CanvasState& canvas, const editing::Song& group);

/** The menu of two or more items, and of a tempo target: the clipboard entries, `extra`, the
    trailing entries. */
std::vector<kit::MenuEntry> multiItemMenuEntries (CanvasState& canvas, std::vector<kit::MenuEntry> extra = {});

/** A structure interval's menu: the clipboard entries, then the trailing entries. */
std::vector<kit::MenuEntry> intervalMenuEntries (CanvasState& canvas);

/** Opens, at `globalPosition`, the menu that fits the selection: the multi-item menu for two or
    more items or a tempo target, the group's, the clip's or the interval's menu for one of those,
    the transition's own menu (the canvas's `openTransitionMenu`) for a transition. Nothing for an
    empty selection, for a selected clip the mix no longer holds, or without the canvas's menu host
    and action registry. Returns the menu's token, or −1 when none opened here. */
int openItemContextMenu (CanvasState& canvas, QPointF globalPosition);

/** What a tap on a transition's body does: the time cursor to the transition's start on its
    lane, the transition clicked (`selectMixItem`), and the effect blocks' tutorial video offered
    ("How to edit effect block curves", until it has been seen). */
void tapTransition (CanvasState& canvas, bridge::Handle<MixClipTransitionHandle> transition, Qt::KeyboardModifiers modifiers);
} // namespace editor
