#pragma once

namespace editing
{
class EditorActionRegistry;
}

namespace app
{
struct MainAppActions;

/** Fills the main window's key actions with the mix editor's application-scope keys (its
    registry's table: Escape, Space, Backspace and Delete, the Ctrl letters, Ctrl+Shift+Z and
    Ctrl+1 to 4), each invoking the registry's intent, which asks availability at the press.
    A null registry empties exactly those actions again (the editor screen ended). The
    registry must outlive the filled actions. GUI thread. */
void bindEditorAppKeys (MainAppActions& actions, const editing::EditorActionRegistry* registry);
} // namespace app
