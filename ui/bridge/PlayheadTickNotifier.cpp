/*
 * Hands out subscriptions that own a listener and a weak link back to the notifier, and makes or
 * drops one frame ticker as listeners come and go. A ticker dropped inside its own callback is
 * parked rather than destroyed at once.
 */
#include "ui/bridge/PlayheadTickNotifier.h"

#include <utility>

namespace bridge
{
PlayheadTickNotifier::Subscription& PlayheadTickNotifier::Subscription::operator= (Subscription&& other) noexcept
{
    if (this != &other)
    {
        // Ending the old subscription first lets its notifier drop the ticker if that was the last
        // listener; a plain member-wise move would skip that check.
        reset();
        owner = std::move (other.owner);
        listening = std::move (other.listening);
    }
    return *this;
}

void PlayheadTickNotifier::Subscription::reset()
{
    if (! listening.active())
        return;
    // The listener must be gone before the owner counts what is left, or the last one would keep
    // the ticker alive.
    listening.reset();
    if (auto notifier = owner.lock())
        (*notifier)->subscriptionEnded();
    owner.reset();
}

PlayheadTickNotifier::PlayheadTickNotifier (std::function<bool()> isPlayingNow, toolkit::FrameClock& frameClock)
    : isPlaying (std::move (isPlayingNow)), clock (frameClock), self (std::make_shared<PlayheadTickNotifier*> (this))
{
}

PlayheadTickNotifier::~PlayheadTickNotifier() = default;

PlayheadTickNotifier::Subscription PlayheadTickNotifier::subscribe (std::function<void()> listener)
{
    if (ticker == nullptr)
    {
        // During a tick the parked ticker may be the one whose callback is running, so it is not
        // released here.
        if (! inTick)
            retiredTicker.reset();
        ticker = std::make_unique<toolkit::FrameTicker> ([this] { tick(); }, clock);
        if (isPlaying())
            ticker->start();
    }

    Subscription subscription;
    subscription.owner = self;
    subscription.listening = listen (std::move (listener));
    return subscription;
}

void PlayheadTickNotifier::unsubscribe (Subscription& subscription)
{
    subscription.reset();
}

void PlayheadTickNotifier::subscriptionEnded()
{
    if (listenerCount() > 0 || ticker == nullptr)
        return;
    ticker->stop();
    if (inTick)
        retiredTicker = std::move (ticker);
    else
        ticker.reset();
}

void PlayheadTickNotifier::playStateChanged()
{
    if (ticker == nullptr)
        return;

    const bool playing = isPlaying();
    if (! ticker->isRunning() && playing)
        ticker->start();
    else if (ticker->isRunning() && ! playing)
        ticker->stop();

    notify();
}

void PlayheadTickNotifier::tick()
{
    inTick = true;
    notify();
    inTick = false;
}
} // namespace bridge
