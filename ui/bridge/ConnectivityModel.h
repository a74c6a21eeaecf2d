#pragma once

#include "ui/kit/Notifier.h"

#include <functional>

class QObject;

namespace bridge
{
/** Whether the app counts itself online, for the views that read it. It starts from one check
    of the network, online unless the check reports no connection at all (an unknown state is
    online), and tells its listeners when a later report changes the flag. GUI thread. */
class ConnectivityModel : public kit::Notifier
{
public:
    enum class Reachability
    {
        unknown,
        disconnected,
        connected
    };

    using Check = std::function<Reachability()>;

    /** With the system's check (Qt's network information, which also reports later changes)
        unless a check is given. */
    explicit ConnectivityModel (Check check = {});
    ~ConnectivityModel() override;

    bool online() const noexcept { return isOnline; }

    /** A new report of the network; the listeners are told when the flag changes. */
    void reachabilityReported (Reachability reachability);

    static bool countsAsOnline (Reachability reachability) noexcept { return reachability != Reachability::disconnected; }

private:
    bool isOnline = true;
    QObject* systemReports = nullptr;
};
} // namespace bridge
