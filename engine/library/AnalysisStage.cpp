/*
 * Gives the analysis stages their log names, holds the fixed plans and finds the category a song
 * shows while a plan runs. categoryFrom walks a plan and asks ownCategory about each stage until
 * one has an answer.
 */
#include "engine/library/AnalysisStage.h"

namespace kelvo::musical
{
namespace
{
    // An empty result means the stage has no category of its own and the search goes on to the
    // next one. With no default label, compilers can warn when a new stage is not handled.
    std::optional<AnnotationStage> ownCategory (AnalysisStage stage)
    {
        switch (stage)
        {
            case AnalysisStage::loudness: return AnnotationStage::loudness;
            case AnalysisStage::preprocessing:
            case AnalysisStage::model:
            case AnalysisStage::postprocessing: return AnnotationStage::beatTracking;
            case AnalysisStage::key: return AnnotationStage::keyDetection;
            case AnalysisStage::phrases: return AnnotationStage::phraseDetection;
            case AnalysisStage::stems: return AnnotationStage::stemSeparation;
            case AnalysisStage::fileLoading:
            case AnalysisStage::features:
            case AnalysisStage::numStages: break;
        }
        return std::nullopt;
    }
} // namespace

juce::String stageName (AnalysisStage stage)
{
    switch (stage)
    {
        case AnalysisStage::fileLoading: return "fileLoading";
        case AnalysisStage::loudness: return "loudness";
        case AnalysisStage::preprocessing: return "preprocessing";
        case AnalysisStage::features: return "features";
        case AnalysisStage::key: return "key";
        case AnalysisStage::model: return "model";
        case AnalysisStage::postprocessing: return "postprocessing";
        case AnalysisStage::phrases: return "phrases";
        case AnalysisStage::stems: return "stems";
        case AnalysisStage::numStages: return "numStages";
    }
    // Reached only by a number cast to the enum that matches no stage.
    return {};
}

namespace plans
{
    const AnnotationPlan& fullMusicalAnalysis()
    {
        // Built once, on the first call, and kept until the program ends, so callers may hold on
        // to the reference.
        static const AnnotationPlan plan { AnalysisStage::fileLoading, AnalysisStage::loudness,     AnalysisStage::preprocessing,
                                           AnalysisStage::features,    AnalysisStage::key,          AnalysisStage::model,
                                           AnalysisStage::postprocessing, AnalysisStage::phrases };
        return plan;
    }

    const AnnotationPlan& shortMusicalAnalysis()
    {
        static const AnnotationPlan plan { AnalysisStage::fileLoading, AnalysisStage::loudness, AnalysisStage::key };
        return plan;
    }

    const AnnotationPlan& stemSeparation()
    {
        static const AnnotationPlan plan { AnalysisStage::fileLoading, AnalysisStage::stems };
        return plan;
    }
} // namespace plans

AnnotationStage categoryFrom (const AnnotationPlan& plan, size_t index)
{
    // In the full plan index 3 is features, which has no category, so key at 4 gives keyDetection.
    // In the stems plan index 0 already gives stemSeparation.
    for (auto i = index; i < plan.size(); ++i)
        if (const auto category = ownCategory (plan[i]))
            return *category;

    // Each plan above ends in a stage with a category, so for them only an index past the end gets
    // here.
    return AnnotationStage::beatTracking;
}
} // namespace kelvo::musical
