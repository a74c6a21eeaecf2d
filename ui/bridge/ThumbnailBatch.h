#pragma once

#include "toolkit/FrameClock.h"
#include "ui/bridge/Handle.h"
#include "ui/bridge/ThumbnailPoller.h"

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

namespace bridge
{
/** The mix editor canvas's thumbnail loading: the clips of the mix are started a batch of at
    most 12 at a time, in the mix's order, and the next batch starts only when the whole batch
    is complete. While a batch loads, the canvas is rebuilt every frame.

    A clip whose thumbnail can never complete (an unreadable file, a missing stem while stem
    playback is on: the engine then reports it playable but never loaded) must not hold back
    the clips after it: an entry still incomplete after `maxPollsPerClip` polls leaves the batch
    and is not started again until `retryAbandoned` (or, once it has left the mix, at all).

    GUI thread only. */
class ThumbnailBatch
{
public:
    static constexpr int maxClips = 12;
    static constexpr int maxPollsPerClip = 600;

    /** `rebuild` redraws the canvas at every poll. Nothing is started until `fill`. */
    ThumbnailBatch (Handle<MixHandle> mix, std::function<void()> rebuild, toolkit::FrameClock& clock = toolkit::FrameClock::shared());

    /** Starts the next clips: walks the mix's clips in order, skipping those that cannot play
        or are loaded already, until the batch is full; then polls unless it is complete. Run at
        the canvas's start, when clips are added or removed and when the library changes. */
    void fill();
    /** Whether the batch is done: drops clips the mix no longer holds and clips that have
        polled too long; when all left are loaded (or none is left), starts the next batch, and
        is done only if that one is empty. */
    bool isComplete();
    /** Lets the clips given up on be started again by the next `fill` (their files may have
        come back). */
    void retryAbandoned();

    const std::vector<Handle<MixClipHandle>>& clips() const noexcept { return batch; }
    bool isPolling() const { return poller.isPolling(); }
    bool hasTicker() const noexcept { return poller.hasTicker(); }

private:
    struct Entry
    {
        Handle<MixClipHandle> clip;
        int polls = 0;
    };

    void poll();
    void startNext();
    void dropRemovedClips();
    void syncClips();

    Handle<MixHandle> mix;
    std::function<void()> rebuild;
    std::vector<Entry> entries;
    std::vector<Handle<MixClipHandle>> batch;
    std::set<std::uintptr_t> abandoned;
    ThumbnailPoller poller;
};
} // namespace bridge
