/*
 * Sets up what the stem tests share: a decoding stage that yields noise, a placeholder model file,
 * analysed songs listed in the library, and ways to run a separation and wait for its end. A test
 * lists a song, passes it to separate, which queues the job and pumps messages until the pool is
 * idle, and then looks at the song, the stems folder or stemEntries. The song lists are shared
 * with the pool's jobs, so they are touched here only under the library's lock.
 */
#include "StemStageFixture.h"

#include "engine/core/DataFolders.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/MessagePump.h"

namespace kelvo::musical::librarytests
{
// Only the file loading stage is replaced; the other stages go on to the built-in code, so the
// stems stage under test is the real one.
StemStageFixture::StemStageFixture()
    : noiseDecoding (std::make_unique<AnnotationAnalysis::ScopedStageRunner> (
          [] (AnalysisStage stage, AnnotationAnalysis& analysis, juce::AudioFormatManager& formats, const juce::ThreadPoolJob* job,
              AnnotationAnalysisPool* pool) {
              if (stage != AnalysisStage::fileLoading)
                  return AnnotationAnalysis::performBuiltInStage (stage, analysis, formats, job, pool);

              auto loaded = std::make_unique<mir::LoadedAudioFileBuffer>();
              loaded->sampleRate = 44100.0;
              loaded->durationSecs = decodedFrames / 44100.0;
              // StemFilesHoldWhatTheNetworkSeparatedFromTheDecodedSong renders the same noise (3)
              // for comparison, so a change here must be made there too.
              loaded->buffer = testing::audiofixtures::render (testing::audiofixtures::noise (3), 2, decodedFrames);
              analysis.loadedAudio = std::move (loaded);
              return true;
          }))
{
    modelFile().getParentDirectory().createDirectory();
    modelFile().replaceWithText ("any bytes: the fake backend ignores them");
}

juce::File StemStageFixture::modelFile()
{
    return factoryAssetsRootDirectory().getChildFile ("demucs").getChildFile ("htdemucs.ort");
}

juce::File StemStageFixture::stemsRoot()
{
    return userAssetsRootDirectory().getChildFile ("stems");
}

juce::File StemStageFixture::workArea()
{
    return stemsRoot().getChildFile (".separating");
}

std::shared_ptr<AnnotatedAudioFile> StemStageFixture::listedSongAt (const juce::String& relativePath)
{
    const auto file = folders.elsewhere (relativePath);
    // A file that exists is kept, so a test can write real audio to the path before listing the
    // song.
    if (! file.existsAsFile())
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("a song file");
    }

    auto song = analysedSongAt (file, 124.0);
    song->setAnalysedKey (Key ("8A"));
    song->setPhrases (PhraseSequence { { "Intro", 0, 16, PhraseType::intro, EnergyClass::low, 1.0f },
                                       { "Chorus", 16, 48, PhraseType::chorus, EnergyClass::high, 3.0f } });
    song->setLoudness (LoudnessSummary { -9.5f, -7.25f, -0.5f });

    const juce::ScopedLock hold (library->lock);
    library->userFiles.push_back (song);
    return song;
}

void StemStageFixture::separate (const std::shared_ptr<AnnotatedAudioFile>& song)
{
    pool().add (song, plans::stemSeparation());
    waitForJobs();
}

void StemStageFixture::waitForJobs()
{
    // An empty job queue is not enough: the count of running separations must be zero as well, and
    // a thread pool that does not exist yet counts as not finished. After 60 seconds the assertion
    // fails, which ends this helper but not the calling test.
    ASSERT_TRUE (testing::pumpUntil ([this] {
        return pool().getThreadPool() != nullptr && pool().getThreadPool()->getNumJobs() == 0 && pool().runningStemSeparations.load() == 0;
    }, 60000));
}

std::vector<std::shared_ptr<AnnotatedAudioFile>> StemStageFixture::stemEntries() const
{
    const juce::ScopedLock hold (library->lock);
    std::vector<std::shared_ptr<AnnotatedAudioFile>> stems;
    for (const auto* list : { &library->userFiles, &library->removedFiles })
        for (const auto& song : *list)
            if (song->isStem())
                stems.push_back (song);
    return stems;
}
} // namespace kelvo::musical::librarytests
