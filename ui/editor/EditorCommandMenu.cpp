#include "ui/editor/EditorCommandMenu.h"

#include "ui/editing/EditorActionRegistry.h"
#include "ui/kit/ContextMenu.h"

#include <QColor>

#include <array>

namespace editor
{
namespace
{
    using editing::EditorIntent;
    using editing::IntentOptions;

    const QColor splitColour { 239, 255, 174 };
    const QColor removeColour { 231, 53, 80 };

    // The four stems a clip can copy, in the order of the engine's stem flags (16, 32, 64, 128)
    // and of the digit keys 1 to 4 that copy them.
    struct StemOption
    {
        const char* name;
        const char* icon;
        char digit;
    };
    constexpr std::array<StemOption, 4> stemOptions { {
        { "Bass", "assets/icons/stems_bass.svg", '1' },
        { "Drums", "assets/icons/stems_drums.svg", '2' },
        { "Vocals", "assets/icons/stems_vocals.svg", '3' },
        { "Other", "assets/icons/stems_other.svg", '4' },
    } };

    // A shortcut legend as the key map draws it: "⌘", then "⇧", then the key in upper case; the
    // second modifier is never drawn. On Linux the glyphs read as words.
    QString hintOf (const QString& key, bool command, bool shift)
    {
        QString legend;
        if (command)
            legend += QStringLiteral ("⌘");
        if (shift)
            legend += QStringLiteral ("⇧");
        return kit::linuxShortcutHint (legend + key.toUpper());
    }

    kit::MenuEntry commandEntry (const editing::EditorActionRegistry& registry, const char* label, const char* icon,
                                 QString hint, EditorIntent intent, IntentOptions options = {})
    {
        kit::MenuEntry entry;
        entry.label = QString::fromUtf8 (label);
        entry.leadingIcon = QString::fromUtf8 (icon);
        entry.hint = std::move (hint);
        entry.enabled = registry.isAvailable (intent);
        entry.action = [&registry, intent, options] { registry.invoke (intent, options); };
        return entry;
    }

    kit::MenuEntry copyStemEntry (const editing::EditorActionRegistry& registry)
    {
        kit::MenuEntry entry;
        entry.label = QStringLiteral ("Copy stem");
        entry.leadingIcon = QStringLiteral ("assets/icons/stems.svg");
        entry.enabled = registry.isAvailable (EditorIntent::copyStem);
        if (! entry.enabled)
            return entry;
        for (int option = 0; option < static_cast<int> (stemOptions.size()); ++option)
        {
            const auto& stem = stemOptions[static_cast<std::size_t> (option)];
            auto item = commandEntry (registry, stem.name, stem.icon, hintOf (QString (QChar (stem.digit)), true, false),
                                      EditorIntent::copyStem, { .option = option });
            // The stems are offered whenever the submenu is; the command checks the song's stem.
            item.enabled = true;
            item.iconSize = { 20, 20 };
            entry.submenu.push_back (std::move (item));
        }
        return entry;
    }
} // namespace

std::vector<kit::MenuEntry> editorCommandMenuEntries (const editing::EditorActionRegistry& registry)
{
    const auto backspace = QStringLiteral ("⌫");
    std::vector<kit::MenuEntry> entries;
    entries.push_back (commandEntry (registry, "Copy", "assets/icons/copy.png", hintOf ("c", true, false), EditorIntent::copy));
    entries.push_back (commandEntry (registry, "Cut", "assets/icons/cut_horizontal.png", hintOf ("x", true, false), EditorIntent::cut));
    entries.push_back (copyStemEntry (registry));
    entries.push_back (kit::MenuEntry::divider());
    // Loop and split follow their actions like every other entry: offered while unavailable
    // they would do nothing when chosen.
    entries.push_back (commandEntry (registry, "Loop selection", "assets/icons/loop.svg", hintOf ("d", true, false), EditorIntent::loopClip));
    entries.push_back (commandEntry (registry, "Loop (shift)", "assets/icons/loop_shift.svg", hintOf ("d", true, true),
                                     EditorIntent::loopClip, { .shift = true }));
    auto split = commandEntry (registry, "Split", "assets/icons/split.png", hintOf ("e", true, false), EditorIntent::split);
    split.textColour = splitColour;
    entries.push_back (std::move (split));
    entries.push_back (kit::MenuEntry::divider());
    auto remove = commandEntry (registry, "Remove", "assets/icons/bin.png", hintOf (backspace, false, false), EditorIntent::remove);
    remove.textColour = removeColour;
    entries.push_back (std::move (remove));
    auto removeShift = commandEntry (registry, "Remove (shift)", "assets/icons/remove_shift.svg", hintOf (backspace, false, true),
                                     EditorIntent::remove, { .shift = true });
    removeShift.textColour = removeColour;
    entries.push_back (std::move (removeShift));
    return entries;
}

int showEditorCommandMenu (kit::MenuHost& host, const editing::EditorActionRegistry& registry, QPoint globalPosition,
                           std::weak_ptr<const void> owner)
{
    return kit::showContextMenu (host, editorCommandMenuEntries (registry), globalPosition, std::move (owner));
}
} // namespace editor
