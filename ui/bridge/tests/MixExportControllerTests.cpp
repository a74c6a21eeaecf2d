/*
 * Runs a MixExportController through whole exports against the fake engine and checks its state,
 * progress, kept results and engine calls. A test starts a run with `begin`, then `tick` scripts
 * the engine's finished flag and progress and makes one poll read them. Negative progress means
 * the engine has stopped; the finished flag then tells a written file from a failed or aborted
 * run. The fake is one shared instance, so its scripts and call counts are reset around each test.
 */
#include "ui/bridge/MixExportController.h"

#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using bridge::MixExportController;
using bridge::MixExportState;
using uitest::FakeEngine;

const auto mix = uitest::handleAt<MixHandle> (0x1000);
const auto otherMix = uitest::handleAt<MixHandle> (0x2000);

// A controller polled by hand over the fake engine: each `tick` is one 20 ms poll.
class MixExportControllerTest : public ::testing::Test
{
protected:
    MixExportControllerTest()
    {
        // Members are built before this body runs, so the reset also drops calls their
        // construction may have recorded. The text must be scripted after it.
        FakeEngine::instance().reset();
        FakeEngine::instance().setText ("mix_beginExport", "/out/Set(2).wav");
    }
    ~MixExportControllerTest() override { FakeEngine::instance().reset(); }

    void begin() { exports.begin (mix, "Set", "/out", "wav", 16, 0); }
    void tick (double progress, bool finished = false)
    {
        // Both values are set before the poll, so a single poll sees them together. The default
        // argument puts the flag back to 0.
        FakeEngine::instance().setInt ("mix_finishedExport", finished ? 1 : 0);
        FakeEngine::instance().setReal ("mix_exportProgress", progress);
        exports.poll();
    }
    int clears() const { return FakeEngine::instance().callCount ("mix_clearExporter"); }

    int changes = 0;
    int notices = 0;
    MixExportController exports { [this] { ++changes; }, MixExportController::Polling::manual };
    // Declared last and so destroyed first: the listening ends before the controller it listens
    // to, and the counters outlive both.
    kit::Listening listening = exports.listen ([this] { ++notices; });
};

TEST_F (MixExportControllerTest, AFinishedExportKeepsTheEngineTimestampsInOrder)
{
    struct Case
    {
        std::vector<double> timestamps;
    };
    for (const auto& c : { Case { { 12.5, 3.0, 40.25 } }, Case { {} } })
    {
        FakeEngine::instance().reset();
        FakeEngine::instance().setText ("mix_beginExport", "/out/Set(2).wav");
        // A controller of its own for each case, made without a change callback; the fixture's
        // `exports` stays unused here.
        MixExportController run ({}, MixExportController::Polling::manual);
        run.begin (mix, "Set", "/out", "wav", 16, 0);
        auto& fake = FakeEngine::instance();
        // The count and the values are scripted separately, by index. The empty case gives a count
        // of 0 and no values, and must still finish.
        fake.setInt ("mix_numSuspiciousZeroTimestampsInExport", static_cast<std::int64_t> (c.timestamps.size()));
        for (std::size_t i = 0; i < c.timestamps.size(); ++i)
            fake.setRealFor ("mix_suspiciousZeroTimestampInExport", i, c.timestamps[i]);
        fake.setReal ("mix_exportProgress", 0.5);
        run.poll();
        EXPECT_EQ (run.state(), MixExportState::rendering);
        EXPECT_TRUE (run.suspiciousZeroTimestamps().empty()) << "filled only when the export finishes";
        fake.setInt ("mix_finishedExport", 1);
        // The engine reports -1.0 once it has stopped, yet the finished run must show 1.0, not the
        // raw value.
        fake.setReal ("mix_exportProgress", -1.0);
        run.poll();
        EXPECT_EQ (run.state(), MixExportState::finished);
        EXPECT_EQ (run.progress(), 1.0);
        EXPECT_EQ (run.suspiciousZeroTimestamps(), c.timestamps);
        EXPECT_EQ (run.mix(), mix) << "kept for the finished view";
        EXPECT_EQ (fake.callCount ("mix_clearExporter"), 1);
    }
}

// The engine's path dies with its exporter, which the finish clears: the controller's copy stays.
TEST_F (MixExportControllerTest, TheOutputPathOutlivesTheClearedExporter)
{
    begin();
    tick (-1.0, true);
    ASSERT_EQ (clears(), 1);
    // A controller that kept the engine's pointer or asked again could now show this text instead
    // of the path from the start.
    FakeEngine::instance().setText ("mix_beginExport", "reused buffer");
    EXPECT_EQ (exports.outputPath(), "/out/Set(2).wav");
}

TEST_F (MixExportControllerTest, AnAbortWaitsForTheEngineToStopThenEndsIdle)
{
    begin();
    ASSERT_EQ (changes, 1) << "the start";
    tick (0.3);
    exports.abort();
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_abortExport"), 1);
    EXPECT_EQ (exports.state(), MixExportState::aborting);
    tick (0.35);
    EXPECT_EQ (exports.state(), MixExportState::aborting) << "the engine still renders";
    EXPECT_EQ (clears(), 0) << "cleared only once the progress is negative";
    tick (-1.0);
    EXPECT_EQ (exports.state(), MixExportState::idle);
    EXPECT_TRUE (exports.mix().isNull());
    EXPECT_EQ (exports.progress(), 0.0);
    EXPECT_EQ (clears(), 1);
    // The start made it 1, so the polls at 0.3 and 0.35 and the final one add a single change
    // between them and the abort.
    EXPECT_EQ (changes, 2) << "once for the abort";
}

// The engine finished between two polls and the user aborted: nothing is reported finished.
TEST_F (MixExportControllerTest, AnAbortAfterTheEngineFinishedEndsAsAnAbort)
{
    begin();
    tick (0.9);
    exports.abort();
    // Two timestamps are on offer, so an empty list below shows that the abort skipped them; the
    // call count shows that they were not even asked for.
    FakeEngine::instance().setInt ("mix_numSuspiciousZeroTimestampsInExport", 2);
    tick (-1.0, true);
    EXPECT_EQ (exports.state(), MixExportState::idle);
    EXPECT_TRUE (exports.suspiciousZeroTimestamps().empty());
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_numSuspiciousZeroTimestampsInExport"), 0);
    EXPECT_EQ (clears(), 1);
}

// A mix without clips stops at once, unfinished: the run must end, not poll for good.
TEST_F (MixExportControllerTest, AnExportTheEngineStopsUnfinishedEndsAndIsTold)
{
    begin();
    testing::internal::CaptureStderr();
    tick (-1.0, false);
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "Mixwell: the export stopped without writing a file\n");
    EXPECT_EQ (exports.state(), MixExportState::finished);
    EXPECT_TRUE (exports.failed());
    EXPECT_EQ (clears(), 1);
    // The engine still reports the same stopped state, so a poll that handled it again would raise
    // this count.
    const int seen = notices;
    exports.poll();
    EXPECT_EQ (notices, seen) << "no more polls";
    exports.dismiss();
    EXPECT_EQ (exports.state(), MixExportState::idle);
    exports.begin (mix, "Again", "/out", "wav", 16, 0);
    EXPECT_EQ (exports.state(), MixExportState::starting) << "a later export is not ignored";
}

// What keeps a mix loaded while its tab is closed: from the start until the run is idle again.
TEST_F (MixExportControllerTest, TheExportedMixIsBusyUntilTheRunIsIdle)
{
    EXPECT_FALSE (exports.isExporting (mix));
    begin();
    EXPECT_TRUE (exports.isExporting (mix));
    EXPECT_FALSE (exports.isExporting (otherMix));
    EXPECT_FALSE (exports.isExporting ({}));
    tick (-1.0, true);
    EXPECT_TRUE (exports.isExporting (mix)) << "the finished view still shows it";
    exports.dismiss();
    EXPECT_FALSE (exports.isExporting (mix));

    // The same controller runs a second export. Unlike a finished run, an aborted one returns to
    // idle in the poll, without `dismiss`.
    begin();
    exports.abort();
    tick (-1.0);
    EXPECT_FALSE (exports.isExporting (mix));
}
} // namespace
