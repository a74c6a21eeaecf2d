/*
 * Sends each analysis stage of a song through one process-wide stage runner, which by default
 * calls the member function for that stage. performStage checks the stage, takes its own reference
 * to the runner and calls it unlocked. ScopedStageRunner swaps another runner in and its
 * destructor swaps the former one back.
 */
#include "engine/library/AnnotationAnalysis.h"

#include <mutex>

namespace kelvo::musical
{
namespace
{
    // Workers copy the runner out under the mutex and call it outside, so that a test may
    // install another one while no stage runs without racing a worker that reads it.
    std::mutex runnerMutex;
    // Never null: it starts with the built-in runner and is only swapped for one from make_shared
    // or one held before, so performStage dereferences it unchecked.
    std::shared_ptr<const AnnotationAnalysis::StageRunner> installedRunner =
        std::make_shared<const AnnotationAnalysis::StageRunner> (&AnnotationAnalysis::performBuiltInStage);

    std::shared_ptr<const AnnotationAnalysis::StageRunner> exchangeRunner (std::shared_ptr<const AnnotationAnalysis::StageRunner> next)
    {
        const std::scoped_lock hold (runnerMutex);
        // After the swap `next` holds the former runner; returning it means that its last
        // reference can only go after the mutex is released.
        std::swap (installedRunner, next);
        return next;
    }
} // namespace

AnnotationAnalysis::AnnotationAnalysis (std::shared_ptr<AnnotatedAudioFile> song) : file (std::move (song))
{
}

bool AnnotationAnalysis::performStage (AnalysisStage stage, juce::AudioFormatManager& formats,
                                       const juce::ThreadPoolJob* job, AnnotationAnalysisPool* pool)
{
    if (stage < AnalysisStage::fileLoading || stage >= AnalysisStage::numStages)
        return false;

    // Declared outside the locked block so that this reference keeps the function alive for the
    // whole call, even if it is replaced meanwhile.
    std::shared_ptr<const StageRunner> runner;
    {
        const std::scoped_lock hold (runnerMutex);
        runner = installedRunner;
    }

    return (*runner) (stage, *this, formats, job, pool);
}

bool AnnotationAnalysis::performBuiltInStage (AnalysisStage stage, AnnotationAnalysis& analysis, juce::AudioFormatManager& formats,
                                              const juce::ThreadPoolJob* job, AnnotationAnalysisPool* pool)
{
    switch (stage)
    {
        case AnalysisStage::fileLoading:
            return analysis.performFileLoading (formats);
        case AnalysisStage::preprocessing:
            return analysis.performPreprocessing();
        case AnalysisStage::model:
            return analysis.performModel();
        case AnalysisStage::postprocessing:
            return analysis.performPostprocessing();

        case AnalysisStage::loudness:
            return analysis.performLoudnessAnalysis();

        case AnalysisStage::key:
            return analysis.performKeyDetection();
        case AnalysisStage::features:
            return analysis.performBandFeatures();
        case AnalysisStage::phrases:
            return analysis.performPhraseSegmentation();
        case AnalysisStage::stems:
            return analysis.performStemSeparation (job, pool);

        case AnalysisStage::numStages:
            break;
    }
    return false;
}

// The runner must hold a callable; with an empty one performStage throws std::bad_function_call.
AnnotationAnalysis::ScopedStageRunner::ScopedStageRunner (StageRunner runner)
    : previous (exchangeRunner (std::make_shared<const StageRunner> (std::move (runner))))
{
}

AnnotationAnalysis::ScopedStageRunner::~ScopedStageRunner()
{
    // Nested runners must end in reverse order: if X is installed, then Y, and X ends first, Y's
    // end puts X back for good.
    exchangeRunner (std::move (previous));
}
} // namespace kelvo::musical
