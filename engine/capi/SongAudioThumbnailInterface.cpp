#include "engine/capi/EngineLifecycle.h"
#include "engine/capi/SongInfoRecord.h"
#include "engine/capi/kelvo_song_info.h"

#include "engine/audio/FileCache.h"
#include "engine/audio/WaveformThumbnail.h"

#include <algorithm>
#include <cmath>

using kelvo::audio::FileCache;
using kelvo::audio::WaveformThumbnail;

namespace
{
FileCache* cacheOf (SongThumbnailHandle handle) noexcept
{
    return reinterpret_cast<FileCache*> (handle);
}

WaveformThumbnail* thumbnailOf (SongThumbnailHandle handle) noexcept
{
    const auto* cache = cacheOf (handle);
    return cache == nullptr ? nullptr : cache->getThumbnail();
}
} // namespace

SongAudioThumbnail songAudioThumbnail_startLoading (SongHandle handle)
{
    auto* song = kelvo::capi::songOf (handle);
    auto* engine = kelvo::capi::currentEngine();
    if (song == nullptr)
        return SongAudioThumbnail { nullptr, 0.0 };

    const auto durationSecs = kelvo::capi::recordDurationSecsOf (*song);
    if (engine == nullptr)
        return SongAudioThumbnail { nullptr, durationSecs };

    // A missing or unreadable file has no cache: the UI draws no waveform for it.
    auto& pool = engine->fileCachePool;
    auto cache = pool.addFile (*song);
    if (cache == nullptr)
        return SongAudioThumbnail { nullptr, durationSecs };

    // A stem keeps any thumbnail it has; any other song gets one with bands if its own lacks them.
    cache->startLoadingThumbnail (0, pool.getFormatManager(), pool.getThumbnailCache(), ! song->isStem());
    auto* address = cache.get();
    // The pool lists only the newest caches and purges unused ones; the song's share keeps the
    // handle valid as long as the song.
    song->keepThumbnailCache (std::move (cache));
    return SongAudioThumbnail { reinterpret_cast<SongThumbnailHandle> (address), durationSecs };
}

bool songAudioThumbnail_isFullyLoaded (SongThumbnailHandle handle)
{
    const auto* thumbnail = thumbnailOf (handle);
    return thumbnail != nullptr && thumbnail->isFullyLoaded();
}

float songAudioThumbnail_peakAmplitude (SongThumbnailHandle handle, double startSecs, double endSecs)
{
    const auto* thumbnail = thumbnailOf (handle);
    if (thumbnail == nullptr)
        return 0.0f;
    float minimum = 0.0f, maximum = 0.0f;
    thumbnail->getApproximateMinMax (startSecs, endSecs, 0, minimum, maximum);
    return std::max (maximum, std::abs (minimum));
}

int32_t songAudioThumbnail_fillMultibandPeakFrame (SongThumbnailHandle handle, double startSecs, double secsPerFrame,
                                                   int32_t frameCount, float* output)
{
    const auto* thumbnail = thumbnailOf (handle);
    if (thumbnail == nullptr || output == nullptr || frameCount <= 0)
        return 0;

    const auto floatCount = 3 * static_cast<size_t> (frameCount);
    std::fill (output, output + floatCount, 0.0f);

    if (! std::isfinite (startSecs) || ! std::isfinite (secsPerFrame) || secsPerFrame <= 0.0
        || thumbnail->getNumChannels() <= 0)
        return 0;

    // One count of the finished points for the whole fill, so the frames agree with each other
    // while the loader goes on.
    const auto pointsReady = thumbnail->getNumPointsFinished();
    for (int32_t i = 0; i < frameCount; ++i)
    {
        const double t0 = static_cast<double> (i) * secsPerFrame + startSecs;
        auto* frame = output + 3 * static_cast<size_t> (i);
        thumbnail->aggregateMultibandTimeRange (t0, t0 + secsPerFrame, 0, pointsReady, frame[0], frame[1], frame[2]);
    }
    return frameCount;
}
