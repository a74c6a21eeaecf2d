/*
 * Compares the table of factory songs with three things: what a first start loads into the
 * library, fixed values written out here, and what the engine measures on the shipped audio files.
 * The first group of tests redirects the folders, so no library file exists unless a test writes
 * one. The fixture further down leaves the folders alone and reads the real assets, decoding each
 * file and checking its duration, loudness, key, tags and beat grid against its row.
 */
#include "LibraryTestSupport.h"

#include "engine/library/AudioFileLibrary.h"
#include "engine/audio/FormatManager.h"
#include "engine/core/DataFolders.h"
#include "engine/library/AnnotationAnalysis.h"
#include "engine/library/MusicLibraryFile.h"
#include "engine/mir/KeyDetection.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelvo::musical
{
namespace
{
    TEST (FactorySongs, AFirstStartGivesTheFiveAnalysedSongsInOrderNoneQueued)
    {
        testing::ScopedSongTestFolders folders;
        AudioFileLibrary library;

        // The test folders hold no library file yet, which is what makes this a first start. The
        // songs returned must be the very objects stored in userFiles, as the pointer comparison
        // below checks.
        const auto added = library.loadFromDisk();

        // Fatal, since the loop below indexes both lists up to 4.
        ASSERT_EQ (added.size(), 5u);
        ASSERT_EQ (library.userFiles.size(), 5u);
        EXPECT_TRUE (userMusicLibraryJSONFile().existsAsFile());
        EXPECT_EQ (library.getAnalysisPool().numberOfQueuedSongs(), 0);

        // Indexed by song like the two lists below, so the three must stay in the order of the
        // factory rows.
        const std::vector<double> tempi { 86.0, 123.0, 84.5, 70.0, 124.0 };
        const std::vector<std::string> keys { "12B", "3A", "4A", "12A", "8B" };
        const std::vector<size_t> phraseCounts { 8, 11, 8, 7, 4 };

        for (size_t i = 0; i < 5; ++i)
        {
            SCOPED_TRACE (i);
            const auto& song = *library.userFiles[i];
            EXPECT_EQ (library.userFiles[i], added[i]);
            EXPECT_TRUE (song.getLocalFile().isAChildOf (factoryClearedMusicDirectory()));
            EXPECT_EQ (song.annotationStatus(), AnnotationStatus::notQueued);
            EXPECT_TRUE (song.hasBeenAnalysed());
            EXPECT_FALSE (song.isSample());
            EXPECT_FALSE (song.taggedKey().has_value());
            EXPECT_TRUE (song.loudness().has_value());

            const auto map = song.beatMap();
            ASSERT_TRUE (map.has_value());
            EXPECT_EQ (map->tempoIfConstant().beatsPerMinute(), tempi[i]);
            EXPECT_EQ (song.analysedKey()->toAlphaNumericFormatString(), keys[i]);

            // The phrases cover the song without gaps, up to its total duration.
            const auto phrases = song.phrases();
            ASSERT_TRUE (phrases.has_value());
            ASSERT_EQ (phrases->size(), phraseCounts[i]);
            // Carries the end of one phrase to the start of the next, in milliseconds. Beginning
            // at 0 it also demands that the first phrase starts with the song.
            int64_t previousEnd = 0;
            for (const auto& phrase : *phrases)
            {
                EXPECT_EQ (phrase.time_start, previousEnd);
                // Equality is accepted, so a phrase of zero length would pass.
                EXPECT_GE (phrase.time_end, phrase.time_start);
                EXPECT_EQ (phrase.name, phraseTypeName (phrase.type).toLowerCase());
                previousEnd = phrase.time_end;
            }
            // The map holds seconds and the phrases milliseconds: 163.33 s must match a last end
            // of 163330.
            EXPECT_EQ (previousEnd, juce::roundToInt (map->getTotalDurationSecs().count() * 1000.0));
        }

        const auto total = [&] (size_t i) { return library.userFiles[i]->beatMap()->getTotalDurationSecs().count(); };
        // Starts at 1: the first song is left out of this range, and its exact duration is checked
        // in the next test.
        for (size_t i = 1; i < 5; ++i)
        {
            EXPECT_GE (total (i), 138.905);
            EXPECT_LE (total (i), 300.035);
        }
    }

    TEST (FactorySongs, TheFirstRowIsTheShippedSong)
    {
        testing::ScopedSongTestFolders folders;
        const auto songs = AudioFileLibrary::factoryAudioFiles();
        const auto& song = *songs.front();

        const auto map = *song.beatMap();
        // Fatal, because front() is called on the regions below.
        ASSERT_EQ (map.getRegions().size(), 1u);
        EXPECT_EQ (map.tempoIfConstant().beatsPerMinute(), 86.0);
        EXPECT_EQ (map.getRegions().front().originSecs.count(), 16.797);
        EXPECT_EQ (map.getTotalDurationSecs().count(), 163.33);
        EXPECT_EQ (song.analysedKey()->toAlphaNumericFormatString(), "12B");
        EXPECT_EQ (*song.loudness(), (LoudnessSummary { -6.9288f, -3.6793f, 0.0f }));

        // Type and end of each phrase in milliseconds. Starts are not listed, since the test above
        // already ties each one to the end before it. The last end equals the total duration of
        // 163.33 s.
        const std::vector<std::pair<PhraseType, int64_t>> expected {
            { PhraseType::intro, 16794 },     { PhraseType::chorus, 44750 },    { PhraseType::breakdown, 52073 },
            { PhraseType::chorus, 78000 },    { PhraseType::breakdown, 89353 }, { PhraseType::chorus, 117250 },
            { PhraseType::breakdown, 134000 }, { PhraseType::chorus, 163330 }
        };
        const auto phrases = *song.phrases();
        ASSERT_EQ (phrases.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ (phrases[i].type, expected[i].first);
            EXPECT_EQ (phrases[i].time_end, expected[i].second);
            // The energy class follows from the type: high for a chorus, low for the other types
            // in this song.
            EXPECT_EQ (phrases[i].energy_class, phrases[i].type == PhraseType::chorus ? EnergyClass::high : EnergyClass::low);
        }
    }

    TEST (FactorySongs, AnExistingLibraryFileEvenAnEmptyOneKeepsThemOut)
    {
        testing::ScopedSongTestFolders folders;
        userMusicLibraryJSONFile().getParentDirectory().createDirectory();
        // Nothing imported and nothing removed is still a library: the presence of the file
        // decides, not its contents, so a user who emptied the list does not get the songs back.
        ASSERT_TRUE (userMusicLibraryJSONFile().replaceWithText (R"({"formatVersion": 1, "imported": [], "removed": []})"));

        AudioFileLibrary library;
        EXPECT_TRUE (library.loadFromDisk().empty());
        EXPECT_TRUE (library.userFiles.empty());
    }

    TEST (FactorySongs, TheAssetFoldersAreStableAndNeverCreated)
    {
        testing::ScopedSongTestFolders folders;
        EXPECT_EQ (factoryAssetsRootDirectory(), folders.assetsRoot());
        EXPECT_EQ (factoryClearedMusicDirectory(), factoryClearedMusicDirectory());
        EXPECT_EQ (factoryClearedMusicDirectory(), folders.assetsRoot().getChildFile ("factory_music/cleared_music"));
        // The path was asked for several times above, so a getter that created the folder would be
        // caught here.
        EXPECT_FALSE (factoryClearedMusicDirectory().exists());
    }

    /** The shipped files in the tree's assets against the rows, decoded as the engine decodes
        them. Everything is read before any test folder points the assets elsewhere. */
    class ShippedFactorySongs : public ::testing::Test
    {
    protected:
        /** The song decoded (and its loudness measured) as the analysis would. */
        std::unique_ptr<AnnotationAnalysis> decode (const AnnotatedAudioFile& row)
        {
            // File loading comes first, as the loudness is measured on the audio it decodes. The
            // failures are not fatal here because the function returns a value, so the caller
            // checks loadedAudio before using it.
            auto analysis = std::make_unique<AnnotationAnalysis> (librarytests::songAt (row.getLocalFile()));
            EXPECT_TRUE (analysis->performStage (AnalysisStage::fileLoading, formats, nullptr, nullptr));
            EXPECT_TRUE (analysis->performStage (AnalysisStage::loudness, formats, nullptr, nullptr));
            return analysis;
        }

        const juce::File analysisData = factoryAssetsRootDirectory().getChildFile ("analysis_data");
        const std::vector<std::shared_ptr<AnnotatedAudioFile>> rows = AudioFileLibrary::factoryAudioFiles();
        audio::FormatManager formats;
    };

    TEST_F (ShippedFactorySongs, EachFileDecodesToItsRowsDurationLoudnessAndKey)
    {
        ASSERT_EQ (rows.size(), 5u);
        // Built once from the shipped data and reused for all the files.
        mir::KeyDetection keys (analysisData);
        for (size_t i = 0; i < rows.size(); ++i)
        {
            const auto& row = *rows[i];
            SCOPED_TRACE (row.getLocalFile().getFileName());
            ASSERT_TRUE (row.existsOnDisk());
            const auto analysis = decode (row);
            ASSERT_NE (analysis->loadedAudio, nullptr);

            // The first row is given; the file is made to fit it, within an MP3 frame.
            const bool given = i == 0;
            // An MP3 frame of 1152 samples at 44.1 kHz lasts 0.0261 s, the source of the wider
            // limit. The other rows must match the decoded length to a millisecond.
            EXPECT_NEAR (analysis->loadedAudio->durationSecs, row.beatMap()->getTotalDurationSecs().count(), given ? 0.026 : 0.001);

            const auto& measured = *analysis->loudnessAnalysis;
            const auto expected = row.loudness();
            ASSERT_TRUE (expected.has_value());
            // The tolerances are split as for the duration: 0.1 for the first row, 0.0001 for the
            // others.
            EXPECT_NEAR (measured.maxSLUFS, expected->maxSLUFS, given ? 0.1 : 1e-4);
            EXPECT_NEAR (measured.maxPeakdB, expected->maxPeakdB, given ? 0.1 : 1e-4);
            EXPECT_NEAR (measured.maxMLUFS, expected->maxMLUFS, given ? 0.1 : 1e-4);

            // Both keys are compared in their alphanumeric form, such as "12B", so a mismatch
            // prints readably.
            EXPECT_EQ (Key (keys.detectKey (analysis->loadedAudio->monoSamples)).toAlphaNumericFormatString(),
                       row.analysedKey()->toAlphaNumericFormatString());
        }
    }

    TEST_F (ShippedFactorySongs, EachFileIsTaggedAndTheNamedRowsTagsAreTheirs)
    {
        for (const auto& row : rows)
        {
            SCOPED_TRACE (row->getLocalFile().getFileName());
            // parseTags replaces the row's names with the file's, so the file must hold them.
            const auto tagged = librarytests::songAt (row->getLocalFile());
            tagged->parseTags();
            EXPECT_TRUE (tagged->artist().isNotEmpty());
            EXPECT_TRUE (tagged->title().isNotEmpty());
            // Rows without an artist have no names to compare, so for them it is enough that the
            // file's own tags are not empty.
            if (row->artist().isNotEmpty())
            {
                EXPECT_EQ (tagged->artist(), row->artist());
                EXPECT_EQ (tagged->title(), row->title());
            }
            EXPECT_GT (tagged->lengthSecs().count(), 100.0);
        }
        // Fixes which rows carry names. Row 0 has an artist, so the comparison inside the loop
        // runs at least once.
        EXPECT_EQ (rows[0]->artist(), "Mixwell");
        EXPECT_TRUE (rows[1]->artist().isEmpty());
        EXPECT_TRUE (rows[3]->title().isEmpty());
    }

    TEST_F (ShippedFactorySongs, TheShippedBeatTrackerFindsEachRowsTempoAndDownbeatOrigin)
    {
        // The rows against the beat tracker the tree ships: its network, filterbanks and
        // decoder tables in the assets' analysis_data, as the analysis stages read them.
        ASSERT_TRUE (analysisData.getChildFile ("dld.kvd").existsAsFile()) << "no beat network in " << analysisData.getFullPathName();
        for (const auto& row : rows)
        {
            SCOPED_TRACE (row->getLocalFile().getFileName());
            AnnotationAnalysis analysis (librarytests::songAt (row->getLocalFile()));
            // Loudness and key stages are left out, as the beat map comes from these four. A
            // failing stage ends the test, since the later ones build on it.
            for (const auto stage : { AnalysisStage::fileLoading, AnalysisStage::preprocessing, AnalysisStage::model, AnalysisStage::postprocessing })
                ASSERT_TRUE (analysis.performStage (stage, formats, nullptr, nullptr));

            const auto found = analysis.file->beatMap();
            ASSERT_TRUE (found.has_value());
            const auto expected = *row->beatMap();
            const double bpm = expected.tempoIfConstant().beatsPerMinute();
            EXPECT_NEAR (found->getRegions().front().tempo.beatsPerMinute(), bpm, 0.05);
            // Four beats in seconds, about 2.79 at 86 BPM.
            const double bar = 240.0 / bpm;
            const double offset = found->getRegions().front().originSecs.count() - expected.getRegions().front().originSecs.count();
            // The tracker may choose another bar than the row does, but not another beat of the
            // bar. At 86 BPM an offset of 5.59 s is two bars plus 0.009 s and passes, while one
            // beat, 0.698 s, fails.
            EXPECT_NEAR (std::remainder (offset, bar), 0.0, 0.020) << found->getRegions().front().originSecs.count();
        }
    }
} // namespace
} // namespace kelvo::musical
