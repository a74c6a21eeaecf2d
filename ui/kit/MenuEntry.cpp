/*
 * Builds the special menu rows by starting from a default entry and changing its kind and flags,
 * and rewrites shortcut legends glyph by glyph. The row builders lean on one another, so a change
 * to the plain header or divider reaches the variants too.
 */
#include "ui/kit/MenuEntry.h"

namespace kit
{
MenuEntry MenuEntry::header (QString text)
{
    MenuEntry entry;
    entry.kind = Kind::header;
    entry.label = std::move (text);
    entry.enabled = false;
    return entry;
}

MenuEntry MenuEntry::header (QString text, QString detail, QColor detailColour)
{
    auto entry = header (std::move (text));
    entry.headerDetail = std::move (detail);
    entry.headerDetailColour = detailColour;
    return entry;
}

MenuEntry MenuEntry::thinSeparator()
{
    auto entry = divider();
    entry.thinDivider = true;
    return entry;
}

MenuEntry MenuEntry::divider()
{
    MenuEntry entry;
    entry.kind = Kind::divider;
    entry.enabled = false;
    return entry;
}

MenuEntry MenuEntry::selectableText (QString text)
{
    // Starts as a header to get the label and `enabled = false`, then only the kind is replaced.
    auto entry = header (std::move (text));
    entry.kind = Kind::selectableText;
    return entry;
}

QString linuxShortcutHint (const QString& legend)
{
    QString text;
    for (const QChar c : legend)
    {
        // Each glyph is replaced where it stands: "⌘⇧C" gives "Ctrl+Shift+C".
        switch (c.unicode())
        {
            case 0x2318: text += QStringLiteral ("Ctrl+"); break;
            case 0x21E7: text += QStringLiteral ("Shift+"); break;
            case 0x2325: text += QStringLiteral ("Alt+"); break;
            case 0x232B: text += QStringLiteral ("Backspace"); break;
            default: text += c; break;
        }
    }
    return text;
}
} // namespace kit
