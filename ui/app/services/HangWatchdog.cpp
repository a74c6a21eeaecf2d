/*
 * Watches for a silent GUI thread from a second thread, which wakes at each interval and compares
 * the clock with the last beat. The beat time and the flags are atomics shared by both sides; the
 * mutex guards only `stopping` and the wait.
 */
#include "ui/app/services/HangWatchdog.h"

namespace app
{
// `thread` is declared last, so watch() starts with every other member already built.
HangWatchdog::HangWatchdog (Report onHang, std::chrono::milliseconds silent, std::chrono::milliseconds interval)
    : report (std::move (onHang)), silence (silent), checkEvery (interval), lastBeatMs (nowMs()), thread ([this] { watch(); })
{
}

HangWatchdog::~HangWatchdog()
{
    {
        const std::lock_guard hold (lock);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

std::int64_t HangWatchdog::nowMs() noexcept
{
    using namespace std::chrono;
    return duration_cast<milliseconds> (steady_clock::now().time_since_epoch()).count();
}

void HangWatchdog::beat() noexcept
{
    lastBeatMs.store (nowMs());
    hangReported.store (false);
}

void HangWatchdog::pause() noexcept
{
    paused.store (true);
}

void HangWatchdog::resume() noexcept
{
    // A hang is measured from the resume on, not from before the pause.
    lastBeatMs.store (nowMs());
    hangReported.store (false);
    // Cleared last, so the watching thread does not measure from the old beat.
    paused.store (false);
}

void HangWatchdog::watch()
{
    std::unique_lock hold (lock);
    while (! wake.wait_for (hold, checkEvery, [this] { return stopping; }))
    {
        if (paused.load() || hangReported.load())
            continue;
        const auto silent = std::chrono::milliseconds (nowMs() - lastBeatMs.load());
        if (silent < silence)
            continue;
        // Set before the report runs, so a beat during it arms the next one.
        hangReported.store (true);
        ++reported;
        // The report runs unlocked, so it does not hold up the destructor's setting of `stopping`.
        hold.unlock();
        if (report)
            report (silent);
        hold.lock();
    }
}
} // namespace app
