/*
 * Runs the loudness stage of a song's analysis directly on synthetic audio whose loudness is known
 * beforehand. The song's own file is not written; the samples are handed over in `loadedAudio`,
 * which the stage needs before it can measure.
 */
#include "LibraryTestSupport.h"

#include "engine/audio/FormatManager.h"
#include "engine/library/AnnotationAnalysis.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelvo::musical
{
namespace
{
    using librarytests::songAt;

    // Both channels carry the same 997 Hz sine. At full scale one such channel measures about -3
    // LUFS, and the two add up to 0 LUFS with a peak of 0 dB.
    std::unique_ptr<mir::LoadedAudioFileBuffer> loaded (float amplitude, int samples)
    {
        auto song = std::make_unique<mir::LoadedAudioFileBuffer>();
        song->sampleRate = 44100.0;
        song->buffer.setSize (2, samples);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < samples; ++i)
                song->buffer.setSample (c, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * 997.0 * i / 44100.0));
        return song;
    }
} // namespace

TEST (LoudnessStage, NeedsLoadedAudioAndStoresAFreshMeasurementEachRun)
{
    testing::ScopedSongTestFolders folders;
    audio::FormatManager formats;
    AnnotationAnalysis analysis (songAt (folders.elsewhere ("song.wav")));

    // With no audio loaded the stage fails and leaves the song's loudness unset, not zero.
    EXPECT_FALSE (analysis.performStage (AnalysisStage::loudness, formats, nullptr, nullptr));
    EXPECT_FALSE (analysis.file->loudness().has_value());

    // Five seconds are enough to fill the three-second window of short-term loudness.
    analysis.loadedAudio = loaded (1.0f, 5 * 44100);
    ASSERT_TRUE (analysis.performStage (AnalysisStage::loudness, formats, nullptr, nullptr));
    const auto loud = analysis.file->loudness();
    ASSERT_TRUE (loud.has_value());
    EXPECT_NEAR (loud->maxSLUFS, 0.0f, 0.01f);
    EXPECT_NEAR (loud->maxMLUFS, 0.0f, 0.01f);
    EXPECT_NEAR (loud->maxPeakdB, 0.0f, 0.01f);
    ASSERT_NE (analysis.loudnessAnalysis, nullptr);
    EXPECT_EQ (analysis.loudnessAnalysis->maxSLUFS, loud->maxSLUFS);

    // A run over silence replaces every value, nothing of the loud song's meter remains.
    analysis.loadedAudio = loaded (0.0f, 5 * 44100);
    ASSERT_TRUE (analysis.performStage (AnalysisStage::loudness, formats, nullptr, nullptr));
    EXPECT_EQ (analysis.file->loudness(), (LoudnessSummary { -300.0f, -300.0f, -100.0f }));
}
} // namespace kelvo::musical
