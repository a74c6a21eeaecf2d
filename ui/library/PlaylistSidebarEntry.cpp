/*
 * Draws one playlist's row and handles its selection, hover, options menu and renaming in place.
 * The name label lets the mouse through to the row except while `editing` is set, so a click on
 * the text selects the playlist like a click beside it. `showOptions` is run on each hover change
 * and when the menu opens or closes. The name belongs to the playlist service: renaming writes it
 * there and reads it back.
 */
#include "ui/library/PlaylistSidebarEntry.h"

#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"
#include "ui/kit/InlineEditableLabel.h"
#include "ui/kit/MenuEntry.h"
#include "ui/kit/MenuHost.h"
#include "ui/kit/MenuModel.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace library
{
PlaylistSidebarEntry::PlaylistSidebarEntry (Config config, QWidget* parent) : kit::HoverWidget (parent), settings (std::move (config))
{
    setFixedHeight (entryHeight);
    setCursor (Qt::PointingHandCursor);

    kit::InlineEditableLabel::Options field;
    field.display = { kit::Fonts::flex (14, 400), textColour() };
    field.editing = { kit::Fonts::flex (14, 400), selectedText };
    field.cursor = Qt::PointingHandCursor;
    // The label and this entry share the flag, which is how the listener below learns that editing
    // has begun or ended.
    field.editingFlag = editing;
    name = new kit::InlineEditableLabel (settings.playlists.name (settings.playlist), [this] (const QString& text) { rename (text); },
                                         field, this);
    // Clicks select the playlist; only "Rename..." opens the field.
    name->setAttribute (Qt::WA_TransparentForMouseEvents);
    editingChanged = editing->listen ([this] { name->setAttribute (Qt::WA_TransparentForMouseEvents, ! editing->get()); });

    kit::AppButton::Options more;
    more.icon = QStringLiteral ("assets/icons/more.svg");
    more.style = kit::AppButton::Style::flat;
    more.size = QSize (optionsSize, optionsSize);
    more.onClick = [this] (QPoint) { openMenu (QCursor::pos()); };
    options = new kit::AppButton (more, this);
    options->setToolTip (QStringLiteral ("Show playlist options"));
    options->hide();
}

PlaylistSidebarEntry::~PlaylistSidebarEntry()
{
    // The menu's closed handler must not reach this entry any more.
    alive.reset();
    // The menu's rename action captures `this`, so the menu may not stay open longer than the
    // entry lives.
    if (openMenuToken)
        settings.menus.close (*openMenuToken);
}

QSize PlaylistSidebarEntry::sizeHint() const
{
    return { 216, entryHeight };
}

QColor PlaylistSidebarEntry::background() const
{
    // Selection wins over hover: a selected row keeps the full fill under the pointer, any other
    // hovered row gets the same colour at 66 percent.
    if (settings.selected)
        return selectedFill;
    if (hovered())
    {
        QColor faded = selectedFill;
        faded.setAlphaF (0.66);
        return faded;
    }
    return Qt::transparent;
}

QColor PlaylistSidebarEntry::textColour() const
{
    return settings.selected ? selectedText : plainText;
}

void PlaylistSidebarEntry::resizeEvent (QResizeEvent*)
{
    const int left = paddingX + iconSize + iconGap;
    const int right = width() - paddingX - optionsSize;
    options->move (right, (height() - optionsSize) / 2);
    // The name ends 4 px before the options button even while the button is hidden, so the text
    // does not move on hover. The lower bound of 0 keeps the width from going negative in a very
    // narrow row.
    name->setGeometry (left, 0, std::max (0, right - 4 - left), height());
}

void PlaylistSidebarEntry::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setPen (Qt::NoPen);
    painter.setBrush (background());
    painter.drawRoundedRect (QRectF (rect()), 4.0, 4.0);
    const QRectF glyph (paddingX, (height() - iconSize) / 2.0, iconSize, iconSize);
    kit::Icons::paint (painter, glyph, QString::fromLatin1 (icon), textColour());
}

void PlaylistSidebarEntry::hoverChanged()
{
    showOptions();
}

void PlaylistSidebarEntry::showOptions()
{
    // The button stays while its menu is open, even when the pointer has left the row for the
    // menu.
    options->setVisible (hovered() || menuOpen());
}

void PlaylistSidebarEntry::mousePressEvent (QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        openMenu (event->globalPosition().toPoint());
    // Accepting every press keeps it from the parent widget and makes this row receive the
    // release, where a left click takes effect.
    event->accept();
}

void PlaylistSidebarEntry::mouseReleaseEvent (QMouseEvent* event)
{
    // Pressing on the row and letting go outside it selects nothing.
    if (event->button() == Qt::LeftButton && rect().contains (event->position().toPoint()) && settings.select)
        settings.select();
}

int PlaylistSidebarEntry::openMenu (QPoint globalPosition)
{
    kit::MenuEntry renameEntry;
    renameEntry.label = QStringLiteral ("Rename...");
    renameEntry.leadingIcon = QString::fromLatin1 (renameIcon);
    renameEntry.action = [this] { startRenaming(); };
    kit::MenuEntry deleteEntry;
    deleteEntry.label = QStringLiteral ("Delete");
    deleteEntry.leadingIcon = QString::fromLatin1 (deleteIcon);
    deleteEntry.textColour = deleteColour;
    deleteEntry.iconTint = deleteColour;
    deleteEntry.action = settings.remove;

    kit::MenuModel menu ({ std::move (renameEntry), kit::MenuEntry::divider(), std::move (deleteEntry) }, alive);
    // Runs however the menu is closed by its host while the entry lives. The token is cleared
    // before the button's visibility is decided again, and `rebuild` comes last, so nothing here
    // uses the entry after that callback.
    menu.setClosedHandler ([this] {
        openMenuToken.reset();
        showOptions();
        if (settings.rebuild)
            settings.rebuild();
    });
    const int token = settings.menus.open (std::move (menu), globalPosition);
    // Kept so that the destructor can close this menu, and set before `showOptions` so the button
    // is judged with the menu open.
    openMenuToken = token;
    showOptions();
    return token;
}

void PlaylistSidebarEntry::startRenaming()
{
    // The label must take the mouse before the field opens, so that clicks land in the text and
    // not on the row.
    name->setAttribute (Qt::WA_TransparentForMouseEvents, false);
    name->startEditing();
}

void PlaylistSidebarEntry::rename (const QString& text)
{
    settings.playlists.changeName (settings.playlist, text);
    // Shows the name as the service now holds it, even if that differs from the typed text.
    name->setText (settings.playlists.name (settings.playlist));
}
} // namespace library
