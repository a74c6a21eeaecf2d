/*
 * Decides from the project loaded in the shared player whether one key press loads, stops or
 * starts playback.
 */
#include "ui/bridge/PlaybackToggle.h"

#include "ui/bridge/MixPlayerFunctions.h"

namespace bridge
{
void togglePlayback (Handle<ProjectHandle> project, std::optional<double> rangeStartBeat)
{
    auto& player = MixPlayerFunctions::shared();
    const auto loaded = loadedPlayerProject();

    // An empty optional also compares unequal, so a player without a project comes here but skips
    // the stop.
    if (loaded != project)
    {
        if (loaded.has_value())
            player.stop();
        player.rewind();
        if (! loadProjectForPlayback (project))
            return;
    }
    else if (player.isPlaying())
    {
        player.stop();
        return;
    }

    if (rangeStartBeat.has_value())
        player.seekToBeat (*rangeStartBeat);
    player.play();
}
} // namespace bridge
