/*
 * Runs one mix export at a time through the engine and follows it by polling. begin leaves idle,
 * poll moves the state on from the progress the engine reports, and the end is either finished,
 * which waits for dismiss, or idle again after an abort. Listeners hear of state changes through
 * notify, while onChanged is called just when the state leaves idle or returns to it.
 */
#include "ui/bridge/MixExportController.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineText.h"
#include "ui/bridge/Utf8Arg.h"
#include "ui/kit/UiTasks.h"

#include <cstdio>
#include <utility>

namespace bridge
{
MixExportController::MixExportController (std::function<void()> changed, Polling pollingMode)
    : onChanged (std::move (changed)), polling (pollingMode)
{
    ticks.setInterval (pollIntervalMs);
    QObject::connect (&ticks, &QTimer::timeout, [this] { kit::UiTasks::run ("export poll", [this] { poll(); }); });
}

MixExportController::~MixExportController()
{
    ticks.stop();
}

void MixExportController::begin (Handle<MixHandle> mix, const QString& fileName, const QString& folderPath,
                                 const QString& format, std::int64_t bitDepth, std::int64_t qualityIndex)
{
    // A finished export blocks a new one too, until dismiss has returned the state to idle.
    if (currentState != MixExportState::idle || ! mix)
        return;
    exportedMix = mix;
    timestamps.clear();
    hasFailed = false;
    MIXWELL_ENGINE (mix_prepareExporter) (mix);
    {
        // Named variables, so that the converted texts live until the engine call has returned.
        const Utf8Arg name (fileName), folder (folderPath), formatName (format);
        // The engine keeps the returned text; it is copied, never freed.
        path = borrowedText (MIXWELL_ENGINE (mix_beginExport) (mix, name.get(), folder.get(), formatName.get(), bitDepth, qualityIndex));
    }
    currentState = MixExportState::starting;
    currentProgress = 0.0;
    notify();
    if (onChanged)
        onChanged();

    // An empty path: the engine started nothing and would report a progress of 0 for good.
    if (path.isEmpty())
    {
        finish (true);
        notify();
        return;
    }
    if (polling == Polling::timer)
        ticks.start();
}

// This only asks the engine to stop. A later poll clears the exporter once the progress shows that
// rendering has ended, so polling must go on.
void MixExportController::abort()
{
    if (currentState != MixExportState::starting && currentState != MixExportState::rendering)
        return;
    MIXWELL_ENGINE (mix_abortExport) (exportedMix);
    currentState = MixExportState::aborting;
    notify();
}

void MixExportController::dismiss()
{
    if (currentState != MixExportState::finished)
        return;
    currentState = MixExportState::idle;
    currentProgress = 0.0;
    exportedMix = {};
    hasFailed = false;
    if (onChanged)
        onChanged();
    notify();
}

void MixExportController::poll()
{
    if (currentState == MixExportState::idle || currentState == MixExportState::finished)
    {
        stopPolling();
        return;
    }
    // A progress of 0.42 means rendering; a negative one, such as -1, means stopped, and the
    // branches below settle how it ended.
    const double value = MIXWELL_ENGINE (mix_exportProgress) (exportedMix);
    // Written so that NaN reads as stopped too.
    const bool running = value >= 0.0;

    if (currentState == MixExportState::aborting)
    {
        if (running)
            return;
        MIXWELL_ENGINE (mix_clearExporter) (exportedMix);
        stopPolling();
        currentState = MixExportState::idle;
        currentProgress = 0.0;
        exportedMix = {};
        if (onChanged)
            onChanged();
    }
    else if (running)
    {
        currentState = MixExportState::rendering;
        currentProgress = value;
    }
    else
    {
        // Whether the export completed is asked before finish clears the exporter.
        finish (! MIXWELL_ENGINE (mix_finishedExport) (exportedMix));
    }
    notify();
}

// Leaves notify to its callers, begin and poll. The suspicious timestamps are copied out before
// the exporter is cleared, and a failed export lists none.
void MixExportController::finish (bool failure)
{
    stopPolling();
    hasFailed = failure;
    if (failure)
        std::fprintf (stderr, "Mixwell: the export stopped without writing a file\n");
    currentState = MixExportState::finished;
    currentProgress = failure ? 0.0 : 1.0;
    timestamps.clear();
    if (! failure)
    {
        const auto count = MIXWELL_ENGINE (mix_numSuspiciousZeroTimestampsInExport) (exportedMix);
        for (std::int64_t i = 0; i < count; ++i)
            timestamps.push_back (MIXWELL_ENGINE (mix_suspiciousZeroTimestampInExport) (exportedMix, i));
    }
    // The mix handle stays for the finished view.
    MIXWELL_ENGINE (mix_clearExporter) (exportedMix);
}

void MixExportController::stopPolling()
{
    ticks.stop();
}
} // namespace bridge
