#pragma once

#include "engine/mix/ClipTransition.h"
#include "engine/playback/Processor.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>
#include <memory>

namespace kelvo::mix
{
/** The stem and slot processors of one transition, built, bound and prepared away from the
    device thread, for the effect bus that takes the transition to install in one swap.

    A set travels between the loader and the render thread through the sequence player's
    queues, so exactly one thread owns it at a time. After an install it carries the bus's
    former processors back (unbound) for the loader to free. */
class BusEffectSet
{
public:
    static constexpr size_t numSlots = ClipTransition::numSlots;

    /** Builds a processor for the stem effect and for each slot effect of `transitionToBuild`,
        binds and prepares it. Caller holds the transition's `effectsMutex`. Never on the
        device render thread: it allocates (delay lines, for some kinds, of megabytes). */
    void build (const ClipTransition& transitionToBuild, const juce::dsp::ProcessSpec& spec);

    /** Whether the transition still holds the very effects the set was built for (an edit may
        have exchanged one since). Caller holds the transition's `effectsMutex`. */
    bool fits (const ClipTransition& loaded) const noexcept;

    /** Unbinds every processor, allocating and freeing nothing. Render thread or loader. */
    void unbind() noexcept;

    /** Re-prepares every processor for a new spec. Only while no other thread uses the set. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Destroys the processors and forgets the transition. Loader (or a thread that excludes
        the render thread); frees. */
    void clear() noexcept;

    /** The transition built for, or null. Only compared once the set has left the loader: the
        transition may be gone by the time the set returns. */
    const ClipTransition* transition = nullptr;

    /** Set by the render thread when a bus installed the set. */
    bool installed = false;

    std::unique_ptr<effect::Processor> stemProcessor;
    std::array<std::unique_ptr<effect::Processor>, numSlots> slotProcessors;

private:
    uint64_t builtForGeneration = 0;
};
} // namespace kelvo::mix
