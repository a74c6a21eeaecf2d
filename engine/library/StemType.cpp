/*
 * Holds the one shared array of types, built on the first call, and forwards both name conversions
 * to the separation class's own functions.
 */
#include "engine/library/StemType.h"

namespace kelvo::musical
{
const std::array<StemType, 4>& allStemTypes()
{
    static const std::array<StemType, 4> types { StemType::bass, StemType::drums, StemType::vocals, StemType::other };
    return types;
}

juce::String stemTypeName (StemType type)
{
    return mir::StemSeparation::typeToString (type);
}

StemType stemTypeFromString (const std::string& text)
{
    return mir::StemSeparation::typeFromString (text);
}
} // namespace kelvo::musical
