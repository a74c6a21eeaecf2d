/*
 * Compares each press with the remembered one by clock time; nothing runs in the background, so an
 * old press expires only when the next one is compared.
 */
#include "ui/editor/DoublePressTimer.h"

namespace editor
{
DoublePressTimer::DoublePressTimer()
{
    setClock ({});
}

void DoublePressTimer::setClock (Clock clock)
{
    now = clock ? std::move (clock) : Clock ([] { return std::chrono::steady_clock::now(); });
}

bool DoublePressTimer::press (const std::string& target)
{
    const auto at = now();
    // The limit is exclusive: 299 ms completes a double press, 300 ms starts again.
    if (pending && target == pendingTarget && at - pendingSince < window)
    {
        pending = false;
        return true;
    }
    pending = true;
    pendingTarget = target;
    pendingSince = at;
    return false;
}

void DoublePressTimer::cancel()
{
    pending = false;
}
} // namespace editor
