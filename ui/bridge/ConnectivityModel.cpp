/*
 * Reduces the network's state to one online flag, set once in the constructor and then updated
 * through reachabilityReported(). A given check replaces Qt's network information entirely, so
 * later changes then arrive only by calling that method directly.
 */
#include "ui/bridge/ConnectivityModel.h"

#include <QNetworkInformation>

namespace bridge
{
namespace
{
    ConnectivityModel::Reachability fromQt (QNetworkInformation::Reachability reachability)
    {
        switch (reachability)
        {
            case QNetworkInformation::Reachability::Disconnected: return ConnectivityModel::Reachability::disconnected;
            case QNetworkInformation::Reachability::Unknown: return ConnectivityModel::Reachability::unknown;
            // Local and Site land here too: a network without confirmed internet access still
            // counts as connected.
            default: return ConnectivityModel::Reachability::connected;
        }
    }
} // namespace

ConnectivityModel::ConnectivityModel (Check check)
{
    if (check)
    {
        isOnline = countsAsOnline (check());
        return;
    }
    // Without a backend (no network manager on the bus) the state is unknown: online.
    if (! QNetworkInformation::loadDefaultBackend() || QNetworkInformation::instance() == nullptr)
        return;
    auto* information = QNetworkInformation::instance();
    isOnline = countsAsOnline (fromQt (information->reachability()));
    // The context object of the connection: deleting it in the destructor disconnects the lambda,
    // which captures this. It stays null when no connection was made.
    systemReports = new QObject;
    QObject::connect (information, &QNetworkInformation::reachabilityChanged, systemReports,
                      [this] (QNetworkInformation::Reachability reachability) { reachabilityReported (fromQt (reachability)); });
}

ConnectivityModel::~ConnectivityModel()
{
    delete systemReports;
}

void ConnectivityModel::reachabilityReported (Reachability reachability)
{
    const bool now = countsAsOnline (reachability);
    if (now == isOnline)
        return;
    isOnline = now;
    notify();
}
} // namespace bridge
