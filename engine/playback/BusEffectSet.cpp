/*
 * Builds one transition's processors ahead of use and keeps the address and generation that tell
 * later whether they still match. A set goes through build, a fits check, unbind once its
 * processors are out of use, and clear before it serves another transition. An absent effect
 * leaves a null pointer, which unbind and prepare skip.
 */
#include "engine/playback/BusEffectSet.h"

namespace kelvo::mix
{
namespace
{
    std::unique_ptr<effect::Processor> buildBound (const effect::State* state, const juce::dsp::ProcessSpec& spec)
    {
        if (state == nullptr)
            return {};

        // Binding comes first, so prepare runs on a processor that already has its state.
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
    // Read under the caller's effectsMutex, so the number belongs to the same effects that are
    // built below.
    builtForGeneration = transitionToBuild.getEffectsGeneration();
    stemProcessor = buildBound (transitionToBuild.getStemEffect(), spec);

    for (size_t i = 0; i < numSlots; ++i)
        slotProcessors[i] = buildBound (transitionToBuild.getSlotEffect (i), spec);
}

bool BusEffectSet::fits (const ClipTransition& loaded) const noexcept
{
    // The generation, not the effects' addresses: a freed effect's address may come back as
    // a new effect's, and a transition's as a new transition's.
    return &loaded == transition && loaded.getEffectsGeneration() == builtForGeneration;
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

    // The test compares before it decrements, so the unsigned index stops cleanly: from 3 the body
    // would see 2, 1, 0.
    for (auto i = numSlots; i-- > 0;)
        slotProcessors[i].reset();

    // With a null transition, fits returns false for every argument, whatever its generation.
    transition = nullptr;
    installed = false;
    builtForGeneration = 0;
}
} // namespace kelvo::mix
