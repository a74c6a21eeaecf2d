/*
 * Turns a stems state into menu rows and gives the button that opens them. Title, rows and icon
 * colour are each derived from the state when asked for, and the button keeps its own copy of
 * state and handlers for that. The recovery rows are a function of their own because the badge's
 * menu shows them without a title.
 */
#include "ui/editor/StemsMenu.h"

#include <QPainter>

namespace editor
{
namespace
{
    const QColor red (0xE7, 0x35, 0x50);

    kit::MenuEntry entry (const char* label, const char* icon, std::function<void()> action, std::optional<QColor> colour = {})
    {
        // A null icon gives an empty icon name, and without a colour the entry keeps its default
        // text colour.
        kit::MenuEntry e;
        e.label = QString::fromUtf8 (label);
        e.leadingIcon = icon != nullptr ? QString::fromUtf8 (icon) : QString();
        e.action = std::move (action);
        if (colour)
            e.textColour = *colour;
        return e;
    }
} // namespace

QString stemsMenuTitle (const StemsMenuState& state)
{
    return state.missing ? QStringLiteral ("Stem files missing") : QStringLiteral ("Stem actions");
}

std::vector<kit::MenuEntry> missingStemsEntries (const StemActionHandlers& actions)
{
    // Each entry holds a copy of its handler, so the rows do not depend on the handlers' lifetime.
    // A handler that is not set still gives a row, with an empty action.
    return { entry ("Re-analyse stems", "assets/icons/stems.svg", actions.reanalyseStems),
             entry ("Disable stem playback", "assets/icons/close.svg", actions.disableStemPlayback),
             entry ("Relocate stems folder\u2026", "assets/icons/folder.svg", actions.relocateStemsFolder) };
}

std::vector<kit::MenuEntry> stemsMenuEntries (const StemsMenuState& state, const StemActionHandlers& actions)
{
    // The header row comes first in each case: missing stems give four rows, the other states two.
    std::vector<kit::MenuEntry> rows { kit::MenuEntry::header (stemsMenuTitle (state)) };
    if (state.missing)
    {
        const auto recovery = missingStemsEntries (actions);
        rows.insert (rows.end(), recovery.begin(), recovery.end());
    }
    else if (state.available)
        rows.push_back (entry ("Delete stem files", "assets/icons/stems-delete.svg", actions.deleteStemFiles, red));
    else if (state.splitting)
        rows.push_back (entry ("Abort splitting", "assets/icons/close.svg", actions.abortSplitting, red));
    else
        rows.push_back (entry ("Split stems", "assets/icons/stems.svg", actions.splitStems));
    return rows;
}

// The menu's initialiser reads owner, so owner must stay declared before menu. Being the last
// member, menu is also destroyed first, while the state and handlers its callback uses still
// exist.
StemsMenuButton::StemsMenuButton (StemsMenuState state, StemActionHandlers handlers, kit::MenuHost& menus, QWidget* parent)
    : kit::HoverWidget (parent), shown (state), actions (std::move (handlers)), menu (menus, kit::MenuButton::Options { {}, {}, { 0, 4 }, owner })
{
    setFixedSize (24, 24);
    setCursor (Qt::PointingHandCursor);
    menu.attach (*this, [this] { return stemsMenuEntries (shown, actions); });
}

QColor StemsMenuButton::iconColour() const
{
    // Hovering is tested first, so the light colour also replaces the pale yellow of missing
    // stems.
    if (hovered())
        return { 0xAF, 0xB9, 0xBD };
    return shown.missing ? QColor (0xFE, 0xF1, 0xC7) : QColor (0x66, 0x75, 0x79);
}

void StemsMenuButton::paintEvent (QPaintEvent*)
{
    // Three dots, upright: the menu's built-in icon, 16 px.
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setPen (Qt::NoPen);
    painter.setBrush (iconColour());
    // The dots are centred on x = 12, the middle of the 24 px button, and spaced evenly about y =
    // 12.
    for (const double y : { 7.0, 12.0, 17.0 })
        painter.drawEllipse (QPointF (12.0, y), 1.6, 1.6);
}

StemsMenuButton* stemsMenu (StemsMenuState state, StemActionHandlers actions, kit::MenuHost& menus, QWidget* parent)
{
    // Qt's parent owns the button; with a null parent the caller does.
    return new StemsMenuButton (state, std::move (actions), menus, parent);
}
} // namespace editor
