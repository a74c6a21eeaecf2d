#pragma once

#include "toolkit/FrameClock.h"

#include <functional>
#include <memory>

namespace bridge
{
/** The frame polling of a waveform view whose thumbnail the engine fills in without telling:
    `check` decides whether polling must run, and while it runs the view's poll step is called
    once per frame. The frame ticker is made on the first check that finds the thumbnail
    incomplete, so a view that starts complete never makes one and idle views cost no frames.

    GUI thread only. The ticker ends with the poller, so no poll reaches an ended view. */
class ThumbnailPoller
{
public:
    explicit ThumbnailPoller (std::function<void()> pollStep, toolkit::FrameClock& clock = toolkit::FrameClock::shared());
    ~ThumbnailPoller();
    ThumbnailPoller (const ThumbnailPoller&) = delete;
    ThumbnailPoller& operator= (const ThumbnailPoller&) = delete;

    /** Loaded: stops the ticker when it runs. Otherwise makes the ticker if there is none and
        starts it unless it runs. */
    void check (bool loaded);
    /** Stops polling (the thumbnail completed during a poll, or the view went away). */
    void stop();

    bool hasTicker() const noexcept { return ticker != nullptr; }
    bool isPolling() const { return ticker != nullptr && ticker->isRunning(); }

private:
    std::function<void()> pollStep;
    toolkit::FrameClock& clock;
    std::unique_ptr<toolkit::FrameTicker> ticker;
};
} // namespace bridge
