#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace kelvo::musical
{
/** The kind of a phrase; the names are the stored forms. */
enum class PhraseType : int32_t
{
    unknown = 0,
    intro = 1,
    outro = 2,
    verse = 3,
    chorus = 4,
    bridge = 5,
    buildup = 6,
    breakdown = 7,
    respiro = 8
};

/** How much energy a phrase carries; the names are the stored forms. */
enum class EnergyClass : int32_t
{
    low = 0,
    medium = 1,
    high = 2
};

/** One phrase of a song, in milliseconds from the start of the file. */
struct Phrase
{
    juce::String name;
    int64_t time_start = 0;
    int64_t time_end = 0;
    PhraseType type = PhraseType::unknown;
    EnergyClass energy_class = EnergyClass::low;
    float energy_level = 0.0f; ///< 3 is the highest level the interface reports

    bool operator== (const Phrase&) const = default;
};

/** A song's phrases in time order. */
using PhraseSequence = std::vector<Phrase>;

/** The stored name of a phrase type; the empty text for a value outside the nine types. */
juce::String phraseTypeName (PhraseType type);

/** The stored name of an energy class; the empty text for a value outside the three classes. */
juce::String energyClassName (EnergyClass energyClass);

/** The phrase type of a stored name (exact, case-sensitive), or nothing. */
std::optional<PhraseType> phraseTypeFromName (const juce::String& name);

/** The energy class of a stored name (exact, case-sensitive), or nothing. */
std::optional<EnergyClass> energyClassFromName (const juce::String& name);
} // namespace kelvo::musical
