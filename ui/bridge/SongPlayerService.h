#pragma once

#include "ui/bridge/Bound.h"
#include "ui/bridge/PlayheadTickNotifier.h"
#include "ui/kit/Notifier.h"

#include <memory>

namespace bridge
{
class AudioEngineBridge;

/** The engine's song player (one song of the library, apart from the mix player) for the
    views: its functions, bound together when the service is made, and three notifiers fed by
    the engine's callbacks.

    The engine's two callbacks are entry points with C linkage that reach the service made
    last; with none alive they log "Mixwell: song player play-status callback without a
    SongPlayerService" (or "… loaded-song callback …") and do nothing. The callbacks are
    never cleared.

    GUI thread only. */
class SongPlayerService
{
public:
    /** The service, created on the first call for the starting bridge; the same one after.
        Throws EngineSymbolMissing naming the first absent function, keeping nothing. */
    static std::shared_ptr<SongPlayerService> instance (AudioEngineBridge& bridge);

    /** Binds the twelve functions (two only for their presence) and assigns the callbacks. */
    explicit SongPlayerService (toolkit::FrameClock& clock = toolkit::FrameClock::shared());
    ~SongPlayerService();
    SongPlayerService (const SongPlayerService&) = delete;
    SongPlayerService& operator= (const SongPlayerService&) = delete;

    /** Told when the engine reports that the player started or stopped. */
    kit::Notifier playStatusNotifier;
    /** Per-frame ticks while playing, and one after each play-status notice while a view
        subscribes. */
    PlayheadTickNotifier playheadNotifier;
    /** Told when the engine reports that another song was loaded. */
    kit::Notifier loadedSongNotifier;

    /** The record of the song to play (a record naming no song unloads the player). */
    Bound<decltype (&::songPlayer_loadSong)> loadSong = MIXWELL_BINDING (songPlayer_loadSong);
    /** A copy of the loaded song's record: song handle 0 and a null artist with none loaded
        (see SongRecord::fromInfo). */
    Bound<decltype (&::songPlayer_loadedSong)> loadedSong = MIXWELL_BINDING (songPlayer_loadedSong);
    Bound<decltype (&::songPlayer_play)> play = MIXWELL_BINDING (songPlayer_play);
    Bound<decltype (&::songPlayer_stop)> stop = MIXWELL_BINDING (songPlayer_stop);
    Bound<decltype (&::songPlayer_rewind)> rewind = MIXWELL_BINDING (songPlayer_rewind);
    /** A fraction of the song's length, 0…1. */
    Bound<decltype (&::songPlayer_seekTo)> seekTo = MIXWELL_BINDING (songPlayer_seekTo);
    Bound<decltype (&::songPlayer_isPlaying)> isPlaying = MIXWELL_BINDING (songPlayer_isPlaying);
    /** Seconds from the song's start. */
    Bound<decltype (&::songPlayer_playheadPositionInSeconds)> playheadPosition =
        MIXWELL_BINDING (songPlayer_playheadPositionInSeconds);
    Bound<decltype (&::songPlayer_isPreviewing)> isPreviewing = MIXWELL_BINDING (songPlayer_isPreviewing);
    Bound<decltype (&::songPlayer_assignChangeCallbacks)> assignChangeCallbacks =
        MIXWELL_BINDING (songPlayer_assignChangeCallbacks);

    /** What the engine's callbacks run (public for the entry points). */
    void playStatusEntry();
    void loadedSongEntry();
};
} // namespace bridge
