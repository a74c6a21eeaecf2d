#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace app
{
/** Tells when the GUI thread has stopped answering: the GUI thread beats (`beat`, from a timer
    of its event loop) and a thread of the watchdog's own checks the time since the last beat;
    once it exceeds the threshold (2 s) it reports the hang once, and again only after the GUI
    thread has beaten since. While paused nothing is reported (a pause also forgets a hang in
    progress). `beat`, `pause`, `resume` and `running` may be called from any thread; the
    report runs on the watchdog's thread. */
class HangWatchdog
{
public:
    static constexpr std::chrono::milliseconds threshold { 2000 };

    using Report = std::function<void (std::chrono::milliseconds silentFor)>;

    explicit HangWatchdog (Report report, std::chrono::milliseconds silence = threshold,
                           std::chrono::milliseconds checkEvery = std::chrono::milliseconds (100));
    /** Stops and joins the thread. */
    ~HangWatchdog();

    HangWatchdog (const HangWatchdog&) = delete;
    HangWatchdog& operator= (const HangWatchdog&) = delete;

    void beat() noexcept;
    void pause() noexcept;
    void resume() noexcept;
    bool running() const noexcept { return ! paused.load(); }
    int reports() const noexcept { return reported.load(); }

private:
    static std::int64_t nowMs() noexcept;
    void watch();

    Report report;
    const std::chrono::milliseconds silence;
    const std::chrono::milliseconds checkEvery;
    std::atomic<std::int64_t> lastBeatMs;
    std::atomic<bool> paused { false };
    std::atomic<bool> hangReported { false };
    std::atomic<int> reported { 0 };
    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
    std::thread thread;
};
} // namespace app
