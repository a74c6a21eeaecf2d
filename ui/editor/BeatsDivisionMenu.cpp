/*
 * Shows the current beats division as a short text with a drop icon and supplies the rows of its
 * menu. The value goes round through the preferences: a picked row stores its division there, the
 * preferences call the listener, and the listener asks for a repaint that reads the value afresh.
 * The widget therefore keeps no copy of the division that could fall behind.
 */
#include "ui/editor/BeatsDivisionMenu.h"

#include "ui/bridge/UiPreferences.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"
#include "ui/kit/MenuEntry.h"

#include <QPainter>

namespace editor
{
namespace
{
    const QColor textColour (0x45, 0x50, 0x54);
    constexpr double iconSize = 12.0;
} // namespace

BeatsDivisionMenu::BeatsDivisionMenu (kit::MenuHost& menus, bridge::UiPreferences& uiPreferences, QWidget* parent)
    : QWidget (parent), preferences (uiPreferences)
{
    setFocusPolicy (Qt::NoFocus);
    menuButton = std::make_unique<kit::MenuButton> (menus, kit::MenuButton::Options { {}, QStringLiteral ("Beats timeline division"), {}, {} });
    menuButton->attach (*this, [this] { return menuEntries(); });
    divisionChanges = preferences.listen ([this] { update(); });
}

QString BeatsDivisionMenu::text() const
{
    // Whole-number division: 4 beats give "•1" and 128 give "•32", while a stored 6 would also
    // show as "•1".
    return QStringLiteral ("•%1").arg (preferences.timelineBeatsDivision() / 4);
}

std::vector<kit::MenuEntry> BeatsDivisionMenu::menuEntries() const
{
    std::vector<kit::MenuEntry> rows;
    for (const auto& entry : entries)
    {
        kit::MenuEntry row;
        row.label = QString::fromUtf8 (entry.label);
        // Holds the preferences by reference and the number by value, so the row needs neither
        // this widget nor the loop variable when it is picked.
        row.action = [&prefs = preferences, division = entry.division] { prefs.setTimelineBeatsDivision (division); };
        rows.push_back (std::move (row));
    }
    return rows;
}

void BeatsDivisionMenu::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    const QFont font = kit::Fonts::mono (12.0, 500);
    painter.setFont (font);
    painter.setPen (textColour);
    const QRectF area = rect();
    const QString shown = text();
    const double textWidth = painter.fontMetrics().horizontalAdvance (shown);
    // Text and icon are centred as one group: 100 px of width with 20 px of text puts the text at
    // 34 and the icon at 54.
    const double left = (area.width() - textWidth - iconSize) / 2.0;
    painter.drawText (QRectF (left, 0, textWidth, area.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    kit::Icons::paint (painter, QRectF (left + textWidth, (area.height() - iconSize) / 2.0, iconSize, iconSize),
                       QStringLiteral ("assets/icons/chevron_down.svg"), textColour);
}
} // namespace editor
