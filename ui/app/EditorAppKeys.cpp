/*
 * Sorts the application-scope key bindings of the editor's table into the main window's action
 * slots, by key and modifiers. A matched slot gets a closure that calls the registry, or an empty
 * function when there is no registry. A binding that matches no branch is skipped, and of two
 * bindings for one slot the later one stays.
 */
#include "ui/app/EditorAppKeys.h"

#include "ui/app/MainApp.h"
#include "ui/editing/EditorActionRegistry.h"

#include <algorithm>

namespace app
{
void bindEditorAppKeys (MainAppActions& actions, const editing::EditorActionRegistry* registry)
{
    using Registry = editing::EditorActionRegistry;
    // Copies the intent and options out of the binding, so the closure depends on the registry
    // alone.
    const auto invoking = [registry] (const Registry::KeyBinding& binding) -> std::function<void()> {
        if (registry == nullptr)
            return {};
        return [registry, intent = binding.intent, options = binding.options] { registry->invoke (intent, options); };
    };

    // The table is static, so a null registry walks the same entries and clears the slots they
    // fill.
    for (const auto& binding : Registry::appScopeKeys())
    {
        const bool primary = binding.modifiers.testFlag (kit::ShortcutMap::primary);
        const bool second = binding.modifiers.testFlag (kit::ShortcutMap::second);
        if (binding.key == Qt::Key_Escape)
            actions.escape = invoking (binding);
        else if (binding.key == Qt::Key_Space)
            actions.space = invoking (binding);
        else if ((binding.key == Qt::Key_Backspace || binding.key == Qt::Key_Delete) && ! second)
        {
            // One action serves both keys and both forms: the second modifier picks the ripple.
            if (registry == nullptr)
                actions.deleteItems = {};
            else
                actions.deleteItems = [registry, intent = binding.intent] (bool withSecond) {
                    registry->invoke (intent, { .shift = withSecond });
                };
        }
        else if (binding.key == Qt::Key_Z && primary && second)
            actions.primaryShiftZ = invoking (binding);
        else if (binding.key >= Qt::Key_1 && binding.key <= Qt::Key_4 && primary)
            actions.primaryDigit[static_cast<std::size_t> (binding.key - Qt::Key_1)] = invoking (binding);
        else if (binding.key >= Qt::Key_A && binding.key <= Qt::Key_Z && primary && ! second)
        {
            const auto& letters = MainAppActions::primaryLetters;
            // Key_C lies 2 after Key_A and gives 'C'. The letter's place in primaryLetters is also
            // its slot in primaryLetter; a letter not listed there is dropped.
            const auto at = std::find (letters.begin(), letters.end(), static_cast<char> ('A' + (binding.key - Qt::Key_A)));
            if (at != letters.end())
                actions.primaryLetter[static_cast<std::size_t> (at - letters.begin())] = invoking (binding);
        }
    }
}
} // namespace app
