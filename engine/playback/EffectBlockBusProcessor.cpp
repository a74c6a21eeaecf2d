#include "engine/playback/EffectBlockBusProcessor.h"

#include "engine/mix/KindState.h"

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

    forEachProcessor (true, [this] (effect::Processor& processor) { processor.prepare (spec); });

    parked.prepare (spec);
}

std::unique_ptr<effect::Processor> EffectBlockBusProcessor::buildBoundProcessor (const effect::State& state) const
{
    auto processor = state.buildProcessor();
    processor->loadState (state);
    processor->prepare (spec);
    return processor;
}

namespace
{
    bool sameKind (const effect::Spec* owned, const effect::State* wanted) noexcept
    {
        if (wanted == nullptr)
            return owned == nullptr;

        return owned != nullptr && owned->uniqueId == wanted->effectSpec().uniqueId;
    }

    const effect::Spec* kindOf (const effect::State* state) noexcept
    {
        return state != nullptr ? &state->effectSpec() : nullptr;
    }
} // namespace

bool EffectBlockBusProcessor::kindsMatch (const ClipTransition& next) const noexcept
{
    if (! sameKind (stemKind, next.getStemEffect()))
        return false;

    for (size_t i = 0; i < numSlots; ++i)
        if (! sameKind (slotKinds[i], next.getSlotEffect (i)))
            return false;

    return true;
}

void EffectBlockBusProcessor::leaveTransition() noexcept
{
    if (transition != nullptr)
        editable (*transition).removeProcessorListener (this);

    transition = nullptr;
    pending = false;
}

void EffectBlockBusProcessor::parkProcessors() noexcept
{
    // The bus owns processors in one place at a time: loaded ones here, or parked ones, so
    // parking never meets parked processors. They wait, unbound, for the next set to carry
    // them away.
    if (stemProcessor != nullptr)
    {
        stemProcessor->unloadState();
        parked.stemProcessor = std::move (stemProcessor);
    }

    for (size_t i = 0; i < numSlots; ++i)
    {
        if (slotProcessors[i] != nullptr)
        {
            slotProcessors[i]->unloadState();
            parked.slotProcessors[i] = std::move (slotProcessors[i]);
        }
    }

    stemKind = nullptr;
    slotKinds = {};
}

void EffectBlockBusProcessor::joinTransition (const ClipTransition& loaded) noexcept
{
    auto& next = editable (loaded);
    colorFilterProcessor.loadState (next.getColorFilterEffect());
    eqProcessor.loadState (next.getEQEffect());
    volumeProcessor.loadState (next.getVolumeEffect());

    transition = &loaded;
    // The transition reserved room in its list when it was built: no allocation.
    next.addProcessorListener (this);
}

void EffectBlockBusProcessor::rebindKeptProcessors (const ClipTransition& next) noexcept
{
    if (stemProcessor != nullptr)
        stemProcessor->loadState (*next.getStemEffect());

    for (size_t i = 0; i < numSlots; ++i)
        if (slotProcessors[i] != nullptr)
            slotProcessors[i]->loadState (*next.getSlotEffect (i));
}

void EffectBlockBusProcessor::swapProcessorsWith (BusEffectSet& set) noexcept
{
    // The set leaves with whatever the bus owned.
    parkProcessors();
    std::swap (stemProcessor, set.stemProcessor);
    std::swap (parked.stemProcessor, set.stemProcessor);

    for (size_t i = 0; i < numSlots; ++i)
    {
        std::swap (slotProcessors[i], set.slotProcessors[i]);
        std::swap (parked.slotProcessors[i], set.slotProcessors[i]);
    }

    stemKind = kindOf (transition != nullptr ? transition->getStemEffect() : nullptr);

    for (size_t i = 0; i < numSlots; ++i)
        slotKinds[i] = kindOf (transition != nullptr ? transition->getSlotEffect (i) : nullptr);

    set.installed = true;
}

EffectBlockBusProcessor::LoadOutcome EffectBlockBusProcessor::loadState (const ClipTransition& transitionToLoad,
                                                                         BusEffectSet* prepared) noexcept
{
    leaveTransition();
    joinTransition (transitionToLoad);

    if (kindsMatch (transitionToLoad))
    {
        // Same kinds everywhere: rebinding allocates nothing.
        rebindKeptProcessors (transitionToLoad);
        return LoadOutcome::rebound;
    }

    if (prepared != nullptr && prepared->fits (transitionToLoad))
    {
        // Built and prepared elsewhere, the processors' reset-pending flags stay clear: the
        // player resets the bus right after loading it.
        swapProcessorsWith (*prepared);
        return LoadOutcome::installed;
    }

    parkProcessors();
    pending = true;
    return LoadOutcome::effectsPending;
}

bool EffectBlockBusProcessor::installEffects (BusEffectSet& prepared) noexcept
{
    if (! pending || transition == nullptr || ! prepared.fits (*transition))
        return false;

    swapProcessorsWith (prepared);
    pending = false;

    // Installed after the bus was placed, they start from the block they first render.
    forEachProcessor (false, [] (effect::Processor& processor) { processor.pendingReset = true; });

    return true;
}

void EffectBlockBusProcessor::loadState (const ClipTransition& transitionToLoad)
{
    if (loadState (transitionToLoad, nullptr) != LoadOutcome::effectsPending)
        return;

    BusEffectSet built;
    {
        // Built before the former processors go, and with the bus's spec.
        const auto& next = transitionToLoad;

        if (const auto* stemState = next.getStemEffect())
            built.stemProcessor = buildBoundProcessor (*stemState);

        for (size_t i = 0; i < numSlots; ++i)
            if (const auto* slotState = next.getSlotEffect (i))
                built.slotProcessors[i] = buildBoundProcessor (*slotState);
    }

    swapProcessorsWith (built);
    pending = false;
}

void EffectBlockBusProcessor::unloadState() noexcept
{
    if (transition != nullptr)
    {
        colorFilterProcessor.unloadState();
        eqProcessor.unloadState();
        volumeProcessor.unloadState();
    }

    leaveTransition();
    parkProcessors();
}

void EffectBlockBusProcessor::reset (const effect::Progress& progress)
{
    if (transition == nullptr)
        return;

    forEachProcessor (true, [&progress] (effect::Processor& processor) { processor.reset (progress); });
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

    // A bus waiting for its processors takes them from a set built for the new effects.
    if (pending)
        return;

    const auto slot = static_cast<size_t> (slotIndex);
    std::unique_ptr<effect::Processor> replacement;

    if (const auto* slotState = changed.getSlotEffect (slot))
    {
        replacement = buildBoundProcessor (*slotState);
        replacement->pendingReset = true;
    }

    std::swap (slotProcessors[slot], replacement);
    slotKinds[slot] = kindOf (changed.getSlotEffect (slot));
}

void EffectBlockBusProcessor::transitionStemEffectChanged (ClipTransition& changed)
{
    if (pending)
        return;

    std::unique_ptr<effect::Processor> replacement;

    if (const auto* stemState = changed.getStemEffect())
    {
        replacement = buildBoundProcessor (*stemState);
        replacement->pendingReset = true;
    }

    std::swap (stemProcessor, replacement);
    stemKind = kindOf (changed.getStemEffect());
}
} // namespace kelvo::mix
