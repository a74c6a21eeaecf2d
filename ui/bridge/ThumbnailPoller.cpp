/*
 * Turns repeated loaded-or-not answers into starting and stopping one lazily made frame ticker,
 * which is kept after a stop so that a later incomplete answer restarts it instead of making
 * another.
 */
#include "ui/bridge/ThumbnailPoller.h"

#include <utility>

namespace bridge
{
ThumbnailPoller::ThumbnailPoller (std::function<void()> step, toolkit::FrameClock& frameClock)
    : pollStep (std::move (step)), clock (frameClock)
{
}

ThumbnailPoller::~ThumbnailPoller() = default;

void ThumbnailPoller::check (bool loaded)
{
    if (loaded)
    {
        stop();
        return;
    }
    if (ticker == nullptr)
        ticker = std::make_unique<toolkit::FrameTicker> ([this] { pollStep(); }, clock);
    if (! ticker->isRunning())
        ticker->start();
}

void ThumbnailPoller::stop()
{
    if (ticker != nullptr && ticker->isRunning())
        ticker->stop();
}
} // namespace bridge
