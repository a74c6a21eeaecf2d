/*
 * Synthesises drum loops of known tempo and runs the beat stages on them with a reference network,
 * then compares the tempo and origin found with those used to make the sound. The fixture
 * assembles a parameter folder from links to two sources and skips the tests when either is
 * unavailable. The stages are called directly, one after the other, without a pool or job.
 */
#include "LibraryTestSupport.h"

#include "engine/audio/FormatManager.h"
#include "engine/core/DataFolders.h"
#include "engine/library/AnnotationAnalysis.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <optional>

namespace kelvo::musical
{
namespace
{
    using librarytests::songAt;

    /** The trained reference network, which the project may use in tests but never ship;
        absent in a checkout without the shared folder. */
    juce::File referenceNetworkFolder()
    {
        const auto shared = juce::SystemStats::getEnvironmentVariable ("MIXWELL_SHARED_DIR", {});
        if (shared.isEmpty())
            return {};
        // getChildFile returns an absolute path as it is, so the variable may hold an absolute
        // path or one relative to the working directory.
        return juce::File::getCurrentWorkingDirectory().getChildFile (shared).getChildFile ("analysis-reference/network");
    }

    // Noise computed from the frame number alone, so the same frame gives the same value in any
    // call order and the files are reproducible. The low 24 bits fit a float exactly and are
    // scaled to the range from -1 up to but not including 1; frame 0 hashes to 0 and gives -1. The
    // unsigned type makes the overflowing products wrap in a defined way.
    float noiseAt (int64_t frame)
    {
        auto x = static_cast<uint64_t> (frame) * 0x9E3779B97F4A7C15ull;
        x ^= x >> 29;
        x *= 0xBF58476D1CE4E5B9ull;
        x ^= x >> 32;
        return static_cast<float> (x & 0xFFFFFF) / static_cast<float> (0x800000) - 1.0f;
    }

    /** A drum loop: kick on beats 1 and 3, snare on 2 and 4, a closed hi-hat on every eighth. */
    testing::audiofixtures::Signal drumLoop (double bpm, double firstKickSecs)
    {
        // Captured by value, as the returned function outlives this call. The 44100 below must
        // match the rate the file is written with, or the tempo would shift.
        return [bpm, firstKickSecs] (int, juce::int64 frame) {
            const double t = static_cast<double> (frame) / 44100.0 - firstKickSecs;
            // Silence before the first kick. It also keeps the indices below from going negative,
            // where the remainder of an odd one would be -1.
            if (t < 0.0)
                return 0.0f;
            const double eighth = 30.0 / bpm;
            const auto index = static_cast<int64_t> (std::floor (t / eighth));
            const double since = t - static_cast<double> (index) * eighth;
            float value = 0.15f * noiseAt (frame) * static_cast<float> (std::exp (-since / 0.015)); // hi-hat
            // Two eighths make a beat. At 120 BPM, 0.6 s after the first kick is beat 1.2: index
            // 1, so a snare that began 0.1 s ago.
            const double beat = t / (2.0 * eighth);
            const auto beatIndex = static_cast<int64_t> (std::floor (beat));
            const double sinceBeat = (beat - static_cast<double> (beatIndex)) * 2.0 * eighth;
            if (beatIndex % 2 == 0) // kick: a falling sine
            {
                // The phase is the integral of a frequency that falls from 110 Hz to 50 Hz with a
                // time constant of 0.03 s. It starts at 0 on each kick, so the sine begins without
                // a jump.
                const double phase = 2.0 * juce::MathConstants<double>::pi * (50.0 * sinceBeat + 60.0 * (1.0 - std::exp (-sinceBeat / 0.03)) * 0.03);
                value += 0.7f * static_cast<float> (std::sin (phase) * std::exp (-sinceBeat / 0.15));
            }
            else // snare: noise and a tone
            {
                const auto envelope = static_cast<float> (std::exp (-sinceBeat / 0.06));
                // The frame offset gives the snare other noise than the hi-hat has in the same
                // frame; without it the two would be scaled copies of one signal.
                value += envelope * (0.45f * noiseAt (frame + 7919)
                                     + 0.25f * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * 190.0 * sinceBeat)));
            }
            // The peaks add up to at most 0.85 (0.15 + 0.7 for a kick, 0.15 + 0.45 + 0.25 for a
            // snare), so the sum does not clip.
            return value;
        };
    }

    class BeatTrackingReference : public ::testing::Test
    {
    protected:
        // GTEST_SKIP in SetUp also keeps the test body from running, so the tests need no check of
        // their own.
        void SetUp() override
        {
            const auto network = referenceNetworkFolder();
            if (! network.isDirectory())
                GTEST_SKIP() << "no reference network at " << network.getFullPathName() << " (MIXWELL_SHARED_DIR)";
            if (! shipped.getChildFile ("hts.kvd").existsAsFile() || ! shipped.getChildFile ("fbl1.kvd").existsAsFile())
                GTEST_SKIP() << "no generated filterbanks and decoder tables in " << shipped.getFullPathName();

            // Linked, not copied: the reference parameters stay where they are. The reference
            // network's files come first; the tree's fill in the rest (its own network's files
            // have the same names and must not replace them).
            const auto folder = folders.assetsRoot().getChildFile ("analysis_data");
            ASSERT_TRUE (folder.createDirectory());
            for (const auto& source : { network, shipped })
                for (const auto& file : source.findChildFiles (juce::File::findFiles, false, "*.kvd"))
                    if (! folder.getChildFile (file.getFileName()).exists())
                    {
                        ASSERT_TRUE (file.createSymbolicLink (folder.getChildFile (file.getFileName()), true));
                    }
        }

        /** The song's beat map after the beat stages, or nothing when one of them failed. */
        std::optional<BeatMap> analyse (const juce::File& file)
        {
            AnnotationAnalysis analysis (songAt (file));
            // In this order, since a stage works on what the ones before it left in the analysis.
            // The first failure ends the run.
            for (const auto stage : { AnalysisStage::fileLoading, AnalysisStage::preprocessing, AnalysisStage::model, AnalysisStage::postprocessing })
                if (! analysis.performStage (stage, formats, nullptr, nullptr))
                    return std::nullopt;
            return analysis.file->beatMap();
        }

        // Read before the test folders point the assets elsewhere.
        const juce::File shipped = factoryAssetsRootDirectory().getChildFile ("analysis_data");
        testing::ScopedSongTestFolders folders;
        audio::FormatManager formats;
    };

    TEST_F (BeatTrackingReference, DrumLoopsGetTheirExactTempoAndAKickAsOrigin)
    {
        struct Case
        {
            double bpm;
            double firstKickSecs;
        };
        const Case cases[] = { { 120.0, 0.3 }, { 128.0, 0.9 }, { 174.0, 0.1 } };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.bpm);
            const auto file = folders.elsewhere (juce::String (c.bpm) + ".wav");
            file.getParentDirectory().createDirectory();
            ASSERT_TRUE (testing::audiofixtures::writeWithJuce (file, drumLoop (c.bpm, c.firstKickSecs), 44100.0, 1, 40 * 44100));

            const auto map = analyse (file);
            ASSERT_TRUE (map.has_value());
            // Compared exactly: a tempo that is merely close to the loop's fails.
            EXPECT_EQ (map->tempoIfConstant().beatsPerMinute(), c.bpm);

            // Kicks fall every other beat.
            const double origin = map->getRegions().front().originSecs.count();
            const double kickPeriod = 120.0 / c.bpm;
            // A kick comes every two beats, 1 s at 120 BPM. An origin of 2.31 s is then 0.01 s
            // from a kick and passes, while one on the snare at 0.8 s is half a period off and
            // fails.
            EXPECT_NEAR (std::remainder (origin - c.firstKickSecs, kickPeriod), 0.0, 0.03) << origin;
        }
    }

    TEST_F (BeatTrackingReference, AShortLoopTakesTheSampleRule)
    {
        const auto file = folders.elsewhere ("100.wav");
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (testing::audiofixtures::writeWithJuce (file, drumLoop (100.0, 0.2), 44100.0, 1, 20 * 44100));

        std::vector<juce::String> debugLines;
        // Declared after the vector it writes to, so the capture ends before the vector is
        // destroyed.
        core::ScopedLogCapture capture ([&] (core::ScopedLogCapture::Kind kind, const juce::String& text) {
            if (kind == core::ScopedLogCapture::Kind::debug)
                debugLines.push_back (text);
        });

        const auto map = analyse (file);
        ASSERT_TRUE (map.has_value());
        EXPECT_EQ (map->tempoIfConstant().beatsPerMinute(), 100.0);
        // The right tempo alone would not show which rule produced the grid; the debug line does.
        EXPECT_NE (std::find (debugLines.begin(), debugLines.end(), "Sample beat grid"), debugLines.end());
    }
} // namespace
} // namespace kelvo::musical
