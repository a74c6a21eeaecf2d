#include "ui/bridge/MixPlayerFunctions.h"

#include "ui/bridge/MixProjectFunctions.h"

namespace bridge
{
MixPlayerFunctions::MixPlayerFunctions()
{
    loadProject.require();
    loadedProject.require();
    play.require();
    stop.require();
    rewind.require();
    seekTo.require();
    seekToBeat.require();
    setAutoStop.require();
    setNextPlayheadPositionHint.require();
    isPlaying.require();
    playheadPositionInBeats.require();
    playheadPositionInSeconds.require();
    // Never read by the UI, required all the same: an engine without it is not the one we bind.
    MIXWELL_REQUIRE (mixPlayer_state);
    isPreviewing.require();
    lastLeveldB.require();
    wasClipping.require();
    clearClipping.require();
    lastLeveldBForLane.require();
    wasClippingForLane.require();
    clearClippingForLane.require();
    assignChangeCallbacks.require();
    MIXWELL_REQUIRE (mixPlayer_clearChangeCallbacks);
}

MixPlayerFunctions& MixPlayerFunctions::shared()
{
    // Made under the function-local static's guard; a constructor that throws leaves it unmade.
    static MixPlayerFunctions functions;
    return functions;
}

std::optional<Handle<ProjectHandle>> loadedPlayerProject()
{
    const auto project = MixPlayerFunctions::shared().loadedProject();
    if (project.isNull())
        return std::nullopt;
    return project;
}

bool loadProjectForPlayback (Handle<ProjectHandle> project)
{
    if (MixProjectFunctions::shared().loadMix (project).isNull())
        return false;
    MixPlayerFunctions::shared().loadProject (project);
    return true;
}

void stopPlayback()
{
    MixPlayerFunctions::shared().stop();
}

void rewindPlayback()
{
    MixPlayerFunctions::shared().rewind();
}

void startPlayback()
{
    MixPlayerFunctions::shared().play();
}

void seekPlaybackToBeat (double beat)
{
    MixPlayerFunctions::shared().seekToBeat (beat);
}
} // namespace bridge
