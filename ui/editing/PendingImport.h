#pragma once

#include "toolkit/FrameClock.h"
#include "ui/bridge/Handle.h"
#include "ui/kit/Notifier.h"

#include <cstddef>
#include <vector>

namespace editing
{
/** Songs the user asked to add to a mix while they were still being analysed: they go after the
    end of the mix ("Import songs") once every one of them is analysed or failed its analysis.
    A song whose analysis was aborted or stopped (not analysed, and no longer queued or
    analysing) counts as failed; failed songs are left out of the import.

    It follows the music library: at each change it first drops the songs the library no longer
    lists (a cancelled analysis queue removes them, and their handles must not be read again),
    then counts the ready ones. When all are ready it stops listening and imports at the next
    frame, never inside the library's notice; then it tells `finished`. When every song was
    dropped it stops listening and tells `finished` without an import or an undo step. Ending
    it (the editor closing) cancels a wait and an import not yet run. GUI thread. */
class PendingImport
{
public:
    /** Starts listening to `libraryChanged` (the music library's change notice) and checks the
        songs once: songs that are already ready import at the next frame. */
    PendingImport (bridge::Handle<MixHandle> mix, std::vector<bridge::Handle<SongHandle>> songs, kit::Notifier& libraryChanged);
    ~PendingImport();
    PendingImport (const PendingImport&) = delete;
    PendingImport& operator= (const PendingImport&) = delete;

    bridge::Handle<MixHandle> mix() const noexcept { return target; }
    /** The songs still pending, in the order given; empty once imported or dropped. */
    const std::vector<bridge::Handle<SongHandle>>& songs() const noexcept { return pending; }

    /** Pending songs that are analysed or whose analysis failed or stopped. */
    std::size_t readyCount() const;
    /** Pending songs still queued or being analysed. */
    std::size_t waitingCount() const;
    /** Whether it still listens to the library or has an import due. */
    bool isActive() const noexcept { return listening.active() || importDue; }

    /** Stops listening and drops an import not yet run; `finished` is not told. */
    void cancel();

    /** Told once, after the import ran or when no song was left to import. */
    kit::Notifier finished;

private:
    void libraryChanged();
    void dropSongsNoLongerListed();
    void runImport();

    bridge::Handle<MixHandle> target;
    std::vector<bridge::Handle<SongHandle>> pending;
    kit::Listening listening;
    bool importDue = false;
    const toolkit::FrameClock::Key importKey = toolkit::FrameClock::nextKey();
};
} // namespace editing
