/*
 * Converts phrase types and energy classes to their stored names and back. One table per enum
 * serves both directions through a linear search, so a name that is written is also recognised
 * when read. A new enum value needs a row in its table, or it is written as empty text, which
 * reads back as nothing.
 */
#include "engine/library/Phrase.h"

#include <array>
#include <utility>

namespace kelvo::musical
{
namespace
{
    // In the order the stored names are matched when read.
    const std::array<std::pair<const char*, PhraseType>, 9> phraseTypeNames { {
        { "breakdown", PhraseType::breakdown },
        { "chorus", PhraseType::chorus },
        { "buildup", PhraseType::buildup },
        { "bridge", PhraseType::bridge },
        { "verse", PhraseType::verse },
        { "respiro", PhraseType::respiro },
        { "unknown", PhraseType::unknown },
        { "outro", PhraseType::outro },
        { "intro", PhraseType::intro },
    } };

    const std::array<std::pair<const char*, EnergyClass>, 3> energyClassNames { {
        { "low", EnergyClass::low },
        { "medium", EnergyClass::medium },
        { "high", EnergyClass::high },
    } };
} // namespace

juce::String phraseTypeName (PhraseType type)
{
    for (const auto& [name, value] : phraseTypeNames)
        if (value == type)
            return name;
    // Reached only by a value without a row, such as an unknown integer cast to the enum.
    return {};
}

juce::String energyClassName (EnergyClass energyClass)
{
    for (const auto& [name, value] : energyClassNames)
        if (value == energyClass)
            return name;
    return {};
}

std::optional<PhraseType> phraseTypeFromName (const juce::String& name)
{
    for (const auto& [text, value] : phraseTypeNames)
        if (name == text)
            return value;
    return std::nullopt;
}

std::optional<EnergyClass> energyClassFromName (const juce::String& name)
{
    // The whole text is compared, with case: "high" finds its row, "High" does not.
    for (const auto& [text, value] : energyClassNames)
        if (name == text)
            return value;
    return std::nullopt;
}
} // namespace kelvo::musical
