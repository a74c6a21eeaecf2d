/*
 * Drives a mix's export and its master settings through the C interface and checks what a caller
 * can read back. The fixture supplies a mix with one clip and an empty output folder, and clears
 * the exporter after the test. An export goes through prepare, begin, polling while messages are
 * pumped, and clear. Progress reads 0 once prepared and -1 both after an end and without an
 * exporter, so only the finished flag tells success from an abort.
 */
#include "FakeRuntime.h"

#include "engine/capi/kelvo_engine_lifecycle.h"
#include "engine/capi/kelvo_mix_export.h"

#include "engine/core/Log.h"
#include "engine/mix/Mix.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/MixPlayerFixtures.h"
#include "engine/testing/SongTestFolders.h"

#include <limits>
#include <string>
#include <vector>

namespace kelvo::testing
{
namespace
{
// The handle is just the mix's address: it owns nothing, and the mix must outlive its use.
MixHandle handleOf (mix::Mix& mix) { return reinterpret_cast<MixHandle> (&mix); }

// A change of target loudness reaches listeners through this callback, so the count shows whether
// a setter call really notified anyone.
struct PlayRangesCounter final : mix::Mix::Listener
{
    int calls = 0;
    void mixClipPlayRangesChanged (const mix::Mix&) override { ++calls; }
};

class MixExportInterfaceTest : public FakeRuntimeEngineTest
{
protected:
    ScopedSongTestFolders folders;
    MixPlayerFixture f;
    // Initialised from `f`, so it must stay declared after it.
    juce::File outputFolder = f.folder.file ("exports");

    void SetUp() override
    {
        FakeRuntimeEngineTest::SetUp();
        ASSERT_TRUE (outputFolder.createDirectory());
        const auto song = f.makeSong (songOf (0.25f, "export"));
        f.addClip (*song, beatRange (0.0, 8.0));
    }

    void TearDown() override
    {
        // Runs while `f` still holds the mix the handle points to. It also runs after tests that
        // cleared already or never prepared, so clearing has to tolerate both.
        mix_clearExporter (handleOf (*f.mix));
        FakeRuntimeEngineTest::TearDown();
    }

    MixHandle mix() { return handleOf (*f.mix); }

    // Copies the returned text, so a path stays usable after later calls. An empty string means
    // nothing was started.
    std::string begin (MixHandle target, const char* name = "Mix")
    {
        return mix_beginExport (target, name, outputFolder.getFullPathName().toRawUTF8(), "wav", 16, 0);
    }

    // Negative progress ends the wait for finished and aborted exports alike, so true only means
    // that nothing is running any more. False means the wait ran out.
    static bool stopped (MixHandle target)
    {
        return pumpUntil ([target] { return mix_exportProgress (target) < 0.0f; }, 30000);
    }
};

TEST_F (MixExportInterfaceTest, ExportBesideAnExistingFileWritesTheNumberedNameAndCompletes)
{
    // Occupies the default name, which pushes the export to "Mix(2).wav"; the content is compared
    // later to show the file was not overwritten.
    ASSERT_TRUE (outputFolder.getChildFile ("Mix.wav").replaceWithText ("taken"));

    mix_prepareExporter (mix());
    ASSERT_TRUE (mix_isPreparedForExport (mix()));
    EXPECT_TRUE (kelvo_isMixExportingThreadRunning());
    EXPECT_EQ (mix_exportProgress (mix()), 0.0f);

    const auto expected = outputFolder.getChildFile ("Mix(2).wav");
    EXPECT_EQ (begin (mix()), expected.getFullPathName().toStdString());

    ASSERT_TRUE (stopped (mix()));
    EXPECT_EQ (mix_exportProgress (mix()), -1.0f);
    EXPECT_TRUE (mix_finishedExport (mix()));
    // A plain PCM WAV header takes 44 bytes, so a larger file holds audio data too.
    EXPECT_GT (expected.getSize(), 44);
    EXPECT_EQ (outputFolder.getChildFile ("Mix.wav").loadFileAsString(), "taken");
    EXPECT_EQ (mix_numSuspiciousZeroTimestampsInExport (mix()), 0);
    // With a count of 0, index 0 is already out of range and reads as 0.
    EXPECT_EQ (mix_suspiciousZeroTimestampInExport (mix(), 0), 0.0f);

    mix_clearExporter (mix());
    EXPECT_FALSE (mix_isPreparedForExport (mix()));
    EXPECT_FALSE (kelvo_isMixExportingThreadRunning());
}

TEST_F (MixExportInterfaceTest, ABeginAfterAFinishedExportReadsAsStartingAtOnce)
{
    mix_prepareExporter (mix());
    begin (mix());
    ASSERT_TRUE (stopped (mix()));
    ASSERT_TRUE (mix_finishedExport (mix()));

    // Begins again without a second prepare; the exporter is still there after a finished export.
    const auto second = begin (mix());
    // Read before any messages are pumped. A leftover -1 would also make the next wait return at
    // once, before the second export had ended.
    EXPECT_EQ (mix_exportProgress (mix()), 0.0f) << "the last export's end is not this one's";
    EXPECT_FALSE (mix_finishedExport (mix()));

    ASSERT_TRUE (stopped (mix()));
    EXPECT_TRUE (mix_finishedExport (mix()));
    EXPECT_TRUE (juce::File (second).existsAsFile());
}

TEST_F (MixExportInterfaceTest, AnAbortedExportLeavesNoFile)
{
    mix_prepareExporter (mix());
    const auto path = begin (mix());
    mix_abortExport (mix());

    // The abort need not have taken effect when it returns, so the file is looked for only after
    // the export has stopped.
    ASSERT_TRUE (stopped (mix()));
    EXPECT_FALSE (mix_finishedExport (mix()));
    EXPECT_FALSE (juce::File (path).exists());
}

TEST_F (MixExportInterfaceTest, ASecondMixPreparedDuringAnExportHasNoExporterAndCannotStopTheThread)
{
    mix::Mix second (f.library, f.pool);
    mix_prepareExporter (mix());
    const auto path = begin (mix());

    mix_prepareExporter (handleOf (second));
    EXPECT_FALSE (mix_isPreparedForExport (handleOf (second)));
    EXPECT_EQ (begin (handleOf (second), "Other"), "");
    EXPECT_EQ (mix_exportProgress (handleOf (second)), -1.0f);
    EXPECT_FALSE (mix_finishedExport (handleOf (second)));
    EXPECT_EQ (mix_numSuspiciousZeroTimestampsInExport (handleOf (second)), 0);

    std::vector<juce::String> traces;
    {
        const core::ScopedLogCapture capture ([&traces] (auto kind, const juce::String& line) {
            if (kind == core::ScopedLogCapture::Kind::trace)
                traces.push_back (line);
        });
        mix_abortExport (handleOf (second));
    }
    // Comparing the whole list also fails on any additional trace, not just on a missing one.
    EXPECT_EQ (traces, std::vector<juce::String> { "::MixAudioExporter: Tried to abort but already stopped" });

    mix_clearExporter (handleOf (second));
    EXPECT_TRUE (kelvo_isMixExportingThreadRunning()) << "only the prepared mix ends the thread";

    ASSERT_TRUE (stopped (mix()));
    EXPECT_TRUE (mix_finishedExport (mix()));
    EXPECT_TRUE (juce::File (path).existsAsFile());
    EXPECT_FALSE (outputFolder.getChildFile ("Other.wav").exists());
}

TEST_F (MixExportInterfaceTest, ARelativeFolderOrAnEmptyNameStartsNothing)
{
    mix_prepareExporter (mix());
    const auto absolute = outputFolder.getFullPathName().toStdString();
    // Each row spoils one argument and keeps the others valid: three folders, two names, then the
    // format. `absolute` must outlive the rows, which point into its text.
    const struct
    {
        const char* name;
        const char* folder;
        const char* format;
    } rows[] = {
        { "Mix", "exports", "wav" },
        { "Mix", "", "wav" },
        { "Mix", nullptr, "wav" },
        { "", absolute.c_str(), "wav" },
        { nullptr, absolute.c_str(), "wav" },
        { "Mix", absolute.c_str(), "" },
    };
    for (const auto& row : rows)
    {
        EXPECT_STREQ (mix_beginExport (mix(), row.name, row.folder, row.format, 16, 0), "")
            << (row.name ? row.name : "NULL") << " in " << (row.folder ? row.folder : "NULL");
        // A freshly begun export also reads 0, so time has to pass before that value can show that
        // nothing started.
        pumpMessages (150);
        EXPECT_EQ (mix_exportProgress (mix()), 0.0f) << "still only prepared";
    }
    EXPECT_EQ (outputFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (MixExportInterfaceTest, NullMixReadsAsNoExporter)
{
    mix_prepareExporter (nullptr);
    EXPECT_FALSE (kelvo_isMixExportingThreadRunning());
    EXPECT_FALSE (mix_isPreparedForExport (nullptr));
    EXPECT_STREQ (mix_beginExport (nullptr, "Mix", "/tmp", "wav", 16, 0), "");
    EXPECT_EQ (mix_exportProgress (nullptr), -1.0f);
    mix_clearExporter (nullptr);
    mix_setTargetLufs (nullptr, -10.0f);
    // 0 and false are the answers for a null mix, not the defaults: a real mix in these tests
    // starts at -14 with its limiter on.
    EXPECT_EQ (mix_targetLufs (nullptr), 0.0f);
    EXPECT_FALSE (mix_limiterEnabled (nullptr));
}

TEST_F (MixExportInterfaceTest, TargetLoudnessIsOneUndoableChangeAndRefusesNonFiniteValues)
{
    PlayRangesCounter counter;
    f.mix->addListener (&counter);
    auto& undo = f.mix->undoContext.undoManager;
    // Keeps the edits made in SetUp out of the action count and out of the undo below.
    undo.beginNewTransaction();

    // The counts are running totals within one transaction. The first row moves -14 to -10 and
    // gives 1 and 1; the later rows must leave both there. NaN compares unequal to everything, so
    // a check for a changed value alone would let it through.
    const struct
    {
        float value;
        int actions, notifications;
    } rows[] = {
        { -10.0f, 1, 1 },
        { -10.0f, 1, 1 },   // the current value: nothing written
        { std::numeric_limits<float>::quiet_NaN(), 1, 1 },
        { std::numeric_limits<float>::infinity(), 1, 1 },
        { -std::numeric_limits<float>::infinity(), 1, 1 },
    };
    for (const auto& row : rows)
    {
        mix_setTargetLufs (mix(), row.value);
        EXPECT_EQ (undo.getNumActionsInCurrentTransaction(), row.actions) << row.value;
        EXPECT_EQ (counter.calls, row.notifications) << row.value;
        EXPECT_EQ (mix_targetLufs (mix()), -10.0f) << row.value;
    }

    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (mix_targetLufs (mix()), -14.0f);
    f.mix->removeListener (&counter);
}

TEST_F (MixExportInterfaceTest, MasterSettersAreUndoableAndGainRefusesNonFiniteValues)
{
    auto& undo = f.mix->undoContext.undoManager;
    undo.beginNewTransaction();

    mix_changeGaindB (mix(), 3.0f);
    mix_changeGaindB (mix(), std::numeric_limits<float>::infinity());
    mix_changeGaindB (mix(), std::numeric_limits<float>::quiet_NaN());
    mix_setAutoGainEnabled (mix(), false);
    mix_setLimiterEnabled (mix(), false);
    mix_setLimiterEnabled (mix(), false);

    EXPECT_EQ (mix_gaindB (mix()), 3.0f);
    EXPECT_FALSE (mix_autoGainEnabled (mix()));
    EXPECT_FALSE (mix_limiterEnabled (mix()));
    // Six calls leave three actions: gain, auto gain and limiter. The infinite gain, the NaN gain
    // and the repeated limiter call add none.
    EXPECT_EQ (undo.getNumActionsInCurrentTransaction(), 3);

    // The three actions share one transaction, so a single undo restores all the settings.
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (mix_gaindB (mix()), 0.0f);
    EXPECT_TRUE (mix_autoGainEnabled (mix()));
    EXPECT_TRUE (mix_limiterEnabled (mix()));
}
} // namespace
} // namespace kelvo::testing
