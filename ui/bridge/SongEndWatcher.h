#pragma once

#include "ui/kit/Notifier.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace bridge
{
/** The song player bar's end-of-song check: at every notice of the player it reads the
    playhead and the song's length, and when the playhead has reached the end it tells that the
    song ended, once per reaching (again only after the playhead went back before the end).

    A length that is not finite or not above 0 is unknown (a song still being read, nothing
    loaded): such a song never ends this way, where "position ≥ length" would end it at once.

    GUI thread only; listens from construction to destruction. */
class SongEndWatcher
{
public:
    /** Whether a playhead at `positionSecs` has reached the end of a song `lengthSecs` long. */
    static bool hasReachedEnd (double positionSecs, double lengthSecs) noexcept;

    SongEndWatcher (std::initializer_list<kit::Notifier*> notices,
                    std::function<double()> positionSecs,
                    std::function<double()> lengthSecs,
                    std::function<void()> songEnded);

    /** Runs the check now (as a notice would). */
    void check();

private:
    std::function<double()> position;
    std::function<double()> length;
    std::function<void()> ended;
    bool atEnd = false;
    std::vector<kit::Listening> listenings;
};
} // namespace bridge
