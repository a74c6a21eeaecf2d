/*
 * Builds the mix editor's menu rows from the action registry and opens them as a context menu.
 * Rows that run a command come from `commandMenuEntry`, which reads the intent's availability
 * while the list is built and stores an action that invokes the intent later.
 * `editorCommandMenuEntries` joins the clipboard rows, the stem submenu, the loop and split rows
 * and the remove rows, in that order. The actions refer to the registry without owning it, so it
 * must exist for as long as a row can be chosen.
 */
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

    const QColor removeColour { 231, 53, 80 };

    // The four stems a clip can copy, in the order of the engine's stem flags (16, 32, 64, 128)
    // and of the digit keys 1 to 4 that copy them.
    struct StemOption
    {
        const char* name;
        const char* icon;
        char digit;
    };
    // A row's index is the option that `copyStemEntry` sends with the intent, 0 for Bass up to 3
    // for Other, so reordering the rows changes which stem an entry asks for.
    constexpr std::array<StemOption, 4> stemOptions { {
        { "Bass", "assets/icons/stems_bass.svg", '1' },
        { "Drums", "assets/icons/stems_drums.svg", '2' },
        { "Vocals", "assets/icons/stems_vocals.svg", '3' },
        { "Other", "assets/icons/stems_other.svg", '4' },
    } };
} // namespace

QString shortcutHint (const QString& key, bool command, bool shift)
{
    QString legend;
    if (command)
        legend += QStringLiteral ("⌘");
    if (shift)
        legend += QStringLiteral ("⇧");
    // For "d" with both flags the legend is "⌘⇧D" before it is put into Linux words. Upper-casing
    // leaves digits and the "⌫" sign as they are.
    return kit::linuxShortcutHint (legend + key.toUpper());
}

kit::MenuEntry commandMenuEntry (const editing::EditorActionRegistry& registry, const QString& label, const QString& icon, QString hint,
                                 EditorIntent intent, IntentOptions options)
{
    kit::MenuEntry entry;
    entry.label = label;
    entry.leadingIcon = icon;
    entry.hint = std::move (hint);
    entry.enabled = registry.isAvailable (intent);
    // The intent and the options are captured by value because this function's parameters are gone
    // when the entry is chosen; the registry is captured by reference.
    entry.action = [&registry, intent, options] { registry.invoke (intent, options); };
    return entry;
}

std::vector<kit::MenuEntry> leadingClipboardEntries (const editing::EditorActionRegistry& registry)
{
    return { commandMenuEntry (registry, QStringLiteral ("Copy"), QStringLiteral ("assets/icons/copy.png"), shortcutHint ("c", true, false),
                               EditorIntent::copy),
             commandMenuEntry (registry, QStringLiteral ("Cut"), QStringLiteral ("assets/icons/cut_horizontal.png"),
                               shortcutHint ("x", true, false), EditorIntent::cut) };
}

kit::MenuEntry copyStemEntry (const editing::EditorActionRegistry& registry)
{
    kit::MenuEntry entry;
    entry.label = QStringLiteral ("Copy stem");
    entry.leadingIcon = QStringLiteral ("assets/icons/stems.svg");
    entry.enabled = registry.isAvailable (EditorIntent::copyStem);
    // Returns before the submenu is filled, so the disabled entry has no rows under it. The entry
    // gets no action of its own in either case; only the stem rows invoke the intent.
    if (! entry.enabled)
        return entry;
    for (int option = 0; option < static_cast<int> (stemOptions.size()); ++option)
    {
        const auto& stem = stemOptions[static_cast<std::size_t> (option)];
        // The digit in the hint is one above the option: option 2 is Vocals, with the key 3.
        auto item = commandMenuEntry (registry, QString::fromUtf8 (stem.name), QString::fromUtf8 (stem.icon),
                                      shortcutHint (QString (QChar (stem.digit)), true, false), EditorIntent::copyStem, { .option = option });
        // The stems are offered whenever the submenu is; the command checks the song's stem.
        item.enabled = true;
        item.iconSize = { 20, 20 };
        entry.submenu.push_back (std::move (item));
    }
    return entry;
}

std::vector<kit::MenuEntry> trailingEntries (const editing::EditorActionRegistry& registry)
{
    const auto backspace = QStringLiteral ("⌫");
    // Both remove rows invoke the same intent, and the `shift` option alone tells the command
    // which of the two was chosen.
    auto remove = commandMenuEntry (registry, QStringLiteral ("Remove"), QStringLiteral ("assets/icons/bin.png"),
                                    shortcutHint (backspace, false, false), EditorIntent::remove);
    remove.textColour = removeColour;
    auto removeShift = commandMenuEntry (registry, QStringLiteral ("Remove (shift)"), QStringLiteral ("assets/icons/remove_shift.svg"),
                                         shortcutHint (backspace, false, true), EditorIntent::remove, { .shift = true });
    removeShift.textColour = removeColour;
    return { std::move (remove), std::move (removeShift) };
}

std::vector<kit::MenuEntry> editorCommandMenuEntries (const editing::EditorActionRegistry& registry)
{
    auto entries = leadingClipboardEntries (registry);
    entries.push_back (copyStemEntry (registry));
    entries.push_back (kit::MenuEntry::divider());
    // Loop and split follow their actions like every other entry: offered while unavailable
    // they would do nothing when chosen.
    entries.push_back (commandMenuEntry (registry, QStringLiteral ("Loop selection"), QStringLiteral ("assets/icons/loop.svg"),
                                         shortcutHint ("d", true, false), EditorIntent::loopClip));
    // Shares its intent with the row above, so the two are enabled or disabled together; `shift`
    // makes the difference.
    entries.push_back (commandMenuEntry (registry, QStringLiteral ("Loop (shift)"), QStringLiteral ("assets/icons/loop_shift.svg"),
                                         shortcutHint ("d", true, true), EditorIntent::loopClip, { .shift = true }));
    auto split = commandMenuEntry (registry, QStringLiteral ("Split"), QStringLiteral ("assets/icons/split.png"),
                                   shortcutHint ("e", true, false), EditorIntent::split);
    split.textColour = splitEntryColour;
    entries.push_back (std::move (split));
    entries.push_back (kit::MenuEntry::divider());
    // The loop keeps the returned vector alive until it ends, so its entries can be moved out
    // instead of copied.
    for (auto& entry : trailingEntries (registry))
        entries.push_back (std::move (entry));
    return entries;
}

int showEditorCommandMenu (kit::MenuHost& host, const editing::EditorActionRegistry& registry, QPoint globalPosition,
                           std::weak_ptr<const void> owner)
{
    // The rows' enabled states are read at this call and don't follow later changes while the menu
    // is open; opening it again reads them anew.
    return kit::showContextMenu (host, editorCommandMenuEntries (registry), globalPosition, std::move (owner));
}
} // namespace editor
