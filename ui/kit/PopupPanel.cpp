/*
 * A top-level popup that adopts a content widget, stretches it over its own area and reports its
 * first hiding. Escape and a press outside both end in the hide event, so the notice is raised
 * there alone.
 */
#include "ui/kit/PopupPanel.h"

#include "ui/kit/PopupMenu.h"
#include "ui/kit/PopupMenuHost.h"

#include <QKeyEvent>
#include <QPainter>

namespace kit
{
PopupPanel::PopupPanel (QWidget* content, QSize size, QWidget* parent)
    : QWidget (parent, Qt::Popup | Qt::FramelessWindowHint), held (content)
{
    held->setParent (this);
    resize (size);
    held->setGeometry (rect());
}

void PopupPanel::showAt (QPoint globalPosition)
{
    move (keptOnScreen (globalPosition, size()));
    show();
    // Keys go to the content first; Escape reaches keyPressEvent when the content leaves it
    // unhandled.
    held->setFocus();
}

void PopupPanel::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.fillRect (rect(), PopupMenu::surface);
}

void PopupPanel::keyPressEvent (QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
    {
        close();
        return;
    }
    QWidget::keyPressEvent (event);
}

void PopupPanel::hideEvent (QHideEvent* event)
{
    QWidget::hideEvent (event);
    // A panel shown again and hidden a second time stays silent.
    if (closedOnce)
        return;
    closedOnce = true;
    if (onClosed)
        onClosed();
}

void PopupPanel::resizeEvent (QResizeEvent*)
{
    held->setGeometry (rect());
}
} // namespace kit
