#include "engine/playback/AudioExporter.h"

#include "engine/core/Log.h"
#include "engine/playback/Player.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/MixPlayerFixtures.h"

#include <gtest/gtest.h>

#include <thread>

using kelvo::mix::AudioExporter;
using kelvo::mix::ExportThread;
using kelvo::mix::Player;
namespace fx = kelvo::testing;

// One mix exports while the device player plays it on a render thread and the message thread
// begins, aborts and clears exports at random, and edits the mix in between.
TEST (MixExporterStress, BeginAbortAndClearMeetARunningExportWithoutRaces)
{
    const kelvo::core::ScopedLogCapture quiet ([] (auto, const auto&) {});
    fx::MixPlayerFixture f;
    const fx::TempFolder output;
    const auto song = f.makeSong (fx::songOf (0.25f, "a"));
    for (int i = 0; i < 4; ++i)
        f.addClip (*song, fx::beatRange (i * 8.0, i * 8.0 + 12.0), i % 4);
    f.addTransition (fx::beatRange (8.0, 12.0), 1);

    Player device { false };
    auto render = std::make_unique<fx::BackgroundRenderer> (device, *f.mix, 256, std::chrono::microseconds (500));

    auto exportThread = std::make_unique<ExportThread>();
    exportThread->startThread();
    f.mix->exporter = std::make_unique<AudioExporter> (*f.mix, *exportThread);

    juce::Random random (11);
    for (int step = 0; step < 120; ++step)
    {
        auto& exporter = f.mix->exporter;
        switch (random.nextInt (6))
        {
            case 0:
            case 1:
                if (exporter != nullptr)
                    exporter->beginExport ("Mix", output.path(), step % 3 == 0 ? "flac" : "wav", 16, 0);
                break;
            case 2:
                if (exporter != nullptr)
                    exporter->abortExport();
                break;
            case 3:
                // Cleared as the engine clears it; prepared again as the next export asks.
                exporter.reset();
                exportThread.reset();
                exportThread = std::make_unique<ExportThread>();
                exportThread->startThread();
                exporter = std::make_unique<AudioExporter> (*f.mix, *exportThread);
                break;
            case 4:
                f.mix->clipSequence.getClip (static_cast<size_t> (random.nextInt (4))).moveRangeOnMix (kelvo::units::Beats { random.nextDouble() * 24.0 });
                break;
            default:
                if (exporter != nullptr)
                    (void) exporter->progress(), (void) exporter->isFinished();
                break;
        }
        fx::pumpMessages (1);
        std::this_thread::sleep_for (std::chrono::milliseconds (random.nextInt (30)));
    }

    // The export thread goes first, as at engine teardown, with an export running.
    f.mix->exporter->beginExport ("Last", output.path(), "wav", 16, 0);
    std::this_thread::sleep_for (std::chrono::milliseconds (150));
    exportThread.reset();
    EXPECT_LT (f.mix->exporter->progress(), 0.0f);
    f.mix->exporter.reset();

    render.reset();
    device.assignMix (nullptr);
}
