#pragma once

#include <juce_dsp/juce_dsp.h>

#include <atomic>

namespace kelvo::effect
{
class State;
struct Progress;

/** Renders one effect of a clip transition, block by block, from the automation of the effect
    state it is bound to.

    Lifecycle: made by the state's buildProcessor() (armed, unbound), bound with loadState(),
    prepared, reset at a position, then run with process() (or processBypassed() while the
    state's bypass flag is set) once per block.

    Threads: loadState(), unloadState() and prepare() run where the owning bus builds or
    re-targets its processors (message thread, or the rendering thread when a bus moves to
    another transition), never while the processor renders. reset(), process() and
    processBypassed() run on the rendering thread (audio device or export thread), under the
    transition's effects mutex; they never allocate, lock or touch files.
*/
class Processor
{
public:
    virtual ~Processor() = default;

    /** Binds the processor to the automation of a state of its own kind. The state must
        outlive the binding (until unloadState() or another loadState()). */
    virtual void loadState (const State& state) = 0;

    /** Forgets the bound automation; parameters keep their last values. */
    virtual void unloadState() = 0;

    /** Takes the sample rate, block size and channel count and sizes every buffer.
        May allocate. */
    virtual void prepare (const juce::dsp::ProcessSpec& spec) = 0;

    /** Clears all signal memory and jumps every parameter to its automated value at the start
        of the block. */
    virtual void reset (const Progress& progress) = 0;

    /** Renders one block in place. `state` is the state the processor is bound to. */
    virtual void process (juce::dsp::AudioBlock<float>& block, const Progress& progress, const State& state) = 0;

    /** Called instead of process() while the state is bypassed: leaves the block untouched. */
    virtual void processBypassed (juce::dsp::AudioBlock<float>& block, const Progress& progress, const State& state);

    /** Set by the bus when it swaps in a newly built processor; while set, the renderer calls
        reset() with the current block's progress just before the next process() and then
        clears it. Written and read under the transition's effects mutex; atomic so that a
        reader outside it still sees a whole value. */
    std::atomic<bool> pendingReset { false };

protected:
    Processor() = default;

private:
    JUCE_DECLARE_NON_COPYABLE (Processor)
};
} // namespace kelvo::effect
