#pragma once

#include "toolkit/Worker.h"
#include "ui/bridge/ArtworkRequest.h"
#include "ui/bridge/ArtworkResponse.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/Handle.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace bridge
{
/** Reads songs' artwork off the GUI thread: the engine may read the audio file's tags for it,
    so every load runs on one background worker, "song-artwork-helper", started at the first
    request and kept for the process. Requests are answered in the order they were made.

    Each answer is copied into bytes owned by the UI on the GUI thread, and then the engine's
    use of the song's artwork is released with `songInfo_unloadArtwork` there, once for every
    load, also when the song has no artwork (the engine counts every load). A reply whose
    request is unknown (already answered) is logged and dropped, never released twice.

    Made on the GUI thread; requests and answers are handled there, loads on the worker.
    `songInfo_loadArtwork` is looked up when the loader is made (EngineSymbolMissing when
    absent); `songInfo_unloadArtwork` at the first answer, whose absence ends the program
    naming it. */
class ArtworkLoader
{
public:
    /** The artwork's bytes as stored in the tags, or none when the song has no artwork. */
    using Result = std::optional<QByteArray>;
    using Completion = std::function<void (Result)>;

    /** The process's loader. */
    static ArtworkLoader& shared();

    ArtworkLoader();
    ~ArtworkLoader();
    ArtworkLoader (const ArtworkLoader&) = delete;
    ArtworkLoader& operator= (const ArtworkLoader&) = delete;

    /** Asks for the song's artwork; `done` runs on the GUI thread with the bytes, or none.
        Returns the request's id (0, 1, … in order). A view that may end before the answer
        guards its `done`: the request completes anyway and its bytes are dropped. */
    std::int64_t loadSongArtwork (Handle<SongHandle> song, Completion done);

    bool hasWorker() const noexcept { return worker != nullptr; }
    /** Requests sent and not yet answered. */
    std::size_t pendingCount() const noexcept { return pendingRequests.size(); }

    /** The GUI thread's handling of one answer (what the worker's port delivers). */
    void receive (const ArtworkResponse& response);

private:
    using ArtworkWorker = toolkit::Worker<ArtworkRequest, ArtworkResponse>;

    struct Pending
    {
        Handle<SongHandle> song;
        Completion done;
    };

    void startWorker();

    Bound<decltype (&::songInfo_loadArtwork)> load = MIXWELL_BINDING (songInfo_loadArtwork);
    Bound<decltype (&::songInfo_unloadArtwork)> unload = MIXWELL_BINDING (songInfo_unloadArtwork);
    std::int64_t nextRequestId = 0;
    std::map<std::int64_t, Pending> pendingRequests;
    std::unique_ptr<ArtworkWorker> worker;
};
} // namespace bridge
