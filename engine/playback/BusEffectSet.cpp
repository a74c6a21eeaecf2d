#include "engine/playback/BusEffectSet.h"

namespace kelvo::mix
{
namespace
{
    std::unique_ptr<effect::Processor> buildBound (const effect::State* state, const juce::dsp::ProcessSpec& spec)
    {
        if (state == nullptr)
            return {};

        auto processor = state->buildProcessor();
        processor->loadState (*state);
        processor->prepare (spec);
        return processor;
    }
} // namespace

void BusEffectSet::build (const ClipTransition& transitionToBuild, const juce::dsp::ProcessSpec& spec)
{
    transition = &transitionToBuild;
    installed = false;

    builtForStem = transitionToBuild.getStemEffect();
    stemProcessor = buildBound (builtForStem, spec);

    for (size_t i = 0; i < numSlots; ++i)
    {
        builtForSlots[i] = transitionToBuild.getSlotEffect (i);
        slotProcessors[i] = buildBound (builtForSlots[i], spec);
    }

}

bool BusEffectSet::fits (const ClipTransition& loaded) const noexcept
{
    if (&loaded != transition || loaded.getStemEffect() != builtForStem)
        return false;

    for (size_t i = 0; i < numSlots; ++i)
        if (loaded.getSlotEffect (i) != builtForSlots[i])
            return false;

    return true;
}

void BusEffectSet::unbind() noexcept
{
    if (stemProcessor != nullptr)
        stemProcessor->unloadState();

    for (auto& slot : slotProcessors)
        if (slot != nullptr)
            slot->unloadState();
}

void BusEffectSet::prepare (const juce::dsp::ProcessSpec& spec)
{
    if (stemProcessor != nullptr)
        stemProcessor->prepare (spec);

    for (auto& slot : slotProcessors)
        if (slot != nullptr)
            slot->prepare (spec);
}

void BusEffectSet::clear() noexcept
{
    stemProcessor.reset();

    for (auto i = numSlots; i-- > 0;)
        slotProcessors[i].reset();

    transition = nullptr;
    installed = false;
    builtForStem = nullptr;
    builtForSlots = {};
}
} // namespace kelvo::mix
