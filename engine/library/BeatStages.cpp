#include "engine/library/AnnotationAnalysis.h"
#include "engine/mir/PostprocessingChain.h"

#include <cmath>

namespace kelvo::musical
{
bool AnnotationAnalysis::performPreprocessing()
{
    if (loadedAudio == nullptr)
        return false;

    // Made anew for every song: it reads the parameter files, so a fixed file is seen at once.
    downbeatDetector = std::make_unique<mir::DownbeatDetector> (mir::DownbeatDetector::createDefaultDownbeatDetector());
    downbeatDetector->reset();

    const auto& mono = loadedAudio->monoSamples;
    return downbeatDetector->computeFeatures (mono.data(), mono.size());
}

bool AnnotationAnalysis::performModel()
{
    if (loadedAudio == nullptr || downbeatDetector == nullptr)
        return false;

    // Nothing after this stage reads the samples; the network's buffers need the memory. A
    // cleared buffer keeps its memory: only an empty one gives it back.
    std::vector<float>().swap (loadedAudio->monoSamples);
    loadedAudio->buffer = juce::AudioBuffer<float>();

    downbeatDetector->computeActivations();
    return true;
}

bool AnnotationAnalysis::performPostprocessing()
{
    if (loadedAudio == nullptr || downbeatDetector == nullptr)
        return false;

    downbeatDetector->releaseIntermediateResults();
    if (! downbeatDetector->decode())
        return false;

    const auto& decoded = downbeatDetector->getPostprocessing();
    const units::Tempo tempo { static_cast<double> (decoded.bpm) };
    const units::Seconds origin { static_cast<double> (decoded.gridOriginSecs) };
    if (! BeatMap::isUsableTempo (tempo) || ! std::isfinite (origin.count()))
        return false;

    file->setBeatMap (BeatMap (tempo, origin, units::Seconds { loadedAudio->durationSecs }));
    return true;
}
} // namespace kelvo::musical
