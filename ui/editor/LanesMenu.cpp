/*
 * Builds the lanes button and, on request, its menu rows from the mix's lane count and two
 * switches. Each action opens an edit transaction, changes the mix through the engine and ends in
 * changed(), which has the screen lay itself out again.
 */
#include "ui/editor/LanesMenu.h"

#include "ui/bridge/Bound.h"
#include "ui/editing/TransactionScope.h"
#include "ui/kit/DelayedToolTip.h"

namespace editor
{
namespace
{
    kit::AppButton::Options buttonOptions()
    {
        kit::AppButton::Options options;
        options.icon = QString::fromLatin1 (LanesMenu::icon);
        options.style = kit::AppButton::Style::flat;
        options.size = QSize (32, 32);
        options.iconSize = 20;
        // The menu button hears the click itself; this only keeps the button enabled.
        options.onClick = [] (QPoint) {};
        return options;
    }

    // Makes a row with a check mark whose state is fixed when the row is built; the action does
    // the switching.
    kit::MenuEntry switchEntry (const char* label, const char* icon, bool on, std::function<void()> action)
    {
        kit::MenuEntry entry;
        entry.label = QString::fromUtf8 (label);
        entry.leadingIcon = QString::fromLatin1 (icon);
        entry.checkable = true;
        entry.mark = kit::MenuEntry::Mark::checkMark;
        entry.checked = on;
        entry.action = std::move (action);
        return entry;
    }
} // namespace

// The button's options copy `guard`, which is declared before `button` in the class and so already
// exists here.
LanesMenu::LanesMenu (bridge::Handle<MixHandle> editedMix, kit::MenuHost& host, std::function<void()> refresh, QWidget* parent)
    : kit::AppButton (buttonOptions(), parent),
      mix (editedMix),
      refreshScreen (std::move (refresh)),
      button (host, kit::MenuButton::Options { QStringLiteral ("Lanes"), {}, QPoint (0, 0), guard })
{
    setFocusPolicy (Qt::NoFocus);
    button.attach (*this, [this] { return entries(); });
}

std::vector<kit::MenuEntry> LanesMenu::entries()
{
    const auto lanes = MIXWELL_ENGINE (mix_numLanes) (mix);
    const bool intervals = MIXWELL_ENGINE (mix_intervalsEnabled) (mix);
    const bool deckPair = MIXWELL_ENGINE (mix_deckPairEnabled) (mix);

    std::vector<kit::MenuEntry> rows;
    kit::MenuEntry add;
    add.label = QStringLiteral ("Add audio lane");
    add.leadingIcon = QStringLiteral ("assets/icons/samples.svg");
    add.trailingIcon = QStringLiteral ("assets/icons/plus.svg");
    add.iconSize = QSize (14, 14);
    // With 3 lanes the row can still be chosen; with 4 it stays in the menu but is disabled.
    add.enabled = lanes < maximumLanes;
    add.action = [this] {
        // The transaction has to be opened before the engine call, or the new lane would join the
        // undo step of the command before it.
        editing::beginEditTransaction (mix, QString());
        MIXWELL_ENGINE (mix_addNewLane) (mix);
        changed();
    };
    rows.push_back (std::move (add));
    rows.push_back (kit::MenuEntry::divider());
    // `next` is the opposite of the state read for this row, so the action sets a definite value:
    // a row built while the notes are on turns them off, even if the mix has changed since.
    rows.push_back (switchEntry ("Notes", "assets/icons/intervals_lane.svg", intervals, [this, next = ! intervals] {
        editing::beginEditTransaction (mix, QString());
        MIXWELL_ENGINE (mix_setIntervalsEnabled) (mix, next);
        changed();
    }));
    rows.push_back (switchEntry ("Deck pair", "assets/icons/decks.svg", deckPair, [this, next = ! deckPair] {
        editing::beginEditTransaction (mix, QString());
        MIXWELL_ENGINE (mix_setDeckPairEnabled) (mix, next);
        changed();
    }));
    return rows;
}

void LanesMenu::changed()
{
    // The refresh may be empty; the mix is then changed without a new layout from here.
    if (refreshScreen)
        refreshScreen();
}
} // namespace editor
