#include "engine/library/AnnotationAnalysis.h"

#include <mutex>

namespace kelvo::musical
{
namespace
{
    bool succeedWithoutResults (AnalysisStage stage, AnnotationAnalysis&, juce::AudioFormatManager&,
                                const juce::ThreadPoolJob*, AnnotationAnalysisPool*)
    {
        return stage >= AnalysisStage::fileLoading && stage < AnalysisStage::numStages;
    }

    // Workers copy the runner out under the mutex and call it outside, so that a test may
    // install another one while no stage runs without racing a worker that reads it.
    std::mutex runnerMutex;
    std::shared_ptr<const AnnotationAnalysis::StageRunner> installedRunner =
        std::make_shared<const AnnotationAnalysis::StageRunner> (succeedWithoutResults);

    std::shared_ptr<const AnnotationAnalysis::StageRunner> exchangeRunner (std::shared_ptr<const AnnotationAnalysis::StageRunner> next)
    {
        const std::scoped_lock hold (runnerMutex);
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

    std::shared_ptr<const StageRunner> runner;
    {
        const std::scoped_lock hold (runnerMutex);
        runner = installedRunner;
    }

    return (*runner) (stage, *this, formats, job, pool);
}

AnnotationAnalysis::ScopedStageRunner::ScopedStageRunner (StageRunner runner)
    : previous (exchangeRunner (std::make_shared<const StageRunner> (std::move (runner))))
{
}

AnnotationAnalysis::ScopedStageRunner::~ScopedStageRunner()
{
    exchangeRunner (std::move (previous));
}
} // namespace kelvo::musical
