/*
 * Drives a detector built from temporary parameter files through reset, features, activations,
 * release and decode, and checks tempo and beat grid against a synthetic click track. A second
 * test damages the parameter folder one file at a time and expects creation to throw
 * AnalysisParameterError. Both tests get their files from ParameterFolder, which deletes them when
 * the test's scope ends.
 */
#include "engine/mir/ActivationModel.h"
#include "engine/mir/DownbeatDetector.h"
#include "engine/mir/Npy.h"
#include "engine/mir/PostprocessingChain.h"
#include "engine/mir/PreprocessingChain.h"
#include "engine/testing/BeatParameterSet.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kelvo;
using namespace kelvo::mir;

namespace
{
struct ParameterFolder
{
    // EXPECT rather than ASSERT, because the ASSERT macros return from the function and cannot be
    // used in a constructor. The folder member is initialised before this body runs, so its path
    // is ready.
    ParameterFolder() { EXPECT_TRUE (kelvo::testing::BeatParameterSet::write (folder)); }
    ~ParameterFolder() { folder.deleteRecursively(); }

    const juce::File folder = juce::File::createTempFile ("beat-parameters");
};

std::vector<float> clickTrack (double bpm, double firstClickSecs, double seconds)
{
    std::vector<float> samples ((size_t) (seconds * 44100.0), 0.0f);
    for (double t = firstClickSecs; t < seconds; t += 60.0 / bpm)
        samples[(size_t) std::lround (t * 44100.0)] = 0.9f;
    return samples;
}
} // namespace

TEST (DownbeatDetectorTests, AClickTrackGivesItsTempoAndAGridOnItsClicks)
{
    ParameterFolder parameters;
    auto detector = DownbeatDetector::createDownbeatDetector (parameters.folder);
    const auto samples = clickTrack (120.0, 0.3, 40.0);

    // Twice, as an analysis that runs again on the same detector.
    for (int run = 0; run < 2; ++run)
    {
        detector.reset();
        ASSERT_TRUE (detector.computeFeatures (samples.data(), samples.size()));
        detector.computeActivations();
        // decode() follows the release, so the activations have to survive it while the network
        // input is emptied. 40 s giving 4000 rows means 100 activations per second.
        detector.releaseIntermediateResults();
        EXPECT_EQ (detector.getPreprocessing().results.networkInput.size(), 0);
        EXPECT_EQ (detector.getModel().activations.rows(), 4000);

        ASSERT_TRUE (detector.decode());
        const auto& decoded = detector.getPostprocessing();
        EXPECT_EQ (decoded.bpm, 120.0f);
        EXPECT_GE (decoded.gridOriginSecs, 0.0f);
        EXPECT_LT (decoded.gridOriginSecs, 2.0f);
        // Clicks are 0.5 s apart, so an origin of 0.8 s is (0.8 - 0.3) / 0.5 = 1 beat from the
        // first click. Any whole number passes; the tolerance of 0.06 beats is 30 ms.
        const double beatsFromClick = (decoded.gridOriginSecs - 0.3) / 0.5;
        EXPECT_NEAR (beatsFromClick, std::round (beatsFromClick), 0.06);
        EXPECT_EQ (decoded.results.beatTimes.size(), decoded.results.beatNumbers.size());
    }
}

TEST (DownbeatDetectorTests, MissingOrMismatchedFilesAreNamed)
{
    ParameterFolder parameters;

    // Each decoder table in turn; the network's files are read before them.
    for (const char* name : { "hts.kvd", "htpt.kvd", "htpr.kvd", "hopt.kvd", "hsp.kvd", "hst.kvd", "fbl2.kvd" })
    {
        SCOPED_TRACE (name);
        const auto file = parameters.folder.getChildFile (name);
        const auto moved = file.getSiblingFile ("moved");
        ASSERT_TRUE (file.moveFileTo (moved));
        try
        {
            DownbeatDetector::createDownbeatDetector (parameters.folder);
            ADD_FAILURE() << "created";
        }
        catch (const AnalysisParameterError& error)
        {
            EXPECT_EQ (error.file, file);
        }
        // Put back before the next turn, so that exactly one file is missing each time.
        ASSERT_TRUE (moved.moveFileTo (file));
    }

    // A first filterbank of two bands where the network takes one: the widths disagree.
    const auto fbl1 = parameters.folder.getChildFile ("fbl1.kvd");
    auto bank = npy::read<float> (fbl1);
    ASSERT_EQ (bank.shape.size(), 2u);
    const auto rows = bank.shape[0];
    npy::Array<float> wider { { rows, 2 }, std::vector<float> (rows * 2, 0.0f) };
    // Row 0 stays zero and the other rows - 1 rows share the weight, so each band still sums to 1.
    for (uint64_t r = 1; r < rows; ++r)
        wider.values[r * 2] = wider.values[r * 2 + 1] = 1.0f / (float) (rows - 1);
    ASSERT_TRUE (npy::write (fbl1, wider));
    EXPECT_THROW (DownbeatDetector::createDownbeatDetector (parameters.folder), AnalysisParameterError);
}
