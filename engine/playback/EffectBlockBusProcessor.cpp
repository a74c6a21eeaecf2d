#include "engine/playback/EffectBlockBusProcessor.h"

#include "engine/mix/StemsState.h"

namespace kelvo::mix
{
bool internal::effectsMatch (const effect::State* a, const effect::State* b) noexcept
{
    const auto& idA = a != nullptr ? a->effectSpec().uniqueId : juce::String();
    const auto& idB = b != nullptr ? b->effectSpec().uniqueId : juce::String();
    return idA == idB;
}

EffectBlockBusProcessor::EffectBlockBusProcessor() = default;

EffectBlockBusProcessor::~EffectBlockBusProcessor()
{
    if (transition != nullptr)
        editable (*transition).removeProcessorListener (this);
}

ClipTransition& EffectBlockBusProcessor::editable (const ClipTransition& loaded) noexcept
{
    // The player hands the bus the blocks of a constant sequence. Joining the transition's
    // processor listeners and binding to its effects' automation changes nothing of the
    // transition's model; the bus never edits it.
    return const_cast<ClipTransition&> (loaded);
}

void EffectBlockBusProcessor::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;

    const auto channels = static_cast<int> (5 * spec.numChannels);
    const auto samples = static_cast<int> (spec.maximumBlockSize);

    if (buffer.getNumChannels() != channels || buffer.getNumSamples() != samples)
        buffer.setSize (channels, samples);

    colorFilterProcessor.prepare (spec);
    eqProcessor.prepare (spec);
    volumeProcessor.prepare (spec);

    if (stemProcessor != nullptr)
        stemProcessor->prepare (spec);

    for (auto& slot : slotProcessors)
        if (slot != nullptr)
            slot->prepare (spec);
}

std::unique_ptr<effect::Processor> EffectBlockBusProcessor::buildBoundProcessor (const effect::State& state) const
{
    auto processor = state.buildProcessor();
    processor->loadState (state);
    processor->prepare (spec);
    return processor;
}

void EffectBlockBusProcessor::bindFixedProcessors (ClipTransition& loaded)
{
    colorFilterProcessor.loadState (loaded.getColorFilterEffect());
    eqProcessor.loadState (loaded.getEQEffect());
    volumeProcessor.loadState (loaded.getVolumeEffect());
}

void EffectBlockBusProcessor::loadState (const ClipTransition& transitionToLoad)
{
    auto& next = editable (transitionToLoad);
    auto keepProcessors = false;

    if (transition != nullptr)
    {
        auto& previous = editable (*transition);
        previous.removeProcessorListener (this);

        keepProcessors = internal::effectsMatch (previous.getStemEffect(), next.getStemEffect());

        for (size_t i = 0; i < numSlots; ++i)
            keepProcessors = keepProcessors && internal::effectsMatch (previous.getSlotEffect (i), next.getSlotEffect (i));
    }

    bindFixedProcessors (next);

    if (keepProcessors)
    {
        // Same kinds everywhere: rebinding allocates nothing.
        if (stemProcessor != nullptr)
            stemProcessor->loadState (*next.getStemEffect());

        for (size_t i = 0; i < numSlots; ++i)
            if (slotProcessors[i] != nullptr)
                slotProcessors[i]->loadState (*next.getSlotEffect (i));
    }
    else
    {
        // Built here, the processors' reset-pending flags stay clear: the player resets the
        // bus right after loading it.
        std::array<std::unique_ptr<effect::Processor>, numSlots> newSlots;

        for (size_t i = 0; i < numSlots; ++i)
            if (const auto* slotState = next.getSlotEffect (i))
                newSlots[i] = buildBoundProcessor (*slotState);

        std::unique_ptr<effect::Processor> newStem;

        if (const auto* stemState = next.getStemEffect())
            newStem = buildBoundProcessor (*stemState);

        std::swap (slotProcessors, newSlots);
        std::swap (stemProcessor, newStem);
    }

    transition = &transitionToLoad;
    next.addProcessorListener (this);
}

void EffectBlockBusProcessor::unloadState()
{
    if (transition != nullptr)
        editable (*transition).removeProcessorListener (this);

    auto oldSlots = std::move (slotProcessors);

    colorFilterProcessor.unloadState();
    eqProcessor.unloadState();
    volumeProcessor.unloadState();

    if (stemProcessor != nullptr)
    {
        stemProcessor->unloadState();
        stemProcessor.reset();
    }

    transition = nullptr;

    for (auto i = numSlots; i-- > 0;)
        oldSlots[i].reset();
}

void EffectBlockBusProcessor::reset (const effect::Progress& progress)
{
    if (transition == nullptr)
        return;

    colorFilterProcessor.reset (progress);
    eqProcessor.reset (progress);
    volumeProcessor.reset (progress);

    if (stemProcessor != nullptr)
        stemProcessor->reset (progress);

    for (auto& slot : slotProcessors)
        if (slot != nullptr)
            slot->reset (progress);
}

juce::String EffectBlockBusProcessor::info() const
{
    const auto prefix = "Bus: " + juce::String (index) + " ";
    return transition != nullptr ? prefix + transition->info() : prefix + "inactive";
}

//==============================================================================
void EffectBlockBusProcessor::transitionSlotEffectChanged (ClipTransition& changed, int slotIndex)
{
    if (slotIndex < 0 || static_cast<size_t> (slotIndex) >= numSlots)
        return;

    const auto slot = static_cast<size_t> (slotIndex);
    std::unique_ptr<effect::Processor> replacement;

    if (const auto* slotState = changed.getSlotEffect (slot))
    {
        replacement = buildBoundProcessor (*slotState);
        replacement->pendingReset = true;
    }

    std::swap (slotProcessors[slot], replacement);
}

void EffectBlockBusProcessor::transitionStemEffectChanged (ClipTransition& changed)
{
    std::unique_ptr<effect::Processor> replacement;

    if (const auto* stemState = changed.getStemEffect())
    {
        replacement = buildBoundProcessor (*stemState);
        replacement->pendingReset = true;
    }

    std::swap (stemProcessor, replacement);
}
} // namespace kelvo::mix
