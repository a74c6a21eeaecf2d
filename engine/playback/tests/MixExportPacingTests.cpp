// The exporter's pacing and its parallel layer render, seen in the files it writes: the render
// step waits for the writer only when its buffer is full and then only until the writer has
// written a block out, and layers rendered side by side give the file of the single-threaded
// render to the bit.
#include "engine/playback/AudioExporter.h"

#include "engine/mix/Clip.h"
#include "engine/testing/MixPlayerFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using kelvo::mix::AudioExporter;
using kelvo::mix::ExportThread;
namespace fx = kelvo::testing;

namespace
{
class MixExportPacing : public ::testing::Test
{
protected:
    MixExportPacing() { exportThread.startThread(); }

    fx::MixSongSpec song (const juce::String& name, double bpm, float value, double toneHz = 0.0,
                          std::optional<std::array<float, 4>> stems = std::nullopt) const
    {
        fx::MixSongSpec spec;
        spec.name = name;
        spec.bpm = bpm;
        spec.value = value;
        spec.toneHz = toneHz;
        spec.seconds = 12.0;
        spec.stemValues = stems;
        return spec;
    }

    struct Exported
    {
        juce::MemoryBlock bytes;
        AudioExporter::Pacing pacing;
        bool finished = false;
    };

    /** Exports the fixture's mix with `workers` render workers and returns the file's bytes. */
    Exported exportMix (const juce::String& name, int workers, std::function<void (const AudioExporter&)> writerSeam = {})
    {
        AudioExporter exporter (*f.mix, exportThread);
        exporter.setRenderWorkers (workers);
        // A wait that times out then means a signal was lost, not that the machine is busy.
        exporter.setWriterWaitLimit (20'000);
        if (writerSeam)
            exporter.setWriterSeam ([&exporter, writerSeam] { writerSeam (exporter); });

        const juce::File file (exporter.beginExport (name, output.path(), "wav", 24, 0));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (120);
        while (exporter.progress() >= 0.0f && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));

        Exported result;
        result.finished = exporter.isFinished();
        result.pacing = exporter.getPacing();
        file.loadFileAsData (result.bytes);
        return result;
    }

    fx::MixPlayerFixture f;
    fx::TempFolder output;
    ExportThread exportThread;
};
} // namespace

TEST_F (MixExportPacing, ParallelLayersWriteTheSingleThreadedFileBitForBit)
{
    // Four lanes of stretched, resampled and stem clips at tempos other than the mix's, two
    // clips of one song (which render one after the other on one worker), and a transition
    // whose bus sums two lanes' layers.
    const auto a = f.makeSong (song ("a", 126.0, 0.3f, 220.0));
    const auto b = f.makeSong (song ("b", 114.0, 0.2f, 0.0));
    const auto c = f.makeSong (song ("c", 120.0, 0.25f, 330.0));
    const auto d = f.makeSong (song ("d", 123.0, 0.2f, 0.0, std::array<float, 4> { 0.1f, 0.2f, 0.05f, 0.15f }));

    f.addClip (*a, fx::beatRange (0.0, 12.0), 0).masterTempoOn.setValue (true, nullptr);
    f.addClip (*a, fx::beatRange (10.0, 18.0), 0, juce::Range<double> { 2.0, 6.0 }).masterTempoOn.setValue (true, nullptr);
    f.addClip (*b, fx::beatRange (1.0, 16.0), 1).masterTempoOn.setValue (true, nullptr);
    f.addClip (*c, fx::beatRange (2.0, 14.0), 2);
    auto& stems = f.addClip (*d, fx::beatRange (3.0, 17.0), 3);
    stems.masterTempoOn.setValue (true, nullptr);
    stems.stemModeEnabled.setValue (true, nullptr);
    ASSERT_NE (f.addTransition (fx::beatRange (4.0, 10.0), 1), nullptr);

    const auto single = exportMix ("single", 0);
    const auto parallel = exportMix ("parallel", 3);

    ASSERT_TRUE (single.finished);
    ASSERT_TRUE (parallel.finished);
    ASSERT_GT (single.bytes.getSize(), 44100u * 6u * 8u);

    // Not a file of silence: the comparison below would prove nothing.
    auto loud = false;
    for (size_t i = 1000; i < single.bytes.getSize() && ! loud; ++i)
        loud = static_cast<unsigned char> (single.bytes[i]) > 0x40 && static_cast<unsigned char> (single.bytes[i]) < 0xc0;
    EXPECT_TRUE (loud);

    EXPECT_TRUE (single.bytes == parallel.bytes) << "the parallel render differs from the single-threaded one";
}

TEST_F (MixExportPacing, TheRenderStepWaitsOnlyForAFullWriterAndOnlyUntilItWritesABlock)
{
    // Unstretched: the renderer outruns any disk, so a slow writer fills its buffer at once.
    const auto a = f.makeSong (song ("a", 120.0, 0.25f, 440.0));
    f.addClip (*a, fx::beatRange (0.0, 20.0), 0, juce::Range<double> { 0.0, 10.0 });
    // 21 beats at 120 per minute: 463,050 frames in 57 chunks of 8192.
    constexpr int chunks = 57;

    const auto fast = exportMix ("fast", 0);
    ASSERT_TRUE (fast.finished);
    EXPECT_EQ (fast.pacing.chunksHandedOver, chunks);
    EXPECT_EQ (fast.pacing.waitsTimedOut, 0);
    EXPECT_EQ (fast.pacing.delayedSteps, 0);

    // A writer slower than the renderer, whatever the machine: each block is written only once
    // the renderer has found the buffer full one more time. Every chunk after the three that
    // fill the buffer is refused once, and the writer's signal, not the time limit, lets it in.
    int blocksWritten = 0;
    const auto slow = exportMix ("slow", 0, [&blocksWritten] (const AudioExporter& exporter) {
        ++blocksWritten;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
        for (;;)
        {
            const auto pacing = exporter.getPacing();
            if (pacing.foundWriterFull >= blocksWritten || pacing.chunksHandedOver == chunks
                || std::chrono::steady_clock::now() > deadline)
                return;
            std::this_thread::yield();
        }
    });
    ASSERT_TRUE (slow.finished);
    EXPECT_EQ (slow.pacing.chunksHandedOver, chunks);
    EXPECT_EQ (slow.pacing.foundWriterFull, chunks - 3);
    EXPECT_EQ (slow.pacing.waitsTimedOut, 0);
    EXPECT_EQ (slow.pacing.delayedSteps, 0);

    EXPECT_TRUE (fast.bytes == slow.bytes);
}
