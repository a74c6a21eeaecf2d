#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPoint>
#include <QThread>

#include <optional>

namespace xvfbtest
{
/** Records where the last real motion event arrived, in screen coordinates, at the objects it
    filters (one widget, or the whole application). */
struct MotionLog : QObject
{
    bool eventFilter (QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove)
            last = static_cast<QMouseEvent*> (event)->globalPosition().toPoint();
        return false;
    }

    /** Runs events until a motion at `screen` has arrived; false after 2 s without one. Polls
        finely: X answers within a millisecond, and hundreds of waits must stay quick. */
    bool arrives (QPoint screen)
    {
        QElapsedTimer waited;
        waited.start();
        while (last != screen)
        {
            if (waited.elapsed() > 2000)
                return false;
            QCoreApplication::processEvents();
            QThread::usleep (100);
        }
        return true;
    }

    std::optional<QPoint> last;
};
} // namespace xvfbtest
