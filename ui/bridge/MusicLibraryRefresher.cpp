/*
 * Runs the engine's exists-on-disk check over the library on a worker, using request numbers to
 * tie each answer to its callback. A refresh reads the song count, starts the worker on first use,
 * stores the callback and sends the request; the worker adds up the chunk results and replies.
 * Stopping is final: later refreshes do nothing.
 */
#include "ui/bridge/MusicLibraryRefresher.h"

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/EngineSymbols.h"
#include "ui/bridge/MusicLibraryService.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace bridge
{
namespace
{
using RefreshExistsOnDisk = decltype (&::musicLibrary_refreshExistsOnDisk);
constexpr const char* refreshFunctionName = "musicLibrary_refreshExistsOnDisk";
} // namespace

MusicLibraryRefresher::MusicLibraryRefresher (Library libraryToRefresh) : library (std::move (libraryToRefresh)) {}

// The lambdas hold the service by reference, so it must outlive this object.
MusicLibraryRefresher::MusicLibraryRefresher (MusicLibraryService& service)
    : MusicLibraryRefresher (Library { [&service] { return service.numberOfSongs(); },
                                       [&service] { service.libraryChanged.notify(); } })
{
}

MusicLibraryRefresher::~MusicLibraryRefresher()
{
    stop();
}

void MusicLibraryRefresher::refresh (std::function<void (std::int64_t)> done)
{
    if (stopped)
        return;
    const auto count = library.numberOfSongs();
    // With no songs, nothing is sent and done is dropped uncalled.
    if (count <= 0)
        return;

    auto& refreshWorker = startedWorker();
    const auto number = ++lastRequestNumber;
    // Stored before the send, so the answer finds its callback however soon it comes.
    pending.emplace (number, std::move (done));
    refreshWorker.send ({ number, 0, count });
}

void MusicLibraryRefresher::stop()
{
    stopped = true;
    if (worker != nullptr)
        worker->stop();
    // Callbacks still waiting are dropped unrun; an answer handled after this finds no entry.
    pending.clear();
}

MusicLibraryRefresher::RefreshWorker& MusicLibraryRefresher::startedWorker()
{
    if (worker != nullptr)
        return *worker;

    // Worker thread only: looked up there, in the program's own table, and used nowhere else.
    auto refreshExistsOnDisk = std::make_shared<RefreshExistsOnDisk> (nullptr);

    RefreshWorker::Handlers handlers;
    handlers.onStart = [refreshExistsOnDisk] (RefreshWorker::Outbox&) {
        *refreshExistsOnDisk = reinterpret_cast<RefreshExistsOnDisk> (EngineSymbols::findInProgram (refreshFunctionName));
        if (*refreshExistsOnDisk == nullptr)
            std::fprintf (stderr, "%s\n", EngineSymbolMissing { refreshFunctionName }.message().c_str());
    };
    handlers.onMessage = [refreshExistsOnDisk] (const Request& request, RefreshWorker::Outbox& outbox) {
        std::int64_t total = 0;
        // Without the function the reply still goes out with total 0, so done runs but no library
        // change is told.
        if (auto* check = *refreshExistsOnDisk)
        {
            // One chunk at a time: the engine holds its library lock for each, and a stop
            // waits for no more than one.
            for (std::int64_t start = 0, remaining = request.count; remaining > 0 && ! outbox.stopping();)
            {
                // The last chunk may be shorter: if chunkSize were 100, 250 songs would go as (0,
                // 100), (100, 100), (200, 50).
                const auto n = std::min (remaining, chunkSize);
                total += check (start, n);
                start += n;
                remaining -= n;
            }
        }
        outbox.send ({ request.number, total });
        return true;
    };
    handlers.onAnswer = [this] (const Reply& reply) { return answer (reply); };

    worker = std::make_unique<RefreshWorker> (std::string (workerName), std::move (handlers));
    return *worker;
}

bool MusicLibraryRefresher::answer (const Reply& reply)
{
    auto found = pending.find (reply.number);
    if (found == pending.end())
        return true;

    // Taken out of the map before any callback runs, so a callback may call refresh or stop
    // without disturbing this entry.
    auto done = std::move (found->second);
    pending.erase (found);
    if (reply.total > 0 && library.changed)
        library.changed();
    if (done)
        done (reply.total);
    return true;
}
} // namespace bridge
