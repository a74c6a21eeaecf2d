#pragma once

#include "ui/bridge/Handle.h"

#include <optional>

namespace bridge
{
/** The mix editor's play/stop action (Space) for the editor's project and, when the editor has
    a range selection, its start beat.

    When the mix player holds another project (or none), the toggle stops it, rewinds, loads the
    editor's project and plays it from the range start: the player was just stopped, though the
    engine may still report it playing until its next audio block. A project whose mix cannot
    be loaded ends the toggle there, with the player stopped and rewound, rather than playing
    the other project from the editor's range. When the player holds the editor's project, it
    stops a playing mix, or else plays from the range start (or where the playhead stands).

    GUI thread. */
void togglePlayback (Handle<ProjectHandle> project, std::optional<double> rangeStartBeat);
} // namespace bridge
