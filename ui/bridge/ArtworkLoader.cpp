#include "ui/bridge/ArtworkLoader.h"

#include <cstdio>
#include <utility>

namespace bridge
{
ArtworkLoader& ArtworkLoader::shared()
{
    // Never destroyed: views may still ask while statics are torn down at exit; the worker is
    // joined at quit by the toolkit.
    static auto* loader = new ArtworkLoader();
    return *loader;
}

ArtworkLoader::ArtworkLoader()
{
    // Bound here, on the GUI thread, so that the worker only ever calls a resolved address.
    load.require();
}

ArtworkLoader::~ArtworkLoader() = default;

void ArtworkLoader::startWorker()
{
    worker = std::make_unique<ArtworkWorker> (
        "song-artwork-helper",
        ArtworkWorker::Handlers {
            {},
            [this] (const ArtworkRequest& request, ArtworkWorker::Outbox& outbox) {
                outbox.send (ArtworkResponse { request.requestId, load (request.song) });
                return true;
            },
            [this] (const ArtworkResponse& response) {
                receive (response);
                return true;
            } });
}

std::int64_t ArtworkLoader::loadSongArtwork (Handle<SongHandle> song, Completion done)
{
    if (worker == nullptr)
        startWorker();
    const auto id = nextRequestId++;
    pendingRequests.emplace (id, Pending { song, std::move (done) });
    worker->send (ArtworkRequest { id, song });
    return id;
}

void ArtworkLoader::receive (const ArtworkResponse& response)
{
    const auto found = pendingRequests.find (response.requestId);
    if (found == pendingRequests.end())
    {
        std::fprintf (stderr, "Mixwell: artwork reply for unknown request %lld dropped\n",
                      static_cast<long long> (response.requestId));
        return;
    }
    auto pending = std::move (found->second);
    pendingRequests.erase (found);

    // Copied before the release: the engine may free the bytes once its count reaches 0.
    Result bytes;
    const auto& artwork = response.artwork;
    if (artwork.data != nullptr && artwork.size > 0)
        bytes = QByteArray (reinterpret_cast<const char*> (artwork.data), static_cast<qsizetype> (artwork.size));
    unload (pending.song);

    if (pending.done)
        pending.done (std::move (bytes));
}
} // namespace bridge
