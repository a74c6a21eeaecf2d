/*
 * Starts a single-shot timer when the pointer enters a widget and shows the text when it fires.
 * Leaving, pressing a button or hiding the widget stops the wait and takes the tip down. The
 * filter swallows only the widget's tooltip events and lets the others through.
 */
#include "ui/kit/DelayedToolTip.h"

#include <QCursor>
#include <QEvent>
#include <QToolTip>

namespace kit
{
DelayedToolTip::DelayedToolTip (QWidget& widget, QString text, int delayMs)
    : QObject (&widget),
      target (&widget),
      tipText (std::move (text))
{
    wait.setSingleShot (true);
    wait.setTimerType (Qt::PreciseTimer);   // a coarse timer may fire 5 % early
    wait.setInterval (delayMs);
    connect (&wait, &QTimer::timeout, this, &DelayedToolTip::show);
    widget.installEventFilter (this);
}

void DelayedToolTip::setText (QString text)
{
    // A wait already running goes on and shows the new text, because show reads the text when the
    // timer fires.
    tipText = std::move (text);
    if (tipText.isEmpty())
        hide();
}

bool DelayedToolTip::eventFilter (QObject* watched, QEvent* event)
{
    if (watched != target)
        return false;

    switch (event->type())
    {
        case QEvent::Enter:
            if (! tipText.isEmpty())
                wait.start();
            break;
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::Hide:
            hide();
            break;
        case QEvent::ToolTip:
            // The widget's own tooltip would show after Qt's shorter delay.
            return true;
        default: break;
    }
    return false;
}

void DelayedToolTip::show()
{
    if (target == nullptr || tipText.isEmpty())
        return;

    isShown = true;
    QToolTip::showText (QCursor::pos(), tipText, target);
}

void DelayedToolTip::hide()
{
    wait.stop();
    // Qt has one tooltip for the whole application, so it is hidden only if this object showed
    // one; otherwise a tip of another widget could vanish.
    if (std::exchange (isShown, false))
        QToolTip::hideText();
}
} // namespace kit
