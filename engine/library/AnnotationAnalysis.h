#pragma once

#include "engine/library/AnnotatedAudioFile.h"
#include "engine/library/AnalysisStage.h"
#include "engine/library/StemOutputs.h"
#include "engine/mir/DownbeatDetector.h"
#include "engine/mir/EnergyFeatures.h"
#include "engine/mir/KeyDetection.h"
#include "engine/mir/LoadedAudioFileBuffer.h"
#include "engine/mir/LoudnessAnalysis.h"
#include "engine/mir/PhraseSegmentation.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace kelvo::musical
{
class AnnotationAnalysisPool;

/** The working state of one song's analysis, owned by the song's analysis job, which runs
    it one stage at a time on one worker thread; nothing here is shared with other threads but
    the song, whose results are written without a lock and announced by the job.

    Every stage goes through a replaceable stage runner, by default performBuiltInStage. Each
    stage reads what earlier stages of the same job left here; a stage whose input is missing
    fails. */
class AnnotationAnalysis
{
public:
    /** Thrown by a stage when the song's file is not there (a drive not mounted, a file moved
        away): the analysis cannot run now, which says nothing about the song. */
    class SongFileUnavailable : public std::runtime_error
    {
    public:
        explicit SongFileUnavailable (const juce::File& missing)
            : std::runtime_error (missing.getFullPathName().toStdString()), file (missing)
        {
        }

        const juce::File file;
    };

    explicit AnnotationAnalysis (std::shared_ptr<AnnotatedAudioFile> song);

    AnnotationAnalysis (const AnnotationAnalysis&) = delete;
    AnnotationAnalysis& operator= (const AnnotationAnalysis&) = delete;

    /** Runs one stage; true when it succeeded. numStages and above fail and do nothing.
        `formats` serves the file loading, `job` (asked whether it should exit) and `pool`
        the stem separation. Called on the job's worker thread; it may throw (allocation
        failure, mir::AnalysisParameterError for a missing or broken parameter file,
        SongFileUnavailable), which the job loop handles. */
    bool performStage (AnalysisStage stage, juce::AudioFormatManager& formats, const juce::ThreadPoolJob* job,
                       AnnotationAnalysisPool* pool);

    /** The stage runner in use unless a test installs another: the stages themselves. */
    static bool performBuiltInStage (AnalysisStage stage, AnnotationAnalysis& analysis, juce::AudioFormatManager& formats,
                                     const juce::ThreadPoolJob* job, AnnotationAnalysisPool* pool);

    /** Decodes the whole song into a new `loadedAudio`; true when it holds mono samples.
        Throws SongFileUnavailable when the song's file does not exist. A file whose reader
        reports no channels or a sample rate that is not a positive number fails with an
        error line; samples that are not finite are read as 0, with one error line. */
    bool performFileLoading (juce::AudioFormatManager& formats);

    /** What runs one stage: the stage, this working state and performStage's arguments. */
    using StageRunner = std::function<bool (AnalysisStage, AnnotationAnalysis&, juce::AudioFormatManager&,
                                            const juce::ThreadPoolJob*, AnnotationAnalysisPool*)>;

    /** Makes a stage runner the one in use while it lives and restores the previous one
        (tests). Install it before jobs run and let it go after they ended; a stage that is
        running keeps the runner it started with. */
    class ScopedStageRunner
    {
    public:
        explicit ScopedStageRunner (StageRunner runner);
        ~ScopedStageRunner();

        ScopedStageRunner (const ScopedStageRunner&) = delete;
        ScopedStageRunner& operator= (const ScopedStageRunner&) = delete;

    private:
        std::shared_ptr<const StageRunner> previous;
    };

    /** The song being analysed; shared with the library and everyone who plays it. */
    const std::shared_ptr<AnnotatedAudioFile> file;

    /** The decoded song, made by file loading; model gives back its samples. */
    std::unique_ptr<mir::LoadedAudioFileBuffer> loadedAudio;

    /** The beat tracker, made by preprocessing and filled by model and postprocessing. */
    std::unique_ptr<mir::DownbeatDetector> downbeatDetector;

    /** The band energies and their novelty curve, made by features from the tracker's
        magnitude spectrogram, which that stage frees. */
    std::unique_ptr<mir::EnergyFeatures> bandFeatures;

    /** The phrase analysis of phrases; it reads `bandFeatures` and the tracker's log bands. */
    std::unique_ptr<mir::PhraseSegmentation> phraseSegmentation;

    /** The song's loudness as the loudness stage measured it; the song gets a copy. */
    std::unique_ptr<mir::LoudnessAnalysis> loudnessAnalysis;

    /** The key detector of key, kept with its frames until the next key stage replaces it. */
    std::unique_ptr<mir::KeyDetection> keyDetection;

    /** The model and the files of the running stems stage; released before the stage ends. */
    std::unique_ptr<StemOutputs> stemOutputs;

private:
    bool performLoudnessAnalysis();
    bool performPreprocessing();
    bool performModel();
    bool performPostprocessing();
    bool performBandFeatures();
    bool performPhraseSegmentation();
    bool performKeyDetection();

    /** Separates the decoded song into four stem files in its stems folder and makes them
        the song's stems, listed in the library; `job` is asked whether to stop, `pool` told
        of the progress. False, with the song's stems as they were, when the separation
        fails or is aborted. */
    bool performStemSeparation (const juce::ThreadPoolJob* job, AnnotationAnalysisPool* pool);
};

/** One phrase per segment, its edges moved to the downbeats of `beats` nearest to them: a
    high-energy segment is a chorus, a low one the intro when first, the outro when last of
    several, else a breakdown. */
PhraseSequence toPhrases (const std::vector<mir::PhraseSegmentation::Segment>& segments, const BeatMap& beats);
} // namespace kelvo::musical
