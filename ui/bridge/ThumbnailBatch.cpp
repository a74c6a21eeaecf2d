/*
 * Loads the thumbnails of a mix's clips in bounded batches and has the canvas redrawn while they
 * load. `fill` tops up the batch and hands its state to the poller; each poll then runs
 * `isComplete`, which ages the entries, gives up on slow ones and starts the next batch. `entries`
 * is the working state, and `batch` is a copy of its clips that `syncClips` must renew after every
 * change.
 */
#include "ui/bridge/ThumbnailBatch.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"

#include <algorithm>
#include <utility>

namespace bridge
{
namespace
{
    std::uintptr_t addressOf (Handle<MixClipHandle> clip)
    {
        return reinterpret_cast<std::uintptr_t> (clip.get());
    }

    bool isLoaded (Handle<MixClipHandle> clip)
    {
        return MIXWELL_ENGINE (mixClip_isAudioThumbnailFullyLoaded) (clip);
    }
} // namespace

ThumbnailBatch::ThumbnailBatch (Handle<MixHandle> mixToLoad, std::function<void()> rebuildCanvas, toolkit::FrameClock& clock)
    : mix (mixToLoad), rebuild (std::move (rebuildCanvas)), poller ([this] { poll(); }, clock)
{
}

void ThumbnailBatch::fill()
{
    // A clip given up on that left the mix is forgotten: its address may come back as a new clip.
    std::erase_if (abandoned, [this] (std::uintptr_t address) {
        return ! MIXWELL_ENGINE (mix_containsClip) (mix, Handle<MixClipHandle> (reinterpret_cast<MixClipHandle> (address)));
    });
    // Dropping removed clips first frees their places for `startNext`.
    dropRemovedClips();
    startNext();
    poller.check (isComplete());
}

void ThumbnailBatch::startNext()
{
    const auto count = clipCountOf (mix);
    for (std::int64_t index = 0; index < count && entries.size() < static_cast<std::size_t> (maxClips); ++index)
    {
        const auto clip = clipOf (mix, index);
        if (clip.get() == nullptr || abandoned.contains (addressOf (clip)))
            continue;
        // `fill` can run while a batch is still loading, so a clip already in it must not be
        // started twice or have its polls reset.
        const bool queued = std::any_of (entries.begin(), entries.end(), [&] (const Entry& e) { return e.clip == clip; });
        if (queued || ! isPlayable (clip) || isLoaded (clip))
            continue;
        MIXWELL_ENGINE (mixClip_startLoadingAudioThumbnail) (clip);
        entries.push_back ({ clip, 0 });
    }
    syncClips();
}

void ThumbnailBatch::dropRemovedClips()
{
    std::erase_if (entries, [this] (const Entry& entry) { return ! MIXWELL_ENGINE (mix_containsClip) (mix, entry.clip); });
    syncClips();
}

// Not a plain query: each call counts one poll against every unloaded clip and may start new
// loads.
bool ThumbnailBatch::isComplete()
{
    // A batch emptied by deletions counts as complete, so the clips after it start at once.
    dropRemovedClips();
    bool allLoaded = true;
    for (auto& entry : entries)
    {
        if (isLoaded (entry.clip))
            continue;
        // The count rises before the test, so a clip is given up at its 601st incomplete check. It
        // does not clear `allLoaded`, so it cannot hold back an otherwise finished batch.
        if (++entry.polls > maxPollsPerClip)
            abandoned.insert (addressOf (entry.clip));
        else
            allLoaded = false;
    }
    if (! allLoaded)
    {
        // Clips just given up leave now, while the others go on loading with their counts kept.
        std::erase_if (entries, [this] (const Entry& entry) { return abandoned.contains (addressOf (entry.clip)); });
        syncClips();
        return false;
    }

    entries.clear();
    startNext();
    // Still empty after `startNext` means that no clip was left to start.
    return entries.empty();
}

void ThumbnailBatch::retryAbandoned()
{
    abandoned.clear();
}

void ThumbnailBatch::poll()
{
    if (isComplete())
        poller.stop();
    // Runs after the completing poll too, so the last thumbnails reach the canvas.
    if (rebuild)
        rebuild();
}

void ThumbnailBatch::syncClips()
{
    batch.clear();
    for (const auto& entry : entries)
        batch.push_back (entry.clip);
}
} // namespace bridge
