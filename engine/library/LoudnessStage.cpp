#include "engine/library/AnnotationAnalysis.h"

namespace kelvo::musical
{
bool AnnotationAnalysis::performLoudnessAnalysis()
{
    if (loadedAudio == nullptr)
        return false;

    // A fresh measurement for every run, so that nothing of an earlier song's meter remains.
    loudnessAnalysis = std::make_unique<mir::LoudnessAnalysis>();
    loudnessAnalysis->measure (*loadedAudio);

    file->setLoudness (LoudnessSummary { loudnessAnalysis->maxSLUFS, loudnessAnalysis->maxMLUFS, loudnessAnalysis->maxPeakdB });
    return true;
}
} // namespace kelvo::musical
