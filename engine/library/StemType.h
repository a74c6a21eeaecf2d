#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <string>

namespace kelvo::musical
{
/** The four stems a song is separated into; the names are their stored forms and the names of
    the stem files. */
enum class StemType : int32_t
{
    bass = 0,
    drums = 1,
    vocals = 2,
    other = 3
};

/** The four stem types in order: bass, drums, vocals, other. */
const std::array<StemType, 4>& allStemTypes();

/** "bass", "drums", "vocals" or "other". */
juce::String stemTypeName (StemType type);

/** Reads a stored stem-type text: "bass", "drums" and "vocals" exactly, every other text (also
    "Vocals") as other. */
StemType stemTypeFromString (const std::string& text);
} // namespace kelvo::musical
