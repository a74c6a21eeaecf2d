/*
 * Connects the engine's song player to the views' notifiers. The engine calls plain C functions
 * that carry no context, so they reach the service through one file-wide pointer, which the
 * constructor sets and the destructor clears. From there each callback runs its entry method,
 * which tells the matching notifiers.
 */
#include "ui/bridge/SongPlayerService.h"

#include <cstdio>

namespace bridge
{
namespace
{
    // The service the engine reports to: the one made last, while it lives.
    SongPlayerService* reportingService = nullptr;

    void reportMissingService (const char* callback)
    {
        std::fprintf (stderr, "Mixwell: song player %s callback without a SongPlayerService\n", callback);
        std::fflush (stderr);
    }

    extern "C" {
    static void songPlayerPlayStatusChanged (void)
    {
        if (reportingService == nullptr)
            return reportMissingService ("play-status");
        reportingService->playStatusEntry();
    }

    static void songPlayerLoadedSongChanged (void)
    {
        if (reportingService == nullptr)
            return reportMissingService ("loaded-song");
        reportingService->loadedSongEntry();
    }
    }
} // namespace

std::shared_ptr<SongPlayerService> SongPlayerService::instance (AudioEngineBridge& bridge)
{
    // One service per bridge; the program has one bridge, tests start several in turn.
    static std::shared_ptr<SongPlayerService> service;
    static const AudioEngineBridge* serviceBridge = nullptr;
    if (service == nullptr || serviceBridge != &bridge)
    {
        // Made before serviceBridge changes: if the constructor throws, the earlier service stays
        // and the next call tries again.
        service = std::make_shared<SongPlayerService>();
        serviceBridge = &bridge;
    }
    return service;
}

SongPlayerService::SongPlayerService (toolkit::FrameClock& clock) : playheadNotifier ([this] { return isPlaying(); }, clock)
{
    // Each check precedes the registration below, so a throw leaves no pointer to a half-made
    // service.
    loadSong.require();
    loadedSong.require();
    play.require();
    stop.require();
    rewind.require();
    seekTo.require();
    isPlaying.require();
    playheadPosition.require();
    MIXWELL_REQUIRE (songPlayer_state);
    isPreviewing.require();
    assignChangeCallbacks.require();
    MIXWELL_REQUIRE (songPlayer_clearChangeCallbacks);

    // Set before the callbacks are assigned, so that even an immediate callback finds the service.
    reportingService = this;
    assignChangeCallbacks (&songPlayerPlayStatusChanged, &songPlayerLoadedSongChanged);
}

SongPlayerService::~SongPlayerService()
{
    // When one service replaces another, the new one registers before the old one is destroyed;
    // the old one must not clear that pointer.
    if (reportingService == this)
        reportingService = nullptr;
}

void SongPlayerService::playStatusEntry()
{
    playStatusNotifier.notify();
    playheadNotifier.playStateChanged();
}

void SongPlayerService::loadedSongEntry()
{
    loadedSongNotifier.notify();
}
} // namespace bridge
