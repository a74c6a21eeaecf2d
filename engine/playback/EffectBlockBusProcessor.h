#pragma once

#include "engine/mix/ClipTransition.h"
#include "engine/playback/BusEffectSet.h"
#include "engine/playback/ColorFilterProcessor.h"
#include "engine/playback/EQProcessor.h"
#include "engine/playback/Processor.h"
#include "engine/playback/Progress.h"
#include "engine/playback/VolumeProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>

namespace kelvo::mix
{
namespace internal
{
    /** Whether two effect states are of one kind (an absent state counts as the empty kind, so
        two absent states match and an absent and a present one do not). */
    bool effectsMatch (const effect::State* a, const effect::State* b) noexcept;
} // namespace internal

/** One of the player's effect-block buses: the processors that render one loaded clip
    transition (its volume, EQ and colour filter, its stem effect and its three slot effects)
    and the work buffer the player collects the bus's signal in.

    Re-targeted to another transition whose stem and slot effects are of the same kinds, it
    keeps its processors and only rebinds them. Where a kind differs, and whenever an
    unloaded bus takes a transition, it needs processors of the new kinds: on the device
    render thread they come built and prepared in a `BusEffectSet` (the bus swaps them in
    and hands its former ones back in the set, to be freed elsewhere); a thread that may
    allocate builds them in place. While loaded the bus listens to the transition's processor
    listeners and rebuilds a slot's or the stem effect's processor when the transition
    exchanges it.

    Threads: loadState, unloadState, installEffects and reset run on the rendering thread
    under the mix's read lock (unloadState and reset also on the message thread when the
    player changes sequence or a block is removed; the one-argument loadState only where the
    thread may allocate: the offline render thread, the message thread); the slot and stem
    reactions run on the message thread inside the transition's effects mutex. The bus takes
    no lock itself: the player holds the mutex. */
class EffectBlockBusProcessor : private ClipTransition::Listener
{
public:
    static constexpr size_t numSlots = ClipTransition::numSlots;

    /** Inactive, prepared for 44100 Hz, 512 samples, 2 channels; the buffer stays empty until
        prepare. */
    EffectBlockBusProcessor();
    ~EffectBlockBusProcessor() override;

    EffectBlockBusProcessor (const EffectBlockBusProcessor&) = delete;
    EffectBlockBusProcessor& operator= (const EffectBlockBusProcessor&) = delete;

    /** Keeps the spec, sizes the buffer to 5 groups of the channel count (content not kept)
        and prepares every processor. May allocate. */
    void prepare (const juce::dsp::ProcessSpec& newSpec);

    /** Makes the bus render `transitionToLoad`, building the processors whose kinds differ on
        this thread. The transition must stay alive until the bus is unloaded or re-targeted.
        May allocate: never on the device render thread. */
    void loadState (const ClipTransition& transitionToLoad);

    enum class LoadOutcome
    {
        rebound,       // the kinds matched: the bus's processors now follow the transition
        installed,     // `prepared` was swapped in; it now holds the former processors
        effectsPending // no fitting set: the bus renders bypassed until installEffects
    };

    /** Makes the bus render `transitionToLoad` without allocating or freeing: rebinds when the
        kinds match, else installs `prepared` when it was built for the transition's current
        effects, else leaves the effects pending. Whatever the outcome, a non-null `prepared`
        goes back to the caller (unbound unless installed). Render thread. */
    LoadOutcome loadState (const ClipTransition& transitionToLoad, BusEffectSet* prepared) noexcept;

    /** Installs `prepared` for the loaded transition whose effects are pending; its processors
        reset at the next block they render. Returns false, taking nothing, when the set does
        not fit. Render thread, allocation-free. */
    bool installEffects (BusEffectSet& prepared) noexcept;

    /** Whether the loaded transition waits for its processors (the bus renders bypassed). */
    bool effectsPending() const noexcept { return pending; }

    /** Makes the bus inactive; its stem and slot processors are kept aside, unbound, until
        the next set installed or built carries them away (freed off the render thread).
        Allocation-free. */
    void unloadState() noexcept;

    /** Clears the processors' memories and places their automation at `progress`; nothing
        while inactive. */
    void reset (const effect::Progress& progress);

    /** "Bus: 3 FX Block: lane …" or "Bus: 3 inactive"; diagnostics only. */
    juce::String info() const;

    /** The loaded transition, or null when the bus is inactive. */
    const ClipTransition* getTransition() const noexcept { return transition; }

    /** The bus number, 0 to 7; the player assigns it after construction. */
    size_t index = 0;

private:
    const ClipTransition* transition = nullptr;

public:
    juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };

    /** 5 × numChannels channels: group 0 for clips, groups 1 to 4 for the four stems. */
    juce::AudioBuffer<float> buffer;

    effect::EQProcessor eqProcessor;
    effect::VolumeProcessor volumeProcessor;
    effect::ColorFilterProcessor colorFilterProcessor;
    std::unique_ptr<effect::Processor> stemProcessor;
    std::array<std::unique_ptr<effect::Processor>, numSlots> slotProcessors;

private:
    /** Calls `action` with each processor the bus holds: the three fixed ones when
        `withFixed`, then the stem processor and the slot processors that exist. */
    template <typename Action>
    void forEachProcessor (bool withFixed, Action&& action)
    {
        if (withFixed)
        {
            action (static_cast<effect::Processor&> (colorFilterProcessor));
            action (static_cast<effect::Processor&> (eqProcessor));
            action (static_cast<effect::Processor&> (volumeProcessor));
        }

        if (stemProcessor != nullptr)
            action (*stemProcessor);

        for (auto& slot : slotProcessors)
            if (slot != nullptr)
                action (*slot);
    }

    void transitionStemEffectChanged (ClipTransition& changed) override;
    void transitionSlotEffectChanged (ClipTransition& changed, int slotIndex) override;

    void leaveTransition() noexcept;
    void parkProcessors() noexcept;
    void joinTransition (const ClipTransition& loaded) noexcept;
    bool kindsMatch (const ClipTransition& next) const noexcept;
    void rebindKeptProcessors (const ClipTransition& next) noexcept;
    void swapProcessorsWith (BusEffectSet& set) noexcept;
    std::unique_ptr<effect::Processor> buildBoundProcessor (const effect::State& state) const;
    static ClipTransition& editable (const ClipTransition& loaded) noexcept;

    /** The processors the bus held when it was unloaded, or when its effects went pending,
        unbound: the next set installed or built carries them away. Empty while the public
        ones are in use. */
    BusEffectSet parked;

    /** The kinds of the loaded processors; null where none. */
    const effect::Spec* stemKind = nullptr;
    std::array<const effect::Spec*, numSlots> slotKinds {};

    bool pending = false;
};
} // namespace kelvo::mix
