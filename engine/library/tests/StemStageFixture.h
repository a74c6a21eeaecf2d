#pragma once

#include "LibraryTestSupport.h"

#include "engine/library/AnnotationAnalysis.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/mir/StemInferenceBackend.h"
#include "engine/mir/tests/FakeStemInference.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

#include <memory>

namespace kelvo::musical::librarytests
{
/** A library with its real pool and stems stage, the inference replaced by a fake and a model
    file in place (any bytes serve the fake). Songs "decode" to stereo noise unless a test
    turns that off, so that most tests need no decodable file. */
class StemStageFixture : public ::testing::Test
{
protected:
    static constexpr int decodedFrames = 44100;

    StemStageFixture();

    static juce::File modelFile();
    static juce::File stemsRoot();
    /** The area the stage writes into before the stems are complete. */
    static juce::File workArea();

    /** An analysed song (key, phrases, beat map, loudness) listed in the library; its file is
        made unless it exists. */
    std::shared_ptr<AnnotatedAudioFile> listedSongAt (const juce::String& relativePath);

    /** Runs one stem job of the song on the pool and waits until it has ended. */
    void separate (const std::shared_ptr<AnnotatedAudioFile>& song);

    /** Waits until the pool has no job left and no separation runs. */
    void waitForJobs();

    /** The library's entries (listed and removed) that are stems. */
    std::vector<std::shared_ptr<AnnotatedAudioFile>> stemEntries() const;

    AnnotationAnalysisPool& pool() { return library->getAnalysisPool(); }

    /** Real decoding from here on. Before the first job. */
    void decodeFilesForReal() { noiseDecoding.reset(); }

    testing::ScopedSongTestFolders folders;
    testing::FakeStemBackend backend;
    mir::ScopedStemInferenceBackend installedBackend { &backend };
    std::unique_ptr<AudioFileLibrary> library = std::make_unique<AudioFileLibrary>();

private:
    std::unique_ptr<AnnotationAnalysis::ScopedStageRunner> noiseDecoding;
};
} // namespace kelvo::musical::librarytests
