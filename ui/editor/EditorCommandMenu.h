#pragma once

#include "ui/editing/EditorIntent.h"
#include "ui/kit/MenuEntry.h"

#include <QColor>
#include <QPoint>
#include <QString>

#include <memory>
#include <vector>

namespace editing
{
class EditorActionRegistry;
}

namespace kit
{
class MenuHost;
}

namespace editor
{
/** The light green of "Split" and of the entries that act at the time cursor. */
inline const QColor splitEntryColour { 239, 255, 174 };

/** A shortcut legend as the key map draws it: "⌘" with `command`, "⇧" with `shift`, then the key
    in upper case, in its Linux words ("Ctrl+Shift+D"). */
QString shortcutHint (const QString& key, bool command, bool shift);

/** One entry that invokes the registry's intent with `options` when chosen: its label, icon and
    hint, enabled while the intent is available. */
kit::MenuEntry commandMenuEntry (const editing::EditorActionRegistry& registry, const QString& label, const QString& icon,
                                 QString hint, editing::EditorIntent intent, editing::IntentOptions options = {});

/** "Copy" (Ctrl+C) and "Cut" (Ctrl+X): the clipboard entries every item menu leads with. */
std::vector<kit::MenuEntry> leadingClipboardEntries (const editing::EditorActionRegistry& registry);
/** "Copy stem": a submenu of the four stems while stems can be copied, a disabled entry otherwise. */
kit::MenuEntry copyStemEntry (const editing::EditorActionRegistry& registry);
/** "Remove" and "Remove (shift)", in red: the entries every item menu ends with. */
std::vector<kit::MenuEntry> trailingEntries (const editing::EditorActionRegistry& registry);

/** The mix editor's command menu: copy, cut, the stem copies, loop, split and remove, each
    with its icon, its shortcut's Linux hint and the enabled state of the editor's action for
    it. An entry only invokes the registry's intent, which asks availability again when chosen,
    so the menu, the keys and any other trigger share one command and one state. GUI thread;
    the registry must outlive the menu's owner. */
std::vector<kit::MenuEntry> editorCommandMenuEntries (const editing::EditorActionRegistry& registry);

/** Builds the entries now and opens them at `globalPosition` on `host`; the entries run
    nothing once `owner` has ended. Returns the menu's token. */
int showEditorCommandMenu (kit::MenuHost& host, const editing::EditorActionRegistry& registry, QPoint globalPosition,
                           std::weak_ptr<const void> owner = {});
} // namespace editor
