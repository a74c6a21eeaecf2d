#pragma once

#include "ui/kit/MenuEntry.h"

#include <QPoint>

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
