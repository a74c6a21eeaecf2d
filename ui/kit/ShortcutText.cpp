#include "ui/kit/ShortcutText.h"

#include <QKeySequence>

namespace kit
{
QString shortcutText (QKeyCombination shortcut)
{
    QString text;
    if (shortcut.keyboardModifiers().testFlag (Qt::ControlModifier))
        text += QStringLiteral ("Ctrl+");
    if (shortcut.keyboardModifiers().testFlag (Qt::ShiftModifier))
        text += QStringLiteral ("Shift+");
    return text + QKeySequence (shortcut.key()).toString (QKeySequence::PortableText);
}
} // namespace kit
