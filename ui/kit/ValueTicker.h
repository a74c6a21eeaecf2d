#pragma once

#include "toolkit/FrameClock.h"

#include <functional>
#include <optional>

namespace kit
{
/** A view's per-frame reading of one value (a level, a load): at every frame it stores the
    reading as the latest and raises the maximum seen so far to it. A NaN reading (a source
    with nothing to measure yet) is only the latest: it neither becomes nor erases the maximum,
    which would otherwise stay NaN for good, since nothing compares larger than NaN.
    GUI thread; the source is read on the frame clock's frames while started. */
class ValueTicker
{
public:
    explicit ValueTicker (std::function<double()> read, toolkit::FrameClock& clock = toolkit::FrameClock::shared());

    /** Starts the readings; a ticker that runs already is left as it is. */
    void start();
    void stop();
    bool isRunning() const { return ticker.isRunning(); }

    /** None before the first frame. */
    std::optional<double> latest() const { return lastReading; }
    /** The largest number read; none before the first one. */
    std::optional<double> maximum() const { return largest; }

private:
    void readOnce();

    std::function<double()> read;
    std::optional<double> lastReading;
    std::optional<double> largest;
    toolkit::FrameTicker ticker;
};
} // namespace kit
