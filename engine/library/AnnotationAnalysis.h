#pragma once

#include "engine/library/AnnotatedAudioFile.h"
#include "engine/library/AnalysisStage.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>

namespace kelvo::musical
{
class AnnotationAnalysisPool;

/** The working state of one song's analysis, owned by the song's analysis job, which runs
    it one stage at a time.

    Until the analysis stages exist, every stage goes through a replaceable stage runner. The
    default runner succeeds for every real stage and writes nothing into the song, so a song
    leaves its job as it came and is queued again at the next start. */
class AnnotationAnalysis
{
public:
    explicit AnnotationAnalysis (std::shared_ptr<AnnotatedAudioFile> song);

    AnnotationAnalysis (const AnnotationAnalysis&) = delete;
    AnnotationAnalysis& operator= (const AnnotationAnalysis&) = delete;

    /** Runs one stage; true when it succeeded. numStages and above fail and do nothing.
        `formats` serves the file loading, `job` (asked whether it should exit) and `pool`
        the stem separation. Called on the job's worker thread; it may throw (allocation
        failure), which the job loop handles. */
    bool performStage (AnalysisStage stage, juce::AudioFormatManager& formats, const juce::ThreadPoolJob* job,
                       AnnotationAnalysisPool* pool);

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
};
} // namespace kelvo::musical
