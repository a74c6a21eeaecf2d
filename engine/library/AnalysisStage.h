#pragma once

#include "engine/library/AnnotatedAudioFile.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace kelvo::musical
{
/** One step of a song's analysis. The names are the ones the analysis log uses. */
enum class AnalysisStage : int32_t
{
    fileLoading = 0,
    loudness = 1,
    preprocessing = 2,
    features = 3,
    key = 4,
    model = 5,
    postprocessing = 6,
    phrases = 7,
    stems = 8,
    numStages = 9 ///< the count of the stages; never planned
};

/** "fileLoading", "loudness", ... "stems", "numStages"; the empty text for other values. */
juce::String stageName (AnalysisStage stage);

/** The stages of one analysis job, run front to back. */
using AnnotationPlan = std::vector<AnalysisStage>;

namespace plans
{
    /** fileLoading, loudness, preprocessing, features, key, model, postprocessing, phrases:
        the analysis of a song of 2 s or longer. */
    const AnnotationPlan& fullMusicalAnalysis();

    /** fileLoading, loudness, key: the analysis of a shorter song, or of one without a length. */
    const AnnotationPlan& shortMusicalAnalysis();

    /** fileLoading, stems. */
    const AnnotationPlan& stemSeparation();
} // namespace plans

/** The category a song shows while the stage at `index` of a plan runs: that of the first
    stage from `index` on that has one of its own (loudness 0; preprocessing, model,
    postprocessing 1; key 2; phrases 3; stems 4), else beat tracking. */
AnnotationStage categoryFrom (const AnnotationPlan& plan, size_t index);
} // namespace kelvo::musical
