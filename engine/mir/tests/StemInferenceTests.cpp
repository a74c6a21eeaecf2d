/*
 * Tests loading the stem network and running it segment by segment, against a fake backend whose
 * estimates are known in advance. The fixture installs the fake, writes a placeholder model file
 * and collects log lines, and its separate method loads a new model for each call before running
 * the parallel inference. Because the right stems are known, the tests can compare them with the
 * song, count segments and threads, and check how aborts, errors and failed loads end.
 */
#include "engine/core/Log.h"
#include "engine/mir/detail/demucs_model.h"
#include "engine/mir/tests/FakeStemInference.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <set>
#include <thread>

using namespace kelvo;
using namespace kelvo::mir;
using namespace kelvo::mir::detail;

namespace
{
/** A two-channel test signal: unequal sines in each channel under a Hann envelope (so that it
    has no edges and nothing near the Nyquist frequency), plus a small offset. */
StereoSignal smoothSignal (int64_t length)
{
    StereoSignal signal (2, length);
    for (int64_t t = 0; t < length; ++t)
    {
        const double phase = 2.0 * std::numbers::pi * (double) t / 44100.0;
        // A single sample would make length - 1 zero and the division invalid, so the envelope is
        // then a constant 1.
        const double envelope = length > 1 ? 0.5 * (1.0 - std::cos (2.0 * std::numbers::pi * (double) t / (double) (length - 1))) : 1.0;
        // The offsets of 0.01 here and -0.02 below give a long signal a mean of about -0.005. A
        // stem that lost the mean in normalising would miss the tolerance of 1e-4 used by the
        // tests.
        signal (0, t) = static_cast<float> (envelope * (0.4 * std::sin (220.0 * phase) + 0.2 * std::sin (1375.0 * phase)) + 0.01);
        signal (1, t) = static_cast<float> (envelope * (0.3 * std::sin (330.0 * phase + 1.0) + 0.1 * std::sin (3000.0 * phase)) - 0.02);
    }
    return signal;
}

// Gives the largest absolute error over both channels, so one bad sample is enough to fail a test.
// An empty song gives 0.
double largestDifference (const demucs_sources& result, int source, const StereoSignal& expected)
{
    double worst = 0.0;
    for (int c = 0; c < 2; ++c)
        for (int64_t t = 0; t < expected.cols(); ++t)
            worst = std::max (worst, (double) std::abs (result.row (source, c)[t] - expected (c, t)));
    return worst;
}

class StemInference : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (modelFile.replaceWithText ("stands in for a network")); }
    // The forced offset is not held by the fixture, so it is cleared here to keep it from reaching
    // the next test.
    void TearDown() override { setShiftOffsetForTesting (std::nullopt); }

    demucs_model loadModel()
    {
        auto options = StemSessionOptions {};
        return load_model_internal (modelFile, options);
    }

    demucs_sources separate (const StereoSignal& audio, InferenceProgress progress = {}, InferenceAbort abort = {})
    {
        auto model = loadModel();
        return demucs_inference_parallel (model, audio, std::move (progress), std::move (abort));
    }

    // Returns a copy made under the lock, because worker threads may add lines.
    std::vector<juce::String> outputLines()
    {
        std::scoped_lock lock (linesMutex);
        return lines;
    }

    // The order of these members matters, as they are built from top to bottom and destroyed in
    // reverse. modelFile needs folder, installed points to backend, and the capture callback uses
    // linesMutex and lines, so capture must come last and go first.
    kelvo::testing::TempFolder folder;
    juce::File modelFile = folder.file ("model.ort");
    kelvo::testing::FakeStemBackend backend;
    ScopedStemInferenceBackend installed { &backend };
    std::mutex linesMutex;
    std::vector<juce::String> lines;
    core::ScopedLogCapture capture { [this] (core::ScopedLogCapture::Kind, const juce::String& line) {
        std::scoped_lock lock (linesMutex);
        lines.push_back (line);
    } };
};

struct Plan
{
    int64_t length;
    int offset;
    int segments;
    // The number of different threads that enter the backend, not the number that are started.
    size_t workers;
};

// The same song must come back unchanged with the shift at 0 and at 22049. An empty song still
// runs one segment, while 2000000 samples take eight, shared by two workers.
TEST_F (StemInference, TimeBranchPassesTheSongThroughInEveryPlan)
{
    // With at most 235935 samples there is one segment, and worker 1 runs it alone.
    const Plan plans[] = { { 0, 0, 1, 1 },         { 0, 22049, 1, 1 },         { 1, 0, 1, 1 },       { 1, 22049, 1, 1 },
                           { 100000, 0, 1, 1 },    { 100000, 22049, 1, 1 },    { 2000000, 0, 8, 2 }, { 2000000, 22049, 8, 2 } };
    for (const auto& plan : plans)
    {
        SCOPED_TRACE (::testing::Message() << "N = " << plan.length << ", offset " << plan.offset);
        setShiftOffsetForTesting (plan.offset);
        std::mutex threadsMutex;
        std::set<std::thread::id> threads;
        // The hook runs on the worker threads, so the set of thread ids needs its own lock.
        backend.beforeRun = [&] (int) {
            std::scoped_lock lock (threadsMutex);
            threads.insert (std::this_thread::get_id());
        };
        // Filled by the progress callback without a lock, which relies on the workers never
        // calling it at the same time.
        std::vector<float> progress;
        const auto audio = smoothSignal (plan.length);
        // The fake's counter runs on through all the plans, so each plan counts its segments as a
        // difference.
        const int runsBefore = backend.runsStarted;
        lines.clear();

        const auto result = separate (audio, [&] (float value, const std::string& text) {
            progress.push_back (value);
            EXPECT_EQ (text, "Segment inference complete");
        });

        EXPECT_EQ (result.sources, 4);
        EXPECT_EQ (result.length, plan.length);
        EXPECT_EQ (result.values.size(), (size_t) (4 * 2 * plan.length));
        EXPECT_LT (largestDifference (result, 0, audio), 1e-4);
        EXPECT_EQ (backend.runsStarted - runsBefore, plan.segments);
        EXPECT_EQ (threads.size(), plan.workers);

        ASSERT_EQ (progress.size(), (size_t) plan.segments);
        // Progress must grow strictly with each segment, even when two workers finish them in an
        // order that varies.
        for (size_t i = 1; i < progress.size(); ++i)
            EXPECT_GT (progress[i], progress[i - 1]);
        EXPECT_NEAR (progress.back(), 1.0f, 1e-6f);

        const auto logged = outputLines();
        ASSERT_FALSE (logged.empty());
        EXPECT_EQ (logged.front(), "shift offset is: " + juce::String (plan.offset));
        EXPECT_EQ (std::count (logged.begin(), logged.end(), "ONNX inference completed."), plan.segments);
    }
}

TEST_F (StemInference, SpectralBranchRestoresABandLimitedSong)
{
    // The song now comes back as source 1 by way of the spectrogram. That round trip is close only
    // for a signal with nothing near the Nyquist frequency, so smoothSignal is used here and not
    // noise.
    backend.estimate = kelvo::testing::FakeStemBackend::Estimate::spectralIdentity;
    setShiftOffsetForTesting (0);
    const auto audio = smoothSignal (100000);
    const auto result = separate (audio);

    EXPECT_LT (largestDifference (result, 1, audio), 1e-4);
    // The other sources carry no signal; de-normalised, they hold the song's mean.
    const float mean = static_cast<float> ((audio.row (0).sum() + audio.row (1).sum()) / (2.0 * (double) audio.cols()));
    // A zero estimate times the deviation plus the mean leaves just the mean, so these stems are
    // constant and not silent. One mean is taken over both channels, so left and right hold the
    // same value.
    for (const int source : { 0, 2, 3 })
        for (int c = 0; c < 2; ++c)
            EXPECT_NEAR (result.row (source, c)[5000], mean, 1e-5f) << source;
}

TEST_F (StemInference, SilenceAndTinySongsGiveFiniteStems)
{
    // Silence and single samples have no deviation to normalise by.
    for (const int64_t length : { int64_t { 0 }, int64_t { 1 }, int64_t { 50000 } })
    {
        for (const float level : { 0.0f, 0.25f })
        {
            SCOPED_TRACE (::testing::Message() << "N = " << length << ", level " << level);
            // A constant 0.25 has a mean of 0.25 and a deviation of 0. Dividing by that deviation
            // alone would be 0 / 0 and fill the stems with NaN.
            StereoSignal audio = StereoSignal::Constant (2, length, level);
            const auto result = separate (audio);
            ASSERT_EQ (result.length, length);
            for (const float value : result.values)
                ASSERT_TRUE (std::isfinite (value));
            EXPECT_LT (largestDifference (result, 0, audio), 1e-6);
            if (length > 0)
            {
                // Source 3 carries no signal, so it must hold the song's mean, which is exactly
                // the level here.
                EXPECT_EQ (result.row (3, 1)[length - 1], level);
            }
        }
    }
}

TEST_F (StemInference, AbortInTheFirstProgressCallStartsNoFurtherSegment)
{
    // Atomic because one worker sets it in its progress call while the other may be reading it
    // through the abort callback.
    std::atomic<bool> aborted { false };
    int progressCalls = 0;
    const auto audio = smoothSignal (2000000);
    const auto result = separate (
        audio, [&] (float, const std::string&) {
            ++progressCalls;
            aborted = true;
        },
        [&] { return aborted.load(); });

    // The worker that reported stops; the other may have been inside its first segment.
    EXPECT_LE (backend.runsStarted, 2);
    EXPECT_LE (progressCalls, 2);
    // An aborted run still returns a result of full length, so the length does not tell a caller
    // whether the run was completed.
    EXPECT_EQ (result.length, 2000000);
}

TEST_F (StemInference, AWorkersErrorReachesTheCaller)
{
    // One segment: worker 1 runs it and worker 0 has nothing to do.
    backend.beforeRun = [] (int) { throw StemInferenceError ("run failed in worker 1"); };
    try
    {
        // The exception starts on a worker thread, where letting it escape would end the program.
        // It has to be carried over and thrown again here with its type and text unchanged.
        separate (smoothSignal (100000));
        FAIL() << "no error";
    }
    catch (const StemInferenceError& error)
    {
        EXPECT_STREQ (error.what(), "run failed in worker 1");
    }

    // Eight segments: the first failure stops the other worker at its next segment.
    backend.runsStarted = 0;
    // Run 0 fails at once while the sleep holds the other worker inside its first segment. The
    // failure is then known before that worker asks for more, so at most two of the eight segments
    // start.
    backend.beforeRun = [] (int run) {
        if (run == 0)
            throw std::runtime_error ("first run failed");
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    };
    EXPECT_THROW (separate (smoothSignal (2000000)), std::runtime_error);
    EXPECT_LE (backend.runsStarted, 2);
}

TEST_F (StemInference, LoaderNeedsFourSourcesAndABackend)
{
    const auto model = loadModel();
    EXPECT_EQ (model.nb_sources, 4);
    EXPECT_EQ (model.input_names, (std::vector<std::string> { "mix", "spec" }));
    EXPECT_STREQ (model.output_names_ptrs[1], "wave_out");

    for (const int sources : { 1, 3, 5 })
    {
        // Only four sources are accepted; one below and one above are tried, so a check for a
        // minimum alone would not pass.
        backend.sources = sources;
        try
        {
            loadModel();
            FAIL() << sources << " sources were accepted";
        }
        catch (const StemInferenceError&)
        {
            // This handler comes first so that a StemInferenceError fails the test: a wrong source
            // count must be reported by the loader's own plain runtime_error.
            FAIL() << "not the loader's error";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_STREQ (error.what(), "Failed to load model.") << sources;
        }
    }

    // Takes the place of the fixture's fake for the rest of this test. The error text must differ
    // from the one for a bad model, so that a build without a backend can be told apart.
    ScopedStemInferenceBackend none (nullptr);
    try
    {
        loadModel();
        FAIL() << "loaded without a backend";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ (error.what(), "No stem inference backend in this build");
    }
}
} // namespace
