#pragma once

#include "engine/mix/ClipTransition.h"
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
    keeps its processors and only rebinds them; processors are built only where a kind
    differs. While loaded it listens to the transition's processor listeners and rebuilds a
    slot's or the stem effect's processor when the transition exchanges it.

    Threads: loadState, unloadState and reset run on the rendering thread under the mix's read
    lock (unloadState and reset also on the message thread when the player changes sequence or
    a block is removed); the slot and stem reactions run on the message thread inside the
    transition's effects mutex. The bus takes no lock itself: the player holds the mutex. */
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

    /** Makes the bus render `transitionToLoad`. The transition must stay alive until the bus
        is unloaded or re-targeted. */
    void loadState (const ClipTransition& transitionToLoad);

    /** Makes the bus inactive and destroys its stem and slot processors. */
    void unloadState();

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
    void transitionStemEffectChanged (ClipTransition& changed) override;
    void transitionSlotEffectChanged (ClipTransition& changed, int slotIndex) override;

    void bindFixedProcessors (ClipTransition& loaded);
    std::unique_ptr<effect::Processor> buildBoundProcessor (const effect::State& state) const;
    static ClipTransition& editable (const ClipTransition& loaded) noexcept;
};
} // namespace kelvo::mix
