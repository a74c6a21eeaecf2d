#pragma once

#include "toolkit/FrameClock.h"

#include <cstdint>
#include <memory>

namespace uitest
{
/** A waveform thumbnail of the fake engine that fills in over frames: its handle (a song
    thumbnail's or a clip's address, as the fake's fully-loaded queries see it) reads as not
    loaded until `framesToFill` frames of the clock have run, then as loaded. Zero frames: loaded
    at once; `never`: stays loading (an unreadable file). Ending it leaves the flag as it is.
    GUI thread. */
class FakeThumbnail
{
public:
    static constexpr int never = -1;

    FakeThumbnail (const void* handle, int framesToFill, toolkit::FrameClock& clock = toolkit::FrameClock::shared());
    ~FakeThumbnail();
    FakeThumbnail (const FakeThumbnail&) = delete;
    FakeThumbnail& operator= (const FakeThumbnail&) = delete;

    /** Marks it loaded now, whatever frames remain. */
    void complete();
    bool isComplete() const noexcept { return completed; }
    /** Frames counted while it was filling. */
    int framesSeen() const noexcept { return frames; }

private:
    void setLoaded (bool loaded);

    std::uint64_t key;
    int framesToFill;
    int frames = 0;
    bool completed = false;
    std::unique_ptr<toolkit::FrameTicker> ticker;
};
} // namespace uitest
