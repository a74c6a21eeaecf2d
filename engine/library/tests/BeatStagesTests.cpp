/*
 * Runs the beat analysis on generated click tracks and checks what reaches the song, the library
 * file and the log. The fixture redirects the asset folders and writes a parameter set there, so
 * the stages find their tables in the test folder. Jobs go through the library's analysis pool,
 * and the tests pump messages until the song reports that its job has ended. Two tests install a
 * stage runner around the built-in stages, one to look at memory after a stage and one to spoil
 * the input of the last stage.
 */
#include "LibraryTestSupport.h"

#include "engine/audio/BookmarkStore.h"
#include "engine/library/AnnotationAnalysis.h"
#include "engine/library/AnnotationAnalysisPool.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/library/MusicLibraryFile.h"
#include "engine/mir/ActivationModel.h"
#include "engine/mir/PreprocessingChain.h"
#include "engine/testing/BeatParameterSet.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

namespace kelvo::musical
{
namespace
{
    using librarytests::analysedSongAt;
    using librarytests::LogLines;
    using librarytests::songAt;
    using testing::BeatParameterSet;
    using testing::pumpUntil;

    // Says only that the song is out of the queue and has no stage set, not that the analysis
    // succeeded. Tests therefore check analysisFailed or beatMap separately.
    bool hasEnded (const AnnotatedAudioFile& song)
    {
        return song.annotationStatus() == AnnotationStatus::notQueued && ! song.annotationStage().has_value();
    }

    /** Counts the pool's end notifications. */
    struct EndCounter final : AnnotationAnalysisPool::Listener
    {
        void analysisJobStarted() override {}
        void analysisJobUpdated() override {}
        void analysisJobEnded() override { ++ends; }
        int ends = 0;
    };

    class BeatStages : public ::testing::Test
    {
    protected:
        // Runs after the members are constructed, so the asset root already points into the test
        // folders when the parameters are written.
        void SetUp() override { ASSERT_TRUE (BeatParameterSet::write (parameters())); }

        juce::File parameters() const { return folders.assetsRoot().getChildFile ("analysis_data"); }

        juce::File clickTrack (const juce::String& name, double bpm, double firstClickSecs, double seconds)
        {
            const auto file = folders.elsewhere (name);
            // An ASSERT macro returns without a value and so cannot be used in a function that
            // returns a file; a failed write is recorded and the test goes on.
            EXPECT_TRUE (BeatParameterSet::writeClickTrack (file, bpm, firstClickSecs, seconds));
            return file;
        }

        testing::ScopedSongTestFolders folders;
        audio::BookmarkStore bookmarks; // in memory
        // Holds a reference to the store above, so it must be declared after it: members are
        // destroyed in reverse order, and the store outlives its installation.
        audio::BookmarkStore::ScopedInstall installed { bookmarks };
        LogLines lines;
    };

    TEST_F (BeatStages, AnImportedClickTrackGetsItsTempoOriginAndDurationStored)
    {
        const auto file = clickTrack ("clicks.wav", 120.0, 0.3, 40.0);
        {
            AudioFileLibrary library;
            library.queueToImport (file);
            library.beginImportingQueuedFiles (true, true);
            // Fatal, because front() on an empty vector is undefined.
            ASSERT_EQ (library.userFiles.size(), 1u);
            const auto song = library.userFiles.front();

            // Waits for the map as well as the end of the job, so the save below writes a finished
            // analysis.
            ASSERT_TRUE (pumpUntil ([&] { return song->beatMap().has_value() && hasEnded (*song); }, 60000));
            EXPECT_FALSE (song->analysisFailed());
            library.saveToDisk();
        }

        const auto stored = juce::JSON::parse (userMusicLibraryJSONFile());
        const auto* imported = stored["imported"].getArray();
        // getArray gives null when the value is not an array, so this must stop the test before
        // the element is read.
        ASSERT_TRUE (imported != nullptr && imported->size() == 1);
        const auto map = (*imported)[0]["beatMap"];
        EXPECT_EQ (static_cast<double> (map["tempo"]), 120.0);
        EXPECT_EQ (static_cast<double> (map["totalDurationSecs"]), 40.0);

        // The origin is one of the clicks (a downbeat of the decoded bars), at or after 0 s.
        const auto origin = static_cast<double> (map["originSecs"]);
        EXPECT_GE (origin, 0.0);
        // The signed distance to the nearest click, the clicks being 0.5 s apart from 0.3 s on. An
        // origin of 0.795 s gives -0.005, where a plain modulo would give 0.495 and fail.
        const auto offBeat = std::remainder (origin - 0.3, 0.5);
        EXPECT_NEAR (offBeat, 0.0, 0.011) << origin;
        EXPECT_TRUE (lines.errors().empty());
    }

    TEST_F (BeatStages, EachStageGivesBackWhatLaterStagesDoNotNeed)
    {
        // Each flag starts at the value its check rejects, so a stage that never ran fails the
        // test instead of passing unnoticed.
        struct Seen
        {
            bool monoSamplesKeptAfterPreprocessing = false;
            bool largerSpectrogramsKept = true;
            bool samplesKeptAfterModel = true;
            bool buffersKeptAfterPostprocessing = true;
        };
        // Guards the flags between the stage runner, which writes them, and the test body, which
        // reads them at the end.
        std::mutex mutex;
        Seen seen;

        AnnotationAnalysis::ScopedStageRunner runner ([&] (AnalysisStage stage, AnnotationAnalysis& analysis,
                                                           juce::AudioFormatManager& formats, const juce::ThreadPoolJob* job,
                                                           AnnotationAnalysisPool* pool) {
            // The real stage runs first, so the code below sees what it left behind, and runs
            // before the lock is taken, so the lock covers only the inspection.
            const bool result = AnnotationAnalysis::performBuiltInStage (stage, analysis, formats, job, pool);
            const std::scoped_lock hold (mutex);
            if (stage == AnalysisStage::preprocessing)
            {
                const auto& features = analysis.downbeatDetector->getPreprocessing().results;
                seen.monoSamplesKeptAfterPreprocessing = ! analysis.loadedAudio->monoSamples.empty();
                seen.largerSpectrogramsKept = features.spectrograms[1].size() != 0 || features.spectrograms[2].size() != 0;
            }
            else if (stage == AnalysisStage::model)
            {
                // Cleared is not enough: only a buffer without channels or samples holds no memory.
                const auto& buffer = analysis.loadedAudio->buffer;
                // Capacity, not size: clear() on a vector sets the size to 0 but leaves the
                // allocation in place.
                seen.samplesKeptAfterModel = analysis.loadedAudio->monoSamples.capacity() != 0
                                             || buffer.getNumChannels() != 0 || buffer.getNumSamples() != 0;
            }
            else if (stage == AnalysisStage::postprocessing)
            {
                auto& features = analysis.downbeatDetector->getPreprocessing().results;
                // Collects every buffer into one flag: a single spectrogram or layer output that
                // still has elements makes it true.
                bool kept = features.networkInput.size() != 0;
                for (const auto& spectrogram : features.spectrograms)
                    kept = kept || spectrogram.size() != 0;
                for (const auto& layer : analysis.downbeatDetector->getModel().layers)
                    kept = kept || layer.output.size() != 0 || layer.forward.output.size() != 0 || layer.backward.output.size() != 0;
                seen.buffersKeptAfterPostprocessing = kept;
            }
            // The built-in result is passed on unchanged, so watching a stage does not alter the
            // course of the job.
            return result;
        });

        AudioFileLibrary library;
        const auto song = songAt (clickTrack ("clicks.wav", 120.0, 0.3, 40.0));
        library.getAnalysisPool().add (song, plans::fullMusicalAnalysis());
        ASSERT_TRUE (pumpUntil ([&] { return hasEnded (*song); }, 60000));

        EXPECT_TRUE (song->beatMap().has_value());
        const std::scoped_lock hold (mutex);
        EXPECT_TRUE (seen.monoSamplesKeptAfterPreprocessing);
        EXPECT_FALSE (seen.largerSpectrogramsKept);
        EXPECT_FALSE (seen.samplesKeptAfterModel);
        EXPECT_FALSE (seen.buffersKeptAfterPostprocessing);
    }

    TEST_F (BeatStages, FailedDecodingKeepsTheBeatMapTheSongHad)
    {
        // No frames to decode: the decoder finds no beats.
        AnnotationAnalysis::ScopedStageRunner runner ([] (AnalysisStage stage, AnnotationAnalysis& analysis,
                                                          juce::AudioFormatManager& formats, const juce::ThreadPoolJob* job,
                                                          AnnotationAnalysisPool* pool) {
            // Zero rows of three columns, set just before the built-in decoding runs; the earlier
            // stages are left as they are.
            if (stage == AnalysisStage::postprocessing)
                analysis.downbeatDetector->getModel().activations.resize (0, 3);
            return AnnotationAnalysis::performBuiltInStage (stage, analysis, formats, job, pool);
        });

        AudioFileLibrary library;
        const auto song = analysedSongAt (clickTrack ("clicks.wav", 120.0, 0.3, 40.0), 97.0);
        // A copy taken before the job is added. A run that cleared the map or stored a new one
        // would break the comparison at the end.
        const auto before = song->beatMap();
        library.getAnalysisPool().add (song, plans::fullMusicalAnalysis());
        ASSERT_TRUE (pumpUntil ([&] { return hasEnded (*song); }, 60000));

        EXPECT_TRUE (song->analysisFailed());
        EXPECT_EQ (song->beatMap(), before);
    }

    TEST_F (BeatStages, MissingParametersOrSongFileLeaveTheSongToBeAnalysedAgain)
    {
        struct Case
        {
            juce::String name;
            bool removeParameterFile;
            bool removeSongFile;
        };
        const Case cases[] = { { "parameter file", true, false }, { "song file", false, true } };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            // Written again in each round, because the first round deletes one of the files;
            // otherwise the second case would lack it too and log the wrong error.
            ASSERT_TRUE (BeatParameterSet::write (parameters()));
            const auto file = clickTrack ("clicks.wav", 120.0, 0.3, 40.0);
            const auto missingParameters = parameters().getChildFile ("tlbop.kvd");
            if (c.removeParameterFile)
            {
                ASSERT_TRUE (missingParameters.deleteFile());
            }
            if (c.removeSongFile)
            {
                ASSERT_TRUE (file.deleteFile());
            }

            // A capture for this round only, so the check for exactly one error does not count the
            // previous round's.
            LogLines caseLines;
            // Declared before the library and so destroyed after it: if an ASSERT leaves the round
            // early, the pool never holds a listener that is already gone.
            EndCounter ends;
            AudioFileLibrary library;
            auto& pool = library.getAnalysisPool();
            pool.addListener (&ends);
            const auto song = songAt (file);
            pool.add (song, plans::fullMusicalAnalysis());
            ASSERT_TRUE (pumpUntil ([&] { return hasEnded (*song) && ends.ends > 0; }, 60000));

            EXPECT_FALSE (song->analysisFailed());
            EXPECT_FALSE (song->beatMap().has_value());
            // Only a prefix: the parameter message ends in a colon here and the log adds a detail
            // after it, which the test does not fix.
            const auto expected = c.removeParameterFile
                                      ? ":: Engine: ERROR: Analysis parameters unavailable: " + missingParameters.getFullPathName() + ": "
                                      : ":: Engine: ERROR: Cannot analyse, song file not found: " + file.getFullPathName();
            const auto errors = caseLines.errors();
            ASSERT_EQ (errors.size(), 1u);
            EXPECT_TRUE (errors.front().startsWith (expected)) << errors.front();

            // Not marked failed, so the next start queues it again: a second job runs and
            // ends (it may end before this thread looks at the song's status).
            const auto endsBefore = ends.ends;
            pool.add (song, plans::fullMusicalAnalysis());
            // The song already counts as ended from the first job, so only a count above
            // endsBefore proves that the second one ran.
            ASSERT_TRUE (pumpUntil ([&] { return ends.ends > endsBefore && hasEnded (*song); }, 60000));
            pool.removeListener (&ends);
        }
    }
} // namespace
} // namespace kelvo::musical
