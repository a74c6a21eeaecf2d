#pragma once

#include "toolkit/Worker.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

namespace bridge
{
class MusicLibraryService;

/** Re-checks, for every song of the music library, whether its file still exists, on the
    background worker "music-library-refresh-helper" (OS name "music-library-r"), which calls
    the engine's `musicLibrary_refreshExistsOnDisk` itself in chunks of 50 songs and answers
    with the number of songs whose state changed. When any did, the library is told it changed,
    so that every library view rebuilds.

    The worker starts on the first refresh of a library that has songs and lives until this
    object ends or the application quits (joined before the engine stops); a refresh still in
    flight then tells nothing. Refreshes are independent: each gets its own total.

    GUI thread only (the worker's thread is private to it). */
class MusicLibraryRefresher
{
public:
    static constexpr std::string_view workerName = "music-library-refresh-helper";
    static constexpr std::int64_t chunkSize = 50;

    /** What the refresher asks of the music library, on the GUI thread. */
    struct Library
    {
        /** The library's song count (`musicLibrary_numberOfSongs`). */
        std::function<std::int64_t()> numberOfSongs;
        /** Tells the library's change notifier (`libraryChanged`). */
        std::function<void()> changed;
    };

    explicit MusicLibraryRefresher (Library library);
    /** Over the music library service: its song count and its `libraryChanged`. The service
        must outlive the refresher. */
    explicit MusicLibraryRefresher (MusicLibraryService& service);
    ~MusicLibraryRefresher();

    MusicLibraryRefresher (const MusicLibraryRefresher&) = delete;
    MusicLibraryRefresher& operator= (const MusicLibraryRefresher&) = delete;

    /** Checks every song now: a library without songs sends nothing (and starts no worker).
        `done`, when given, receives this refresh's total once the worker has answered; the
        library is told of a change before it, and only when the total is above 0. */
    void refresh (std::function<void (std::int64_t total)> done = {});

    /** Ends the worker (its running chunk first); the refreshes in flight tell nothing, and
        later refreshes do nothing. */
    void stop();

    /** Whether the worker has been started. */
    bool hasWorker() const noexcept { return worker != nullptr; }
    /** Refreshes sent and not yet answered. */
    int refreshesInFlight() const noexcept { return static_cast<int> (pending.size()); }

    struct Request
    {
        static constexpr std::string_view typeName = "RefreshRequest";
        std::int64_t number = 0;
        std::int64_t firstIndex = 0; // always 0: the worker checks the whole library
        std::int64_t count = 0;
    };
    struct Reply
    {
        static constexpr std::string_view typeName = "RefreshReply";
        std::int64_t number = 0;
        std::int64_t total = 0;
    };

private:
    using RefreshWorker = toolkit::Worker<Request, Reply>;

    RefreshWorker& startedWorker();
    bool answer (const Reply& reply);

    Library library;
    bool stopped = false;
    std::int64_t lastRequestNumber = 0;
    std::map<std::int64_t, std::function<void (std::int64_t)>> pending;
    std::unique_ptr<RefreshWorker> worker;
};
} // namespace bridge
