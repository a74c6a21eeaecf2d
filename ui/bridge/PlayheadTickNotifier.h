#pragma once

#include "toolkit/FrameClock.h"
#include "ui/kit/Notifier.h"

#include <functional>
#include <memory>

namespace bridge
{
/** A player's per-frame playhead ticks: a notifier whose listeners are told once per frame
    while the player plays, so that views re-read the playhead the engine moves without telling.

    The engine sends no playhead events, so ticks come from a frame ticker that exists only
    while someone subscribes: the first subscription creates it (running at once when the
    player plays), the last one's end drops it, and the player's play-state notices start and
    stop it in between (`playStateChanged`). With no ticker nothing polls and nothing is told.

    GUI thread only. */
class PlayheadTickNotifier : public kit::Notifier
{
public:
    /** A subscription to the ticks: ending it (destroyed or `reset`) removes its listener and,
        when it was the last, drops the ticker. Move-only; outliving the notifier is fine. */
    class Subscription
    {
    public:
        Subscription() = default;
        Subscription (Subscription&&) noexcept = default;
        Subscription& operator= (Subscription&& other) noexcept;
        Subscription (const Subscription&) = delete;
        Subscription& operator= (const Subscription&) = delete;
        ~Subscription() { reset(); }

        void reset();
        bool active() const { return listening.active(); }

    private:
        friend class PlayheadTickNotifier;
        std::weak_ptr<PlayheadTickNotifier*> owner;
        kit::Listening listening;
    };

    /** `isPlaying` asks the player whether it plays now (read when a ticker is made and at each
        play-state notice). */
    explicit PlayheadTickNotifier (std::function<bool()> isPlaying, toolkit::FrameClock& clock = toolkit::FrameClock::shared());
    ~PlayheadTickNotifier() override;

    /** Adds a listener told at every tick; the first subscription makes the ticker. */
    [[nodiscard]] Subscription subscribe (std::function<void()> listener);
    /** Ends the subscription (the same as resetting it). */
    void unsubscribe (Subscription& subscription);

    /** The play-state steps of a player's notice: without a ticker, nothing; otherwise start
        the ticker when the player plays and it is stopped, stop it when the player stopped and
        it runs, then tell the listeners once. */
    void playStateChanged();

    bool hasTicker() const noexcept { return ticker != nullptr; }
    bool isTicking() const { return ticker != nullptr && ticker->isRunning(); }

private:
    void subscriptionEnded();
    void tick();

    std::function<bool()> isPlaying;
    toolkit::FrameClock& clock;
    std::unique_ptr<toolkit::FrameTicker> ticker;
    // A ticker dropped by a listener during its own tick: the clock is still inside its call, so
    // it is destroyed only once that has returned.
    std::unique_ptr<toolkit::FrameTicker> retiredTicker;
    bool inTick = false;
    std::shared_ptr<PlayheadTickNotifier*> self;
};
} // namespace bridge
