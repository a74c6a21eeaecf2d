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
    switch (type)
    {
        case StemType::bass: return "bass";
        case StemType::drums: return "drums";
        case StemType::vocals: return "vocals";
        case StemType::other: break;
    }
    return "other";
}

StemType stemTypeFromString (const std::string& text)
{
    if (text == "bass")
        return StemType::bass;
    if (text == "drums")
        return StemType::drums;
    if (text == "vocals")
        return StemType::vocals;
    return StemType::other;
}
} // namespace kelvo::musical
