#pragma once

#include "engine/playback/AutomationProcessor.h"
#include "engine/playback/Processor.h"

namespace kelvo::effect
{
/** What every effect processor does around its own signal path: it follows the automation of
    its kind's spec. Binding and unbinding point the follower at a state's automation list;
    prepare() keeps the spec and sets the follower's ramp time; reset() jumps every parameter
    to its automated value at the block's start; process() makes the values at the block's end
    the new targets before the kind renders the block.

    A kind adds its signal path through prepareSignal(), resetSignal() and render(), which run
    on the threads of prepare(), reset() and process() (see Processor).
*/
class AutomatedProcessor : public Processor
{
public:
    void loadState (const State& state) override;
    void unloadState() override;
    void prepare (const juce::dsp::ProcessSpec& spec) final;
    void reset (const Progress& progress) final;
    void process (juce::dsp::AudioBlock<float>& block, const Progress& progress, const State& state) final;

protected:
    /** Arms the follower with one smoother per automatable parameter of `spec`. */
    explicit AutomatedProcessor (const Spec& spec);

    /** The sample rate, block size and channel count of the last prepare(); 44.1 kHz, 512
        samples and two channels before the first. */
    const juce::dsp::ProcessSpec& getPreparedSpec() const noexcept { return preparedSpec; }

    AutomationProcessor automation;

private:
    /** Sizes the signal path for `spec`; called once getPreparedSpec() gives `spec` and before
        the follower takes its sample rate. May allocate. */
    virtual void prepareSignal (const juce::dsp::ProcessSpec& spec);

    /** Clears the signal memory. Never allocates. */
    virtual void resetSignal() noexcept;

    /** Renders one block in place, the follower's targets already at the block's end. Never
        allocates, locks or touches files. */
    virtual void render (juce::dsp::AudioBlock<float>& block, const Progress& progress, const State& state) = 0;

    juce::dsp::ProcessSpec preparedSpec { 44100.0, 512, 2 };
};
} // namespace kelvo::effect
