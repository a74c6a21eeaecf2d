/*
 * Runs the real analysis stages on synthetic songs whose tempo, key and change of loudness are
 * known in advance, and compares the results with those facts. The generator writes clicks over an
 * A minor triad, and the key templates are made with the detector itself, so the expected key
 * follows from the same signal. The fixture writes the parameter files before each of its tests,
 * since the analysis depends on them. Songs go in through the library's import or straight into
 * its pool, and the tests pump messages until they have ended. A last test checks toPhrases by
 * itself, without audio.
 */
#include "LibraryTestSupport.h"

#include "engine/audio/BookmarkStore.h"
#include "engine/library/AnnotationAnalysis.h"
#include "engine/library/AnnotationAnalysisPool.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/library/MusicLibraryFile.h"
#include "engine/mir/KeyDetection.h"
#include "engine/mir/Npy.h"
#include "engine/mir/PreprocessingChain.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/BeatParameterSet.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/SongTestFolders.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <numbers>

namespace kelvo::musical
{
namespace
{
    using librarytests::LogLines;
    using librarytests::songAt;
    using testing::BeatParameterSet;
    using testing::pumpUntil;

    // Used by the generator and by the expectations alike, so the two cannot drift apart. A beat
    // lasts 0.5 s, or 22050 frames, and a bar of four beats 2 s.
    constexpr double rate = 44100.0;
    constexpr double bpm = 120.0;
    constexpr double firstClickSecs = 0.3;

    // True when the song is neither queued nor in a stage. It says nothing about whether results
    // were stored, which the tests check on their own.
    bool hasEnded (const AnnotatedAudioFile& song)
    {
        return song.annotationStatus() == AnnotationStatus::notQueued && ! song.annotationStage().has_value();
    }

    // Equal temperament with note 69 at 440 Hz: note 81 gives 880 Hz, and note 60 about 261.6 Hz.
    double noteHz (int midiNote)
    {
        return 440.0 * std::pow (2.0, (midiNote - 69) / 12.0);
    }

    /** The triad on pitch class `root` in the octave above C4, each tone at `amplitude`. */
    float triadAt (int root, bool minor, float amplitude, juce::int64 frame)
    {
        // For root 9 the tonic is note 69, so the minor triad is 69, 72 and 76, and the major one
        // 69, 73 and 76.
        const int tonic = 60 + root;
        float sum = 0.0f;
        for (const int note : { tonic, tonic + (minor ? 3 : 4), tonic + 7 })
            sum += amplitude * static_cast<float> (std::sin (2.0 * std::numbers::pi * noteHz (note) * static_cast<double> (frame) / rate));
        return sum;
    }

    /** A mono song: clicks of 0.9 at every beat of 120 BPM from 0.3 s over an A minor triad of
        0.01 a tone until `quietSecs`, of 0.1 a tone after. */
    bool writeSong (const juce::File& file, double seconds, double quietSecs)
    {
        // Rounded to whole frames once: clicks come every 22050 frames from frame 13230, and a
        // quietSecs of 20 puts the change at frame 882000. With 0 the song is loud from its first
        // frame.
        const auto clickEvery = static_cast<juce::int64> (std::lround (60.0 / bpm * rate));
        const auto firstClick = static_cast<juce::int64> (std::lround (firstClickSecs * rate));
        const auto loudFrom = static_cast<juce::int64> (std::lround (quietSecs * rate));
        const auto signal = [=] (int, juce::int64 frame)
        {
            const bool click = frame >= firstClick && (frame - firstClick) % clickEvery == 0;
            // A click of 0.9 on top of three tones of 0.1 could reach 1.2, so the sum is limited
            // to the valid range.
            return juce::jlimit (-1.0f, 1.0f, (click ? 0.9f : 0.0f) + triadAt (9, true, frame < loudFrom ? 0.01f : 0.1f, frame));
        };
        return file.getParentDirectory().createDirectory()
               && testing::audiofixtures::writeWithJuce (file, signal, rate, 1, static_cast<int> (std::lround (seconds * rate)));
    }

    /** Key templates made from the detector's own profiles of pure triads: row r of each holds
        the profile of the triad on pitch class (9 + r) mod 12. */
    bool writeKeyTemplates (const juce::File& folder)
    {
        // Holds the provisional templates and is separate from the target folder, so they cannot
        // be mistaken for the finished ones.
        testing::TempFolder placeholders;
        // The detector loads templates when it is built, before the real ones exist. Flat ones
        // will do, because the key it reports is ignored here and just its profile is used.
        const mir::npy::Array<double> flat { { 12, 72 }, std::vector<double> (12 * 72, 1.0) };
        if (! mir::npy::write (placeholders.file ("coefmaj.kvd"), flat) || ! mir::npy::write (placeholders.file ("coefmin.kvd"), flat))
            return false;

        mir::KeyDetection detector (placeholders.path());
        // Starting as copies of the flat array gives both results their 12 by 72 shape; the values
        // are then replaced row by row. Index 0 is major and index 1 minor.
        std::array<mir::npy::Array<double>, 2> templates { flat, flat };
        for (size_t minor = 0; minor < 2; ++minor)
        {
            templates[minor].values.clear();
            for (int r = 0; r < 12; ++r)
            {
                // Four seconds make 176400 samples, filled with the bare triad and no clicks.
                std::vector<float> samples (static_cast<size_t> (4.0 * rate));
                for (size_t i = 0; i < samples.size(); ++i)
                    samples[i] = triadAt ((9 + r) % 12, minor == 1, 0.2f, static_cast<juce::int64> (i));
                detector.detectKey (samples);
                const auto& profile = detector.getSongProfile();
                // Appended before the next detection, which replaces the detector's profile. The
                // rows must go in in order, as the row number stands for the pitch class: row 0 is
                // 9, row 3 is 0.
                templates[minor].values.insert (templates[minor].values.end(), profile.begin(), profile.end());
            }
        }
        return folder.createDirectory() && mir::npy::write (folder.getChildFile ("coefmaj.kvd"), templates[0])
               && mir::npy::write (folder.getChildFile ("coefmin.kvd"), templates[1]);
    }

    // Gives the one imported song as it stands in the library file, and an empty var when there is
    // none or more than one. Callers therefore check isObject() first.
    juce::var storedSong()
    {
        const auto stored = juce::JSON::parse (userMusicLibraryJSONFile());
        const auto* imported = stored["imported"].getArray();
        return imported != nullptr && imported->size() == 1 ? (*imported)[0] : juce::var();
    }

    class SongAnalysisStages : public ::testing::Test
    {
    protected:
        // Done here and not in a constructor because ASSERT needs a function that returns void. A
        // failure here also keeps the test body from running on missing parameter files.
        void SetUp() override
        {
            ASSERT_TRUE (BeatParameterSet::write (parameters()));
            ASSERT_TRUE (writeKeyTemplates (parameters()));
        }

        juce::File parameters() const { return folders.assetsRoot().getChildFile ("analysis_data"); }

        // Creates the song and returns its file; a failed write is recorded but does not stop the
        // test by itself.
        juce::File song (const juce::String& name, double seconds, double quietSecs)
        {
            const auto file = folders.elsewhere (name);
            EXPECT_TRUE (writeSong (file, seconds, quietSecs));
            return file;
        }

        testing::ScopedSongTestFolders folders;
        audio::BookmarkStore bookmarks; // in memory
        audio::BookmarkStore::ScopedInstall installed { bookmarks };
        LogLines lines;
    };

    // Follows one song from import to the saved library file. The song is 40 s long and grows
    // louder at 20 s, so an intro and a chorus are expected, with the boundary near the middle.
    TEST_F (SongAnalysisStages, AnImportedSongGetsLoudnessKeyBeatsAndPhrasesOnItsDownbeats)
    {
        std::mutex mutex;
        bool spectrogramFreed = false;
        int energyFrames = 0;
        // Wraps the built-in stages to look at their intermediate data, which is not reachable
        // from the finished song. It is declared before the library so that it stays installed for
        // as long as the library's workers may run stages.
        AnnotationAnalysis::ScopedStageRunner runner ([&] (AnalysisStage stage, AnnotationAnalysis& analysis,
                                                           juce::AudioFormatManager& formats, const juce::ThreadPoolJob* job,
                                                           AnnotationAnalysisPool* pool) {
            const bool result = AnnotationAnalysis::performBuiltInStage (stage, analysis, formats, job, pool);
            if (stage == AnalysisStage::features)
            {
                // Stages run on the pool's workers while the test reads these values on its own
                // thread, hence the lock on both sides.
                const std::scoped_lock hold (mutex);
                // By the end of the features stage the first spectrogram must have been emptied,
                // so that it does not take up memory in the stages that follow.
                spectrogramFreed = analysis.downbeatDetector->getPreprocessing().results.spectrograms[0].size() == 0;
                energyFrames = analysis.bandFeatures != nullptr ? analysis.bandFeatures->frameCount : 0;
            }
            return result;
        });

        {
            AudioFileLibrary library;
            library.queueToImport (song ("song.wav", 40.0, 20.0));
            library.beginImportingQueuedFiles (true, true);
            ASSERT_EQ (library.userFiles.size(), 1u);
            const auto imported = library.userFiles.front();
            // The phrases are waited for as well, because hasEnded alone would also hold for a
            // song on which no work is pending yet.
            ASSERT_TRUE (pumpUntil ([&] { return imported->phrases().has_value() && hasEnded (*imported); }, 120000));
            EXPECT_FALSE (imported->analysisFailed());
            // hasEnded has already shown the status to be notQueued; this pins the number behind
            // it to 0.
            EXPECT_EQ (static_cast<int> (imported->annotationStatus()), 0);
            library.saveToDisk();
        }

        {
            const std::scoped_lock hold (mutex);
            EXPECT_TRUE (spectrogramFreed);
            // 4000 frames for 40 s are 100 frames a second.
            EXPECT_EQ (energyFrames, 4000);
        }

        const auto stored = storedSong();
        ASSERT_TRUE (stored.isObject());
        // 8A is A minor in the Camelot notation, the key of the generated triad.
        EXPECT_EQ (stored["analysedKey"].toString(), "8A");
        for (const auto* name : { "maxSLUFS", "maxMLUFS", "maxPeakdB" })
        {
            // A missing property would read as 0.0, which lies within both limits below, so its
            // presence has to be asserted first.
            ASSERT_TRUE (stored.hasProperty (name)) << name;
            EXPECT_GT (static_cast<double> (stored[name]), -100.0) << name;
            EXPECT_LE (static_cast<double> (stored[name]), 0.5) << name;
        }

        const auto map = stored["beatMap"];
        // The bar arithmetic further down uses this tempo, so a different one ends the test here.
        ASSERT_EQ (static_cast<double> (map["tempo"]), bpm);
        const auto origin = static_cast<double> (map["originSecs"]);
        const auto* phrases = stored["phrases"]["phrases"].getArray();
        ASSERT_TRUE (phrases != nullptr);
        ASSERT_EQ (phrases->size(), 2);
        const auto& intro = (*phrases)[0];
        const auto& chorus = (*phrases)[1];
        EXPECT_EQ (intro["type"].toString(), "intro");
        EXPECT_EQ (intro["energy_class"].toString(), "low");
        EXPECT_EQ (chorus["type"].toString(), "chorus");
        EXPECT_EQ (chorus["energy_class"].toString(), "high");
        EXPECT_LT (static_cast<double> (intro["energy_level"]), static_cast<double> (chorus["energy_level"]));

        // The boundary is a downbeat of the stored 4-beat grid, within a bar of the change.
        const auto boundaryMs = static_cast<juce::int64> (intro["time_end"]);
        EXPECT_EQ (static_cast<juce::int64> (chorus["time_start"]), boundaryMs);
        // The allowed 2000 ms are one bar at 120 BPM, since the boundary may move from the actual
        // change to a neighbouring downbeat.
        EXPECT_NEAR (static_cast<double> (boundaryMs), 20000.0, 2000.0);
        // Turns the boundary into a number of bars from the grid's origin. With an origin of 0.3
        // s, a boundary at 20300 ms gives (20.3 - 0.3) / 2 = 10 bars.
        const double bars = (static_cast<double> (boundaryMs) / 1000.0 - origin) / (4 * 60.0 / bpm);
        // The boundary is stored in whole milliseconds, so it need not fall exactly on the grid;
        // 0.001 of a bar allows for 2 ms.
        EXPECT_NEAR (bars, std::round (bars), 0.001) << boundaryMs << " ms, origin " << origin;
        EXPECT_TRUE (lines.errors().empty());
    }

    // The key step is optional: when its templates cannot be loaded, one error is logged, the song
    // has no key, and the other stages still run and the analysis does not count as failed.
    TEST_F (SongAnalysisStages, WithoutKeyTemplatesTheSongStillGetsBeatsAndNewPhrases)
    {
        ASSERT_TRUE (parameters().getChildFile ("coefmin.kvd").deleteFile());

        AudioFileLibrary library;
        const auto analysed = songAt (song ("song.wav", 40.0, 20.0));
        // Three verses as old phrases, while the analysis finds two of other types, so phrases
        // left over from before could not pass for new ones.
        const PhraseSequence earlier (3, Phrase { "old", 0, 1000, PhraseType::verse, EnergyClass::medium, 1.0f });
        analysed->setPhrases (earlier);
        library.getAnalysisPool().add (analysed, plans::fullMusicalAnalysis());
        ASSERT_TRUE (pumpUntil ([&] { return hasEnded (*analysed); }, 120000));

        EXPECT_FALSE (analysed->analysisFailed());
        EXPECT_TRUE (analysed->beatMap().has_value());
        EXPECT_FALSE (analysed->analysedKey().has_value());
        const auto phrases = analysed->phrases();
        ASSERT_TRUE (phrases.has_value());
        ASSERT_EQ (phrases->size(), 2u);
        EXPECT_EQ (phrases->front().type, PhraseType::intro);
        EXPECT_EQ (phrases->back().type, PhraseType::chorus);

        const auto errors = lines.errors();
        ASSERT_EQ (errors.size(), 1u);
        EXPECT_TRUE (errors[0].contains ("Key detection unavailable: ")) << errors[0];
        EXPECT_TRUE (errors[0].contains ("coefmin.kvd")) << errors[0];
    }

    // At 1.5 s the song is shorter than one bar of its own beat. The short plan is expected to
    // give loudness and key but no phrases.
    TEST_F (SongAnalysisStages, AShortSongGetsLoudnessAndAKey)
    {
        AudioFileLibrary library;
        // A quietSecs of 0 makes the whole song loud.
        const auto analysed = songAt (song ("short.wav", 1.5, 0.0));
        library.getAnalysisPool().add (analysed, plans::shortMusicalAnalysis());
        ASSERT_TRUE (pumpUntil ([&] { return hasEnded (*analysed); }, 60000));

        EXPECT_FALSE (analysed->analysisFailed());
        ASSERT_TRUE (analysed->loudness().has_value());
        EXPECT_GT (analysed->loudness()->maxMLUFS, -100.0f);
        ASSERT_TRUE (analysed->analysedKey().has_value());
        EXPECT_EQ (analysed->analysedKey()->toAlphaNumericFormatString(), "8A");
        EXPECT_FALSE (analysed->phrases().has_value());
    }

    TEST (ToPhrases, TypesFollowPositionAndEnergyAndEdgesSnapToDownbeats)
    {
        // 120 BPM from 0: a downbeat every 2 s.
        const BeatMap beats (units::Tempo { 120.0 }, units::Seconds { 0.0 }, units::Seconds { 60.0 });
        using Segment = mir::PhraseSegmentation::Segment;
        // A segment is given as start, end, energy class and energy, with the times in seconds.
        struct Case
        {
            std::vector<Segment> segments;
            std::vector<PhraseType> types;
        };
        // High energy gives a chorus wherever the segment stands. Among low ones the first is the
        // intro, the last the outro and those between are breakdowns; a single low segment counts
        // as the first and so becomes an intro.
        const std::vector<Case> cases {
            { { { 0.0, 10.0, 0, 1.0f } }, { PhraseType::intro } },
            { { { 0.0, 10.0, 0, 1.0f }, { 10.0, 20.0, 0, 1.5f } }, { PhraseType::intro, PhraseType::outro } },
            { { { 0.0, 10.0, 0, 1.0f }, { 10.0, 20.0, 0, 1.0f }, { 20.0, 30.0, 0, 1.0f } },
              { PhraseType::intro, PhraseType::breakdown, PhraseType::outro } },
            { { { 0.0, 10.0, 1, 3.0f }, { 10.0, 20.0, 0, 1.0f }, { 20.0, 30.0, 1, 3.0f } },
              { PhraseType::chorus, PhraseType::breakdown, PhraseType::chorus } },
        };
        for (const auto& c : cases)
        {
            const auto phrases = toPhrases (c.segments, beats);
            // There must be one phrase for each segment, in the same order; the loop below indexes
            // both lists together.
            ASSERT_EQ (phrases.size(), c.types.size());
            for (size_t i = 0; i < phrases.size(); ++i)
            {
                EXPECT_EQ (phrases[i].type, c.types[i]) << c.types.size() << " segments, phrase " << i;
                EXPECT_EQ (phrases[i].energy_class, c.segments[i].energyClass == 1 ? EnergyClass::high : EnergyClass::low);
                // The energy is passed through unchanged, so an exact comparison of floats is
                // right here.
                EXPECT_EQ (phrases[i].energy_level, c.segments[i].energy);
                EXPECT_TRUE (phrases[i].name.isEmpty());
            }
        }

        // 10 s snaps to 10 s (a downbeat), 12.9 s to 12 s, 13.1 s to 14 s; two ends on one
        // downbeat give an empty phrase, never one that ends before it starts.
        const auto snapped = toPhrases ({ { 10.0, 12.9, 0, 1.0f }, { 12.9, 13.1, 0, 1.0f }, { 13.1, 13.2, 0, 1.0f } }, beats);
        // 12.9 s lies 0.9 s after the downbeat at 12 s and 1.1 s before the one at 14 s, so it
        // goes back; for 13.1 s it is the other way round.
        ASSERT_EQ (snapped.size(), 3u);
        EXPECT_EQ (snapped[0].time_start, 10000);
        EXPECT_EQ (snapped[0].time_end, 12000);
        // Neighbouring segments share an edge, and equal times snap alike, so no gap or overlap
        // appears between the phrases.
        EXPECT_EQ (snapped[1].time_start, 12000);
        EXPECT_EQ (snapped[1].time_end, 14000);
        EXPECT_EQ (snapped[2].time_start, 14000);
        EXPECT_EQ (snapped[2].time_end, 14000);
    }
} // namespace
} // namespace kelvo::musical
