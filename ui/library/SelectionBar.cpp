/*
 * Draws the bar and turns its mouse and key events into calls on the shared song selection. The
 * bar keeps no selection of its own: the listener set up in the constructor runs refresh(), which
 * derives the label, width and visibility from the selection. menuPart() and closeButton() compute
 * the geometry from the label, and sizeHint(), painting and hit testing all use them, so they stay
 * in step.
 */
#include "ui/library/SelectionBar.h"

#include "ui/bridge/SongListSelection.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace library
{
namespace
{
    const QColor textColour { 0xE3, 0xE8, 0xEA };

    QFont labelFont()
    {
        return kit::Fonts::flex (14, 400);
    }
} // namespace

SelectionBar::SelectionBar (bridge::SongListSelection& songs, std::function<void (QPoint)> openMenu, QWidget* parent)
    : QWidget (parent), selection (songs), openSongMenu (std::move (openMenu))
{
    // Without tracking, Qt sends moves only while a button is held, and the hover fill would not
    // follow the pointer.
    setMouseTracking (true);
    setFocusPolicy (Qt::StrongFocus);
    listening = selection.listen ([this] { refresh(); });
    refresh();
}

void SelectionBar::refresh()
{
    const auto count = selection.selectedSongs().size();
    label = QStringLiteral ("%1 selected").arg (count);
    resize (sizeHint());
    // Read before setVisible() changes it, so the focus is taken when the bar comes up and not at
    // each later change of the selection. isHidden() is the bar's own flag: a hidden parent does
    // not make it count as appearing.
    const bool appearing = count > 0 && isHidden();
    setVisible (count > 0);
    if (appearing)
        setFocus();
    update();
}

QRectF SelectionBar::menuPart() const
{
    // Left margin, text, gap, chevron, right margin. A text 70 wide gives 12 + 70 + 4 + 16 + 12 =
    // 114; the divider then takes 114 to 115, the close button 115 to 147, and the bar is 147
    // wide.
    const double text = std::ceil (QFontMetricsF (labelFont()).horizontalAdvance (label));
    return { 0, 0, 12.0 + text + 4.0 + 16.0 + 12.0, double (barHeight) };
}

QRectF SelectionBar::closeButton() const
{
    return { menuPart().right() + 1.0, 0, 32, 32 };
}

QSize SelectionBar::sizeHint() const
{
    return { static_cast<int> (closeButton().right()), barHeight };
}

void SelectionBar::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    const QRectF box (0, 0, sizeHint().width(), barHeight);
    painter.setPen (Qt::NoPen);
    painter.setBrush (background);
    painter.drawRoundedRect (box, 4.0, 4.0);
    const auto menu = menuPart();
    if (menu.contains (pointer))
    {
        painter.save();
        // The whole bar's rounded box is filled through a clip, so the hover fill has round
        // corners at the left and a straight edge at the divider.
        painter.setClipRect (menu);
        painter.setBrush (menuHovered);
        painter.drawRoundedRect (box, 4.0, 4.0);
        painter.restore();
    }
    painter.setFont (labelFont());
    painter.setPen (textColour);
    const QRectF textBox (12.0, 0, menu.width() - 12.0 - 4.0 - 16.0 - 12.0, barHeight);
    painter.drawText (textBox, Qt::AlignVCenter | Qt::AlignLeft, label);
    kit::Icons::paint (painter, QRectF (textBox.right() + 4.0, 8, 16, 16), QStringLiteral ("assets/icons/chevron_down.svg"), textColour);
    painter.fillRect (QRectF (menu.right(), 0, 1.0, barHeight), divider);
    const auto close = closeButton();
    kit::Icons::paint (painter, QRectF (close.center() - QPointF (8, 8), QSizeF (16, 16)), QStringLiteral ("assets/icons/close.svg"),
                       textColour);
}

void SelectionBar::mousePressEvent (QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (closeButton().contains (event->position()))
        selection.clearSelection();
    else if (menuPart().contains (event->position()) && openSongMenu)
        openSongMenu (event->globalPosition().toPoint());
}

void SelectionBar::mouseMoveEvent (QMouseEvent* event)
{
    pointer = event->position();
    update();
}

void SelectionBar::leaveEvent (QEvent*)
{
    // A point outside the menu part, so the hover fill goes when the pointer leaves.
    pointer = { -1, -1 };
    update();
}

void SelectionBar::keyPressEvent (QKeyEvent* event)
{
    const auto key = event->key();
    // Other keys go to the base class, which leaves them unaccepted so that they can reach the
    // parent.
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return QWidget::keyPressEvent (event);
    // Shift as it is held now, repeats included; other modifiers play no part.
    selection.stepSelection (key == Qt::Key_Up, event->modifiers() & Qt::ShiftModifier);
    event->accept();
}

bool SelectionBar::selectAll()
{
    if (selection.shownSongs().empty())
        return false;
    selection.selectAllShown();
    return true;
}

bool SelectionBar::removeFromPlaylist()
{
    // Needs both a shown playlist and a selected song; in the plain library the request reports
    // false and changes nothing.
    if (selection.source().shownPlaylist.isNull() || selection.selectedSongs().empty())
        return false;
    selection.removeSelectedFromPlaylist();
    return true;
}

bool SelectionBar::escapeSelection()
{
    if (selection.selectedSongs().empty())
        return false;
    selection.escapeSelection();
    return true;
}
} // namespace library
