#pragma once

#include "ui/bridge/Handle.h"
#include "ui/kit/Notifier.h"

#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

namespace bridge
{
enum class MixExportState
{
    idle,
    starting,
    rendering,
    aborting,
    finished
};

/** Runs one mix's export from the UI side: starts the engine's exporter, polls its progress every
    20 ms until the export ends, lets the user abort, collects the engine's suspicious zero
    timestamps and releases the exporter. Tells its listeners after every poll and every action.

    An export the engine stops without finishing it (negative progress, `mix_finishedExport`
    false, no abort asked) is over, not still running: the exporter is cleared and the export
    ends `finished` with `failed()` set, as does one whose start the engine refused (an empty
    path from `mix_beginExport`); either prints "Mixwell: the export stopped without writing a
    file". An abort that comes after the engine finished but before a poll
    saw it is completed as an abort.

    The engine renders on its own thread; the controller only reads what it reports. GUI thread;
    the timer stops with the controller, so no poll reaches an ended one (an export still running
    then is left to the engine, which ends its export thread when it goes). */
class MixExportController : public kit::Notifier
{
public:
    static constexpr int pollIntervalMs = 20;

    /** `timer`: polls run by themselves every 20 ms; `manual`: only through `poll` (tests). */
    enum class Polling
    {
        timer,
        manual
    };

    /** `onChanged` is called when an export starts, after an abort has completed and when the
        finished export is dismissed. */
    explicit MixExportController (std::function<void()> onChanged = {}, Polling polling = Polling::timer);
    ~MixExportController() override;
    MixExportController (const MixExportController&) = delete;
    MixExportController& operator= (const MixExportController&) = delete;

    /** Prepares the mix's exporter, begins the export and starts polling. Ignored while an export
        is under way (not idle). */
    void begin (Handle<MixHandle> mix, const QString& fileName, const QString& folderPath, const QString& format,
                std::int64_t bitDepth, std::int64_t qualityIndex);
    /** "Abort": asks the engine to stop; the polls complete it. Only while starting or rendering. */
    void abort();
    /** "DONE": back to idle once finished. */
    void dismiss();
    /** One poll of the engine (the timer's step). Nothing while idle or finished. */
    void poll();

    MixExportState state() const noexcept { return currentState; }
    double progress() const noexcept { return currentProgress; }
    Handle<MixHandle> mix() const noexcept { return exportedMix; }
    /** The path the engine writes, as `mix_beginExport` returned it. */
    const QString& outputPath() const noexcept { return path; }
    const std::vector<double>& suspiciousZeroTimestamps() const noexcept { return timestamps; }
    /** The export ended without its file: the engine refused it or stopped on its own. */
    bool failed() const noexcept { return hasFailed; }
    /** Whether `mix` is the one exported, from `begin` until the run is back to idle: its mix
        must stay loaded until then. */
    bool isExporting (Handle<MixHandle> mix) const noexcept
    {
        return currentState != MixExportState::idle && ! mix.isNull() && mix == exportedMix;
    }
    bool isPolling() const { return ticks.isActive(); }

private:
    void finish (bool failure);
    void stopPolling();

    std::function<void()> onChanged;
    Polling polling;
    QTimer ticks;
    MixExportState currentState = MixExportState::idle;
    double currentProgress = 0.0;
    Handle<MixHandle> exportedMix;
    QString path;
    std::vector<double> timestamps;
    bool hasFailed = false;
};
} // namespace bridge
