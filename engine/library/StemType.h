#pragma once

#include "engine/mir/StemSeparation.h"

#include <juce_core/juce_core.h>

#include <array>
#include <string>

namespace kelvo::musical
{
/** The four stems a song is separated into. One type with the separation that makes them, so
    that a stem file's type and a song's stored stem type can never disagree; the names are
    their stored forms and the names of the stem files. */
using StemType = mir::StemSeparation::Type;

/** The four stem types in order: bass, drums, vocals, other. */
const std::array<StemType, 4>& allStemTypes();

/** "bass", "drums", "vocals" or "other". */
juce::String stemTypeName (StemType type);

/** Reads a stored stem-type text: "bass", "drums" and "vocals" exactly, every other text (also
    "Vocals") as other. */
StemType stemTypeFromString (const std::string& text);
} // namespace kelvo::musical
