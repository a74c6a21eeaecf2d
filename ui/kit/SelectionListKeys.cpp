#include "ui/kit/SelectionListKeys.h"

#include <QWidget>

namespace kit
{
SelectionListKeys::SelectionListKeys (QWidget& list, Actions listActions) : actions (std::move (listActions))
{
    const auto has = [] (const auto& action) { return [&action] { return static_cast<bool> (action); }; };
    for (const bool shift : { false, true })
    {
        const Qt::KeyboardModifiers modifiers = shift ? Qt::KeyboardModifiers (ShortcutMap::second) : Qt::KeyboardModifiers (Qt::NoModifier);
        keys.bind (Qt::Key_Up, modifiers, [this, shift] { actions.move (-1, shift); }, has (actions.move));
        keys.bind (Qt::Key_Down, modifiers, [this, shift] { actions.move (1, shift); }, has (actions.move));
    }
    for (const int key : { int (Qt::Key_Backspace), int (Qt::Key_Delete) })
        keys.bind (key, Qt::NoModifier, [this] {
            actions.removeSelected();
            if (actions.clearSelection)
                actions.clearSelection();
        }, has (actions.removeSelected));
    keys.bind (Qt::Key_Escape, Qt::NoModifier, [this, &list] {
        if (actions.clearSelection)
            actions.clearSelection();
        list.clearFocus();
    });
    keys.bind (Qt::Key_A, ShortcutMap::primary, [this] { actions.selectAll(); }, has (actions.selectAll));
    keys.attachTo (list);
}
} // namespace kit
