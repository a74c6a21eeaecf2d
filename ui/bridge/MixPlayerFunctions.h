#pragma once

#include "ui/bridge/Bound.h"
#include "ui/bridge/Handle.h"

#include <optional>

namespace bridge
{
/** The mix player functions of the engine, bound together when the object is made: a missing
    export, also one of the two looked up and not kept (`mixPlayer_state`,
    `mixPlayer_clearChangeCallbacks`), fails the whole object at once (`EngineSymbolMissing`
    naming it). The engine has one mix player, addressed without a handle.

    GUI thread; the level and playhead queries read values the audio thread writes and never
    wait for it, so they may be called every frame. */
class MixPlayerFunctions
{
public:
    /** Binds all twenty-two functions now, in order; throws EngineSymbolMissing for the first one
        missing. */
    MixPlayerFunctions();

    /** The process's object, made on first use (a failure propagates, and the next call tries
        again). */
    static MixPlayerFunctions& shared();

    Bound<decltype (&::mixPlayer_loadProject)> loadProject = MIXWELL_BINDING (mixPlayer_loadProject);
    Bound<decltype (&::mixPlayer_loadedProject)> loadedProject = MIXWELL_BINDING (mixPlayer_loadedProject);
    Bound<decltype (&::mixPlayer_play)> play = MIXWELL_BINDING (mixPlayer_play);
    Bound<decltype (&::mixPlayer_stop)> stop = MIXWELL_BINDING (mixPlayer_stop);
    Bound<decltype (&::mixPlayer_rewind)> rewind = MIXWELL_BINDING (mixPlayer_rewind);
    /** A fraction of the mix's duration, 0…1. */
    Bound<decltype (&::mixPlayer_seekTo)> seekTo = MIXWELL_BINDING (mixPlayer_seekTo);
    Bound<decltype (&::mixPlayer_seekToBeat)> seekToBeat = MIXWELL_BINDING (mixPlayer_seekToBeat);
    Bound<decltype (&::mixPlayer_setAutoStop)> setAutoStop = MIXWELL_BINDING (mixPlayer_setAutoStop);
    /** A beat: where the player keeps clips ready while stopped. */
    Bound<decltype (&::mixPlayer_setNextPlayheadPositionHint)> setNextPlayheadPositionHint =
        MIXWELL_BINDING (mixPlayer_setNextPlayheadPositionHint);
    Bound<decltype (&::mixPlayer_isPlaying)> isPlaying = MIXWELL_BINDING (mixPlayer_isPlaying);
    Bound<decltype (&::mixPlayer_playheadPositionInBeats)> playheadPositionInBeats =
        MIXWELL_BINDING (mixPlayer_playheadPositionInBeats);
    Bound<decltype (&::mixPlayer_playheadPositionInSeconds)> playheadPositionInSeconds =
        MIXWELL_BINDING (mixPlayer_playheadPositionInSeconds);
    Bound<decltype (&::mixPlayer_isPreviewing)> isPreviewing = MIXWELL_BINDING (mixPlayer_isPreviewing);
    /** The master level in dB, widened to a double. */
    Bound<decltype (&::mixPlayer_lastLeveldB)> lastLeveldB = MIXWELL_BINDING (mixPlayer_lastLeveldB);
    Bound<decltype (&::mixPlayer_wasClipping)> wasClipping = MIXWELL_BINDING (mixPlayer_wasClipping);
    Bound<decltype (&::mixPlayer_clearClipping)> clearClipping = MIXWELL_BINDING (mixPlayer_clearClipping);
    /** Lane and meter (0 left, 1 right) as 16-bit indexes; a value that does not fit is refused. */
    Bound<decltype (&::mixPlayer_lastLeveldBForLane)> lastLeveldBForLane = MIXWELL_BINDING (mixPlayer_lastLeveldBForLane);
    Bound<decltype (&::mixPlayer_wasClippingForLane)> wasClippingForLane = MIXWELL_BINDING (mixPlayer_wasClippingForLane);
    Bound<decltype (&::mixPlayer_clearClippingForLane)> clearClippingForLane =
        MIXWELL_BINDING (mixPlayer_clearClippingForLane);
    Bound<decltype (&::mixPlayer_assignChangeCallbacks)> assignChangeCallbacks =
        MIXWELL_BINDING (mixPlayer_assignChangeCallbacks);
};

/** The project the mix player holds, or none. GUI thread. */
std::optional<Handle<ProjectHandle>> loadedPlayerProject();

/** Loads the project's mix (when not loaded yet) and hands the project to the mix player.
    False, leaving the player alone, when the mix cannot be loaded. GUI thread. */
bool loadProjectForPlayback (Handle<ProjectHandle> project);

/** The mix player's transport, for views. GUI thread. */
void stopPlayback();
void rewindPlayback();
void startPlayback();
void seekPlaybackToBeat (double beat);
} // namespace bridge
