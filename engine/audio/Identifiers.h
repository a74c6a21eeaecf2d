#pragma once

#include <juce_core/juce_core.h>

namespace kelvo::core::ids
{
/** "AudioClip": the state-tree type of an audio clip (the audio clip exposes it as its ID). */
const juce::Identifier& audioClip();
} // namespace kelvo::core::ids
