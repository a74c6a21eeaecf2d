#pragma once

#include "ui/kit/ShortcutMap.h"

#include <functional>

class QWidget;

namespace kit
{
/** The keys of a list with a keyboard selection, in the list's own scope: Up and Down (alone
    or with Shift) move the selection by one entry, Backspace or Delete remove the selected
    entries and then clear the selection, Escape clears the selection and drops the keyboard
    focus, Ctrl+A selects every entry. What moving means (whether Shift extends) is the list's
    own `move`. An action left empty leaves its key to the scopes outside. GUI thread; attach
    it to one list widget, which it watches until either ends. */
class SelectionListKeys
{
public:
    struct Actions
    {
        /** −1 up, +1 down; `shift` while Shift is held. */
        std::function<void (int step, bool shift)> move;
        std::function<void()> removeSelected;
        std::function<void()> clearSelection;
        std::function<void()> selectAll;
    };

    SelectionListKeys (QWidget& list, Actions actions);

    /** Runs the key's action; false when it is not one of the list's keys. */
    bool dispatch (const QKeyEvent& event) { return keys.dispatch (event); }

private:
    Actions actions;
    ShortcutMap keys;
};
} // namespace kit
