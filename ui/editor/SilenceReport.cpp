/*
 * Shows an icon while there are silent positions and toggles a menu listing them. A left-button
 * release inside the icon opens the menu through the menu host, and the id it returns is kept in
 * `popup`; a later click or the destructor closes the menu by that id. With no positions the
 * widget has zero size, stays hidden and opens nothing.
 */
#include "ui/editor/SilenceReport.h"

#include "ui/kit/Cursors.h"
#include "ui/kit/Icons.h"
#include "ui/kit/MenuEntry.h"
#include "ui/kit/MenuHost.h"
#include "ui/kit/MenuModel.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>

#include <utility>

namespace editor
{
namespace
{
    const QColor warningRed { 0xE7, 0x35, 0x50 };
    const QColor reportText { 0xE3, 0xE8, 0xEA };
} // namespace

SilenceReport::SilenceReport (std::vector<double> positionsSeconds, kit::MenuHost& menuHost, QWidget* parent)
    : QWidget (parent), positions (std::move (positionsSeconds)), menus (menuHost)
{
    setCursor (Qt::PointingHandCursor);
    setFixedSize (sizeHint());
    setVisible (! positions.empty());
}

SilenceReport::~SilenceReport()
{
    // The host outlives this widget, so a menu still open has to be closed here or it would stay
    // behind.
    if (popup >= 0)
        menus.close (popup);
}

QString SilenceReport::positionsText (const std::vector<double>& positionsSeconds)
{
    // The C locale writes a decimal point whatever the user's locale, so the commas only separate
    // positions: 12 and 95.5119 give "12.000, 95.512".
    QStringList texts;
    for (const double seconds : positionsSeconds)
        texts.push_back (QLocale::c().toString (seconds, 'f', 3));
    return texts.join (QStringLiteral (", "));
}

bool SilenceReport::isPopupOpen() const
{
    // The id alone is not enough: it stays set when the menu is closed by other means than this
    // widget, so the host is asked too.
    return popup >= 0 && menus.isOpen (popup);
}

QSize SilenceReport::sizeHint() const
{
    return positions.empty() ? QSize (0, 0) : QSize (iconSize, iconSize);
}

void SilenceReport::paintEvent (QPaintEvent*)
{
    if (positions.empty())
        return;
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    kit::Icons::paint (painter, QRectF (rect()), QString::fromLatin1 (iconAsset), warningRed);
}

void SilenceReport::mouseReleaseEvent (QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains (event->position().toPoint()))
        togglePopup();
}

void SilenceReport::togglePopup()
{
    if (isPopupOpen())
    {
        // The id is reset before the host runs the close, so code reached from there already finds
        // no popup.
        menus.close (std::exchange (popup, -1));
        return;
    }
    if (positions.empty())
        return;
    auto heading = kit::MenuEntry::selectableText (QStringLiteral ("Silence detected in blocks at seconds:"));
    auto list = kit::MenuEntry::selectableText (positionsText (positions));
    heading.textColour = reportText;
    list.textColour = reportText;
    kit::MenuModel menu ({ std::move (heading), std::move (list) }, alive);
    const QRect anchor (mapToGlobal (QPoint (0, 0)), size());
    menu.setAnchorArea (anchor);
    // QRect's bottom is its last pixel row, so one more is added: an icon at y 100, 24 high, ends
    // at 123 and the menu starts at 124.
    popup = menus.open (std::move (menu), anchor.bottomLeft() + QPoint (0, 1));
}
} // namespace editor
