/*
 * Holds back a group of songs until none is still awaiting analysis, then imports the analysed
 * ones into the mix together. Each library notice drops songs that have left and checks the rest;
 * once all are ready, listening stops and the import is left to a frame callback. Cancelling stops
 * both the notices and that callback.
 */
#include "ui/editing/PendingImport.h"

#include "ui/bridge/Bound.h"
#include "ui/editing/SongPlacementCommands.h"

#include <algorithm>
#include <unordered_set>

namespace editing
{
namespace
{
    bool hasAnalysed (bridge::Handle<SongHandle> song)
    {
        return MIXWELL_ENGINE (songMusicalAnatomy_hasAnalysed) (song);
    }

    // A song whose analysis was aborted, or which left the queue without being analysed, will
    // never finish: waiting for it would keep the others out of the mix for good, so it counts
    // as failed.
    bool analysisStopped (bridge::Handle<SongHandle> song)
    {
        const auto status = MIXWELL_ENGINE (songInfo_annotationStatus) (song);
        return status == SONG_ANNOTATION_ABORTED || status == SONG_ANNOTATION_IDLE;
    }

    // Ready means that waiting is over, not that the song can be imported; runImport filters on
    // hasAnalysed.
    bool isReady (bridge::Handle<SongHandle> song)
    {
        return hasAnalysed (song) || MIXWELL_ENGINE (songInfo_analysisFailed) (song) || analysisStopped (song);
    }
} // namespace

PendingImport::PendingImport (bridge::Handle<MixHandle> mix, std::vector<bridge::Handle<SongHandle>> songs, kit::Notifier& libraryChanged)
    : target (mix), pending (std::move (songs))
{
    listening = libraryChanged.listen ([this] { this->libraryChanged(); });
    // Called directly for songs that are ready already, and only after listening is set, since the
    // method returns at once without it. The parameter of the same name makes this-> necessary.
    this->libraryChanged();
}

PendingImport::~PendingImport()
{
    // The notice and frame callbacks capture this, so neither may outlive the object.
    cancel();
}

void PendingImport::cancel()
{
    listening.reset();
    importDue = false;
    toolkit::FrameClock::shared().cancelFrame (importKey);
}

std::size_t PendingImport::readyCount() const
{
    return static_cast<std::size_t> (std::count_if (pending.begin(), pending.end(), isReady));
}

std::size_t PendingImport::waitingCount() const
{
    return pending.size() - readyCount();
}

void PendingImport::dropSongsNoLongerListed()
{
    std::unordered_set<SongHandle> listed;
    for (std::int64_t i = 0, count = MIXWELL_ENGINE (musicLibrary_numberOfSongs)(); i < count; ++i)
        listed.insert (MIXWELL_ENGINE (musicLibrary_songInfo) (i).song);
    std::erase_if (pending, [&] (bridge::Handle<SongHandle> song) { return ! listed.contains (song.get()); });
}

void PendingImport::libraryChanged()
{
    if (! listening.active())
        return;
    // Songs that have left are dropped first, so they neither hold up the others nor get asked for
    // their status.
    dropSongsNoLongerListed();
    if (pending.empty())
    {
        listening.reset();
        finished.notify();
        return;
    }
    if (readyCount() != pending.size())
        return;
    // Ending the subscription first keeps later notices from requesting the import again.
    listening.reset();
    importDue = true;
    toolkit::FrameClock::shared().requestFrame (importKey, [this] { runImport(); });
}

void PendingImport::runImport()
{
    if (! importDue)
        return;
    importDue = false;
    // The songs may have left the library between the notice and this frame.
    dropSongsNoLongerListed();
    auto songs = std::exchange (pending, {});
    std::erase_if (songs, [] (bridge::Handle<SongHandle> song) { return ! hasAnalysed (song); });
    if (! songs.empty())
        importSongsIntoMix (target, songs);
    // Sent even when no song qualified, so listeners learn that the wait is over.
    finished.notify();
}
} // namespace editing
