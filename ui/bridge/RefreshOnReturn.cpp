/*
 * Compares each reported application state with the last one and refreshes the library only on a
 * step from another state to active.
 */
#include "ui/bridge/RefreshOnReturn.h"

#include "ui/bridge/MusicLibraryRefresher.h"

#include <QGuiApplication>

namespace bridge
{
RefreshOnReturn::RefreshOnReturn (MusicLibraryRefresher& refresherToUse)
    : refresher (refresherToUse), last (QGuiApplication::applicationState())
{
    if (auto* application = qobject_cast<QGuiApplication*> (QCoreApplication::instance()))
        connection = QObject::connect (application, &QGuiApplication::applicationStateChanged, application,
                                       [this] (Qt::ApplicationState state) { stateChanged (state); });
}

RefreshOnReturn::~RefreshOnReturn()
{
    // The connection's context is the application, not this object, so without this the lambda
    // could run on a destroyed `this`.
    QObject::disconnect (connection);
}

void RefreshOnReturn::stateChanged (Qt::ApplicationState state)
{
    const bool resumed = state == Qt::ApplicationActive && last != Qt::ApplicationActive;
    last = state;
    if (resumed)
        refresher.refresh();
}
} // namespace bridge
