/*
 * Runs two stem separations at once for six rounds, with uneven pauses in a fake backend and, in
 * every second round, an abort from a third thread. The separation threads report progress to an
 * AsyncUpdater, whose callback checks it while the test thread pumps messages. The other results
 * are read only after all threads have been joined. An aborted separation must leave nothing
 * behind and must not disturb its neighbour.
 */
#include "engine/core/Log.h"
#include "engine/mir/StemSeparation.h"
#include "engine/mir/tests/FakeStemInference.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/TempFolder.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

using namespace kelvo;
using namespace kelvo::mir;

namespace
{
/** Hands the latest progress to the message thread, as the analysis pool's updater does, and
    checks there that it never falls. */
class ProgressForwarder final : public juce::AsyncUpdater
{
public:
    // Drops an update that is still queued, so no callback reaches a destroyed object. No thread
    // may call report any more at this point.
    ~ProgressForwarder() override { cancelPendingUpdate(); }

    void report (float value)
    {
        // Stored before the trigger, so the callback sees this value or a newer one. Triggers made
        // while an update is pending merge into one: reports of 0.25 and 0.5 may arrive as 0.5
        // alone.
        latest = value;
        triggerAsyncUpdate();
    }

    void handleAsyncUpdate() override
    {
        const float value = latest;
        EXPECT_GE (value, shown);
        EXPECT_LE (value, 1.0f + 1e-6f);
        shown = value;
    }

    float reported() const { return latest; }

    float shown = 0.0f; // message thread only

private:
    std::atomic<float> latest { 0.0f };
};

LoadedAudioFileBuffer noiseSong (int length, unsigned seed)
{
    LoadedAudioFileBuffer audio;
    audio.sampleRate = 44100.0;
    audio.buffer.setSize (2, length);
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> sample (-0.5f, 0.5f);
    for (int c = 0; c < 2; ++c)
        for (int t = 0; t < length; ++t)
            audio.buffer.setSample (c, t, sample (random));
    return audio;
}

struct Outcome
{
    // Set after the two plain members, which the test reads only once the thread has been joined.
    std::atomic<bool> done { false };
    bool separated = false;
    size_t stems = 0;
};

TEST (StemInferenceStress, SeparationsMeetDelaysAbortsAndTheMessageThread)
{
    kelvo::testing::TempFolder folder;
    const auto model = folder.file ("htdemucs.ort");
    ASSERT_TRUE (model.replaceWithText ("stands in for a network"));

    kelvo::testing::FakeStemBackend backend;
    // Sleeps 0 to 3999 microseconds, chosen by the run number. Each call has its own generator, so
    // the two separations share no random state.
    backend.beforeRun = [] (int run) {
        std::mt19937 random ((unsigned) run * 7919u + 1u);
        std::this_thread::sleep_for (std::chrono::microseconds (random() % 4000));
    };
    ScopedStemInferenceBackend installed (&backend);
    core::ScopedLogCapture quiet ([] (core::ScopedLogCapture::Kind, const juce::String&) {});

    for (int round = 0; round < 6; ++round)
    {
        SCOPED_TRACE (round);
        // Two separations at once, as two analysis workers run them; every other round a third
        // thread aborts one of them once its first segment is in.
        const bool abortOne = round % 2 == 1;
        std::atomic<bool> abortFirst { false };
        ProgressForwarder progress[2];
        Outcome outcomes[2];
        const juce::File outputs[2] = { folder.file ("stems/" + juce::String (round) + "/a"), folder.file ("stems/" + juce::String (round) + "/b") };
        // Longer than one segment can hold, so an abort after the first segment still has work to
        // stop. Both separations read the same buffer.
        const auto audio = noiseSong (700000, (unsigned) round);

        std::vector<std::thread> threads;
        for (int i = 0; i < 2; ++i)
            threads.emplace_back ([&, i] {
                StemSeparation separation (model);
                // Only separation 0 looks at the abort flag; separation 1 must finish in every
                // round.
                outcomes[i].separated = separation.runSeparation (
                    audio, outputs[i], "Song", [&progress, i] (float value) { progress[i].report (value); },
                    [&abortFirst, i] { return i == 0 && abortFirst.load(); });
                outcomes[i].stems = separation.getStemFiles().size();
                outcomes[i].done = true;
            });
        if (abortOne)
            threads.emplace_back ([&abortFirst, &progress] {
                // Spins until separation 0 has reported more than zero, so the abort lands in the
                // middle of its work and not before it.
                while (progress[0].reported() <= 0.0f)
                    std::this_thread::yield();
                abortFirst = true;
            });

        // The messages are pumped while the separations run. Joining straight away would block
        // this thread and hold back the progress checks until the work was over.
        EXPECT_TRUE (kelvo::testing::pumpUntil ([&] { return outcomes[0].done && outcomes[1].done; }, 120000));
        for (auto& thread : threads)
            thread.join();
        // The last update may still be queued when the threads end; without this, shown could stay
        // below 1.
        kelvo::testing::pumpPendingMessages();

        EXPECT_TRUE (outcomes[1].separated);
        EXPECT_EQ (outcomes[1].stems, 4u);
        EXPECT_NEAR (progress[1].shown, 1.0f, 1e-6f);
        if (abortOne)
        {
            // An abort shows in three ways: a false result, an empty list of stems and no output
            // folder.
            EXPECT_FALSE (outcomes[0].separated);
            EXPECT_EQ (outcomes[0].stems, 0u);
            EXPECT_FALSE (outputs[0].exists());
        }
        else
        {
            EXPECT_TRUE (outcomes[0].separated);
        }
    }
}
} // namespace
