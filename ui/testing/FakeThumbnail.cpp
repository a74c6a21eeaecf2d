/*
 * Scripts the fake engine's fully-loaded answers over time: a positive frame count starts a ticker
 * that counts clock frames and then completes, zero completes in the constructor, and a negative
 * count starts no ticker, leaving completion to an explicit call.
 */
#include "ui/testing/FakeThumbnail.h"

#include "ui/testing/FakeEngine.h"

#include <cstdint>

namespace uitest
{
FakeThumbnail::FakeThumbnail (const void* handle, int frameCount, toolkit::FrameClock& clock)
    : key (static_cast<std::uint64_t> (reinterpret_cast<std::uintptr_t> (handle))), framesToFill (frameCount)
{
    if (framesToFill == 0)
    {
        complete();
        return;
    }
    setLoaded (false);
    if (framesToFill > 0)
    {
        ticker = std::make_unique<toolkit::FrameTicker> (
            [this] {
                // With three frames to fill, the first two leave it loading and the third
                // completes it, which also stops this ticker from within its own callback.
                if (++frames >= framesToFill)
                    complete();
            },
            clock);
        ticker->start();
    }
}

FakeThumbnail::~FakeThumbnail() = default;

void FakeThumbnail::complete()
{
    completed = true;
    setLoaded (true);
    if (ticker != nullptr)
        ticker->stop();
}

void FakeThumbnail::setLoaded (bool loaded)
{
    // One flag serves both families: song thumbnails and clips never share an address.
    auto& fake = FakeEngine::instance();
    fake.setIntFor ("songAudioThumbnail_isFullyLoaded", key, loaded ? 1 : 0);
    fake.setIntFor ("mixClip_isAudioThumbnailFullyLoaded", key, loaded ? 1 : 0);
}
} // namespace uitest
