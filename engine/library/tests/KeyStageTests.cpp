/*
 * Runs the key stage of AnnotationAnalysis by itself: samples are placed in loadedAudio as if
 * loading had already happened, and the outcome is read from the song's analysedKey and from
 * keyDetection. The stage also needs two template files in the analysis_data folder, which the
 * tests write, break or delete beforehand. Three outcomes are kept apart: a valid key, an invalid
 * key for silence, and no key when a template cannot be used.
 */
#include "LibraryTestSupport.h"

#include "engine/library/AnnotationAnalysis.h"
#include "engine/mir/Npy.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kelvo::musical
{
namespace
{
    using librarytests::LogLines;
    using librarytests::songAt;

    /** The key stage alone, on mono samples put straight into the working state. */
    class KeyStage : public ::testing::Test
    {
    protected:
        juce::File parameters() const { return folders.assetsRoot().getChildFile ("analysis_data"); }

        /** Templates that all score alike, so any sound gives the first candidate, "A". */
        void writeUniformTemplates()
        {
            const mir::npy::Array<double> uniform { { 12, 72 }, std::vector<double> (12 * 72, 1.0) };
            ASSERT_TRUE (mir::npy::write (parameters().getChildFile ("coefmaj.kvd"), uniform));
            ASSERT_TRUE (mir::npy::write (parameters().getChildFile ("coefmin.kvd"), uniform));
        }

        // Replaces loadedAudio on each call, so one analysis can go through the stage repeatedly.
        // Only the rate and the mono samples are set; the multichannel buffer keeps its default.
        bool runKeyStage (AnnotationAnalysis& analysis, std::vector<float> mono)
        {
            analysis.loadedAudio = std::make_unique<mir::LoadedAudioFileBuffer>();
            analysis.loadedAudio->sampleRate = 44100.0;
            analysis.loadedAudio->monoSamples = std::move (mono);
            return AnnotationAnalysis::performBuiltInStage (AnalysisStage::key, analysis, formats, nullptr, nullptr);
        }

        static std::vector<float> tone (double seconds)
        {
            std::vector<float> samples ((size_t) (seconds * 44100.0));
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = 0.3f * (float) std::sin (2.0 * std::numbers::pi * 440.0 * (double) i / 44100.0);
            return samples;
        }

        testing::ScopedSongTestFolders folders;
        juce::AudioFormatManager formats;
        LogLines lines;
    };

    TEST_F (KeyStage, StoresTheDetectedKeyAndAnInvalidOneForSilence)
    {
        writeUniformTemplates();
        AnnotationAnalysis analysis (songAt (folders.elsewhere ("song.wav")));

        ASSERT_TRUE (runKeyStage (analysis, tone (1.5)));
        ASSERT_TRUE (analysis.file->analysedKey().has_value());
        EXPECT_EQ (analysis.file->analysedKey()->toAlphaNumericFormatString(), "11B");
        ASSERT_NE (analysis.keyDetection, nullptr);

        // This is the same analysis, so the 11B stored before has to be overwritten. Silence is a
        // finished result: a key is present, but marked invalid.
        ASSERT_TRUE (runKeyStage (analysis, std::vector<float> (44100, 0.0f)));
        ASSERT_TRUE (analysis.file->analysedKey().has_value());
        EXPECT_FALSE (analysis.file->analysedKey()->isValid);
        EXPECT_TRUE (lines.errors().empty());
    }

    TEST_F (KeyStage, ABrokenOrMissingTemplateCostsOnlyTheKey)
    {
        struct Case { const char* name; bool writeBrokenMinor; };
        for (const auto& c : { Case { "missing", false }, Case { "wrong shape", true } })
        {
            SCOPED_TRACE (c.name);
            // Each round starts without the folder, so no template of the previous round remains.
            parameters().deleteRecursively();
            writeUniformTemplates();
            const auto minor = parameters().getChildFile ("coefmin.kvd");
            // The 852 values agree with the stated shape of 12 by 71, so the file is consistent in
            // itself and only its shape is refused.
            if (c.writeBrokenMinor)
                ASSERT_TRUE (mir::npy::write (minor, mir::npy::Array<double> { { 12, 71 }, std::vector<double> (12 * 71, 1.0) }));
            else
                ASSERT_TRUE (minor.deleteFile());

            LogLines caseLines;
            AnnotationAnalysis analysis (songAt (folders.elsewhere ("song.wav")));
            // The stage still succeeds without its template; the song merely ends up without a
            // key.
            EXPECT_TRUE (runKeyStage (analysis, tone (1.5)));
            EXPECT_FALSE (analysis.file->analysedKey().has_value());
            EXPECT_EQ (analysis.keyDetection, nullptr);

            const auto errors = caseLines.errors();
            ASSERT_EQ (errors.size(), 1u);
            // The reason that follows the path is left open, so only the start is compared.
            EXPECT_TRUE (errors.front().startsWith (":: Engine: ERROR: Key detection unavailable: " + minor.getFullPathName() + ": "))
                << errors.front();
        }
    }

    // Missing audio makes the stage return false, whereas a missing template lets it return true.
    TEST_F (KeyStage, FailsWithoutLoadedAudio)
    {
        AnnotationAnalysis analysis (songAt (folders.elsewhere ("song.wav")));
        EXPECT_FALSE (AnnotationAnalysis::performBuiltInStage (AnalysisStage::key, analysis, formats, nullptr, nullptr));
    }
} // namespace
} // namespace kelvo::musical
