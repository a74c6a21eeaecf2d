#pragma once

#include <QKeyCombination>
#include <QString>

namespace kit
{
/** The legend of a shortcut as menus and tooltips show it: "Ctrl+" when the primary modifier
    is part of it, "Shift+" when Shift is, then the key's label ("Ctrl+Shift+D", "Space").
    Other modifiers are not shown. Any thread. */
QString shortcutText (QKeyCombination shortcut);
} // namespace kit
