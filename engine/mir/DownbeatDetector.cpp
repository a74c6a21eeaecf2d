/*
 * Joins feature extraction, the network and the decoder into one detector. Each stage reads what
 * the one before it stored, so the calls go computeFeatures, computeActivations, decode. The
 * intermediate results can be released once the activations exist, because decode reads nothing
 * else from the network.
 */
#include "engine/mir/DownbeatDetector.h"

#include "engine/core/DataFolders.h"
#include "engine/mir/ActivationModel.h"
#include "engine/mir/PostprocessingChain.h"
#include "engine/mir/PreprocessingChain.h"

namespace kelvo::mir
{
struct DownbeatDetector::Impl
{
    PreprocessingChain preprocessing;
    ActivationModel model;
    PostprocessingChain postprocessing;
};

DownbeatDetector::DownbeatDetector (std::unique_ptr<Impl> implementation) : impl (std::move (implementation))
{
}

// Defaulted here because unique_ptr needs the complete Impl to delete it. A moved-from detector
// holds a null impl, which the methods below do not check, so it may only be assigned to or
// destroyed.
DownbeatDetector::DownbeatDetector (DownbeatDetector&&) noexcept = default;
DownbeatDetector& DownbeatDetector::operator= (DownbeatDetector&&) noexcept = default;
DownbeatDetector::~DownbeatDetector() = default;

DownbeatDetector DownbeatDetector::createDefaultDownbeatDetector()
{
    return createDownbeatDetector (getBeatDetectionParametersDirectory());
}

DownbeatDetector DownbeatDetector::createDownbeatDetector (const juce::File& folder)
{
    const auto weights = ActivationModel::loadWeights (folder);
    auto hmm = HiddenMarkovModel::load (folder);
    PreprocessingChain preprocessing (folder);
    ActivationModel model (weights);

    // Neither stage can check this alone, since the feature width comes from the filterbanks and
    // the input width from the network files. The error names the folder because the mismatch lies
    // between files.
    ParameterFile::require (preprocessing.featureWidth() == model.inputWidth(), folder,
                            "the network takes " + juce::String ((juce::int64) model.inputWidth())
                                + " features per frame, the filterbanks give "
                                + juce::String ((juce::int64) preprocessing.featureWidth()));

    return DownbeatDetector (std::make_unique<Impl> (
        Impl { std::move (preprocessing), std::move (model), PostprocessingChain (std::move (hmm)) }));
}

void DownbeatDetector::reset()
{
    // Only the decoder is reset. The features and activations stay as they are.
    impl->postprocessing.reset();
}

bool DownbeatDetector::computeFeatures (const float* samples, size_t n)
{
    return impl->preprocessing.process (samples, n);
}

void DownbeatDetector::computeActivations()
{
    // The width was matched when the detector was created, so the features fit the first layer.
    impl->model.process (impl->preprocessing.results.networkInput);
}

void DownbeatDetector::releaseIntermediateResults()
{
    impl->preprocessing.releaseFeatureMatrices();
    impl->model.releaseLayerOutputs();
}

bool DownbeatDetector::decode()
{
    return impl->postprocessing.process (impl->model.activations);
}

// The reference points into the heap-allocated Impl, so it stays valid when the detector is moved,
// but not once the Impl is destroyed.
PreprocessingChain& DownbeatDetector::getPreprocessing() noexcept
{
    return impl->preprocessing;
}

ActivationModel& DownbeatDetector::getModel() noexcept
{
    return impl->model;
}

PostprocessingChain& DownbeatDetector::getPostprocessing() noexcept
{
    return impl->postprocessing;
}

const PostprocessingChain& DownbeatDetector::getPostprocessing() const noexcept
{
    return impl->postprocessing;
}
} // namespace kelvo::mir
