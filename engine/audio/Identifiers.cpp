/*
 * Creates the identifier on first call and returns that same object afterwards.
 */
#include "engine/audio/Identifiers.h"

namespace kelvo::core::ids
{
const juce::Identifier& audioClip()
{
    static const juce::Identifier id { "AudioClip" };
    return id;
}
} // namespace kelvo::core::ids
