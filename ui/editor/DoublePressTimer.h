#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace editor
{
/** Tells a double press: a press starts a 300 ms timer, and a second press on the same target
    before it runs out is a double press and cancels it. A press on another target, or one after
    the timer ran out, starts it again. The clock is injectable so tests step time exactly.
    GUI thread. */
class DoublePressTimer
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::milliseconds window { 300 };

    DoublePressTimer();

    /** Replaces the clock (an empty one restores the steady clock). */
    void setClock (Clock clock);

    /** A press on `target` now; whether it completes a double press. */
    bool press (const std::string& target);
    /** Forgets a pending first press. */
    void cancel();

private:
    Clock now;
    std::string pendingTarget;
    std::chrono::steady_clock::time_point pendingSince;
    bool pending = false;
};
} // namespace editor
