#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace uitest
{
/** Sends one left-button mouse event at `local` (the widget's coordinates) with `buttons` held
    after it, as the window system would deliver it to the widget. GUI thread. */
inline void sendMouse (QWidget& widget, QEvent::Type type, QPointF local, Qt::MouseButtons buttons = Qt::LeftButton)
{
    QMouseEvent event (type, local, widget.mapToGlobal (local), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent (&widget, &event);
}

/** A left click (press, then release) at the widget's centre. GUI thread. */
inline void clickCentre (QWidget& widget)
{
    const QPointF centre (widget.width() / 2.0, widget.height() / 2.0);
    sendMouse (widget, QEvent::MouseButtonPress, centre, Qt::LeftButton);
    sendMouse (widget, QEvent::MouseButtonRelease, centre, Qt::NoButton);
}
} // namespace uitest
