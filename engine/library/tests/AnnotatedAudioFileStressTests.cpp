// Meant for a ThreadSanitizer build: an analysis worker, the message thread and the audio
// thread meet on one song as they do while a song is analysed, shown and played.
#include "engine/audio/BookmarkStore.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace kelvo::musical
{
namespace
{
    using units::Seconds;
    using units::Tempo;

    // The four callbacks share one counter, so a test can tell that deliveries arrived but not of
    // which kind.
    struct CountingListener : AnnotatedAudioFile::Listener
    {
        void annotationStatusChanged() override { ++calls; }
        void annotationStageChanged() override { ++calls; }
        void annotationProgressChanged() override { ++calls; }
        void existsOnDiskChanged() override { ++calls; }
        int calls = 0; // message thread only
    };

    TEST (AnnotatedAudioFileStress, WorkerMessageAndAudioThreadsShareASong)
    {
        // The folders come first because the bookmark store takes its path from them, and the
        // install is declared last so that it is undone before the store it refers to goes.
        kelvo::testing::ScopedSongTestFolders folders;
        audio::BookmarkStore bookmarks { folders.dataRoot().getChildFile ("state/bookmarks.json") };
        audio::BookmarkStore::ScopedInstall install { bookmarks };

        AudioFileLibrary library;
        const auto song = std::make_shared<AnnotatedAudioFile> (juce::URL (folders.elsewhere ("Song.mp3")));
        // The library shares the song, so the saves below work on the same object the worker is
        // changing.
        library.userFiles.push_back (song);

        CountingListener listener;
        song->addListener (&listener);

        constexpr int rounds = 400;
        std::atomic<bool> workerDone { false }, audioStop { false };
        std::atomic<int> tornLoudnessReads { 0 };

        // Spins without a pause to meet as many writes as it can. The three values are written as
        // a fixed pattern: round 53 stores -3, -2, -1 and round 54 stores -4, -3, -2, so a mixture
        // of the two breaks one of the differences and is counted. Before the first write there is
        // no loudness and the check is skipped.
        std::thread audioThread ([&] {
            while (! audioStop.load())
                if (const auto loudness = song->loudness())
                    if (loudness->maxMLUFS != loudness->maxSLUFS + 1.0f || loudness->maxPeakdB != loudness->maxSLUFS + 2.0f)
                        ++tornLoudnessReads;
        });

        std::thread worker ([&] {
            for (int round = 0; round < rounds; ++round)
            {
                song->setAnnotationStatus (AnnotationStatus::analysing);
                song->triggerAnnotationStatusUpdate();
                song->setAnnotationStage (AnnotationStage::beatTracking);
                song->triggerAnnotationStageUpdate();

                // Whole numbers from 0 down to -49 are exact as floats, so the audio thread can
                // compare with != and needs no tolerance.
                const auto value = static_cast<float> (-(round % 50));
                song->setLoudness (LoudnessSummary { value, value + 1.0f, value + 2.0f });
                song->setBeatMap (BeatMap (Tempo { 100.0 + round }, Seconds { 0.1 }, Seconds { 200.0 }));
                // The length runs through 0 to 6, so readers also meet an empty sequence.
                song->setPhrases (PhraseSequence (static_cast<size_t> (round % 7), Phrase { "p", 0, 1000, PhraseType::verse, EnergyClass::medium, 1.0f }));
                song->setAnalysedKey (Key ("8A"));
                song->setAnnotationProgress (0.5f);
                song->triggerAnnotationProgressUpdate();

                std::vector<std::shared_ptr<AnnotatedAudioFile>> stems;
                for (const auto type : allStemTypes())
                {
                    auto stem = std::make_shared<AnnotatedAudioFile> (
                        juce::URL (folders.dataRoot().getChildFile ("stems/Song.mp3/Song.mp3_" + stemTypeName (type) + ".wav")));
                    stem->setStemType (type);
                    // Queued before the stem has a parent; the next round's setStems can release
                    // the stem while this delivery is still waiting.
                    stem->triggerExistsOnDiskUpdate();
                    stems.push_back (std::move (stem));
                }
                song->setStems (std::move (stems)); // drops the last shares of the previous stems
                song->setStemsDirName (juce::String ("Song.mp3"));

                // A set stage makes hasBeenAnalysed false, so the last round has to end with none
                // for the final expectation to hold.
                song->setAnnotationStage (std::nullopt);
                song->triggerAnnotationStageUpdate();

                // A song that dies here, with its deliveries still pending.
                auto passing = std::make_shared<AnnotatedAudioFile> (juce::URL (folders.elsewhere ("passing.mp3")));
                passing->addListener (&listener);
                passing->triggerAnnotationStatusUpdate();
                passing.reset();
            }
            workerDone.store (true);
        });

        int saves = 0;
        while (! workerDone.load())
        {
            // The record is not looked at: the calls here only have to read the song while the
            // worker writes to it.
            const auto record = song->toHeavyJSON();
            if (! song->isAnalysing())
                (void) song->hasBeenAnalysed();
            (void) song->stemsAvailable();
            (void) song->hasMissingStems();
            (void) song->isLight();
            (void) song->keyDisplayText();
            (void) song->stems();

            // Only the first 20 passes write to disk; later ones just read and pump.
            if (saves < 20)
            {
                const juce::ScopedLock hold (library.lock);
                library.saveToDisk();
                ++saves;
            }

            // The listener is called from here, which is why its counter can be a plain int.
            kelvo::testing::pumpMessages (1);
        }

        // The worker is joined before the audio thread is stopped, so loudness is still being read
        // during the last round's writes.
        worker.join();
        audioStop.store (true);
        audioThread.join();
        // The threads are joined: all they posted is queued.
        kelvo::testing::pumpPendingMessages();

        EXPECT_EQ (tornLoudnessReads.load(), 0);
        // Triggers that are pending together collapse into one call, so the exact number depends
        // on timing and only a lower bound can be expected.
        EXPECT_GT (listener.calls, 0);
        EXPECT_EQ (song->stems().size(), 4u);
        EXPECT_TRUE (song->hasBeenAnalysed());
        // The listener is declared after the song and so is destroyed first; it must not stay
        // registered.
        song->removeListener (&listener);
    }
} // namespace
} // namespace kelvo::musical
