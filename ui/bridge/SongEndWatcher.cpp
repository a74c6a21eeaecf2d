/*
 * Turns player notices into a single call per reached end by remembering whether the previous
 * check was already there.
 */
#include "ui/bridge/SongEndWatcher.h"

#include <cmath>
#include <utility>

namespace bridge
{
bool SongEndWatcher::hasReachedEnd (double positionSecs, double lengthSecs) noexcept
{
    return std::isfinite (lengthSecs) && lengthSecs > 0.0 && positionSecs >= lengthSecs;
}

SongEndWatcher::SongEndWatcher (std::initializer_list<kit::Notifier*> notices,
                                std::function<double()> positionSecs,
                                std::function<double()> lengthSecs,
                                std::function<void()> songEnded)
    : position (std::move (positionSecs)), length (std::move (lengthSecs)), ended (std::move (songEnded))
{
    for (auto* notifier : notices)
        listenings.push_back (notifier->listen ([this] { check(); }));
}

void SongEndWatcher::check()
{
    const bool reached = hasReachedEnd (position(), length());
    const bool newlyReached = reached && ! atEnd;
    // Stored before the callback, so a notice sent from within ended() finds the end already
    // known. With a length of 180, positions 179, 180, 181, 10, 180 call it twice.
    atEnd = reached;
    if (newlyReached)
        ended();
}
} // namespace bridge
