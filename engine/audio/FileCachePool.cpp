#include "engine/audio/FileCachePool.h"

#include "engine/audio/ClipPlayer.h"

#include <algorithm>

namespace kelvo::audio
{
FileCachePool::FileCachePool (juce::AudioFormatManager& manager) : formatManager (manager)
{
}

FileCachePool::~FileCachePool()
{
    // A priming its player retired may still hold a view on the clip players' loader thread;
    // it lets go before the caches do.
    ClipPlayer::waitForRetiredPrimings();
    // The caches first: their readers unregister from the caching thread, which then stops.
    files.clear();
}

std::shared_ptr<FileCache> FileCachePool::addFile (const File& file)
{
    for (const auto& cache : files)
        if (cache != nullptr && cache->getFile() == file)
            return cache;

    if (files.empty())
        cachingThread.startThread (juce::Thread::Priority::highest);

    if ((int) files.size() >= maxNumFiles)
        files.erase (files.begin());

    const auto details = readDetails (file, formatManager);
    if (! details)
        return nullptr;

    const bool hasBookmark = file.hasStoredBookmark();
    const bool scopeStarted = hasBookmark && file.startUsingBookmarkedFile();
    if (hasBookmark && ! scopeStarted)
        return nullptr;

    auto cache = std::make_shared<FileCache> (FileCache::Passkey {}, file, scopeStarted, *details, cachingThread);
    files.push_back (cache);
    return cache;
}

void FileCachePool::purgeUnused()
{
    files.erase (std::remove_if (files.begin(), files.end(),
                                 [] (const auto& cache) { return cache == nullptr || cache.use_count() == 1; }),
                 files.end());
}
} // namespace kelvo::audio
