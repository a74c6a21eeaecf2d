/*
 * The default bypass does nothing, so the input passes through unaltered.
 */
#include "engine/playback/Processor.h"

namespace kelvo::effect
{
void Processor::processBypassed (juce::dsp::AudioBlock<float>&, const Progress&, const State&)
{
}
} // namespace kelvo::effect
