#pragma once

#include "engine/audio/FormatManager.h"

namespace kelvo::audio::detail
{
/** The file extensions a manager's formats read, for the import dialog: lower case, without
    the dot, each once, in registration order, joined by ";" (for example "wav;bwf;aiff"). */
juce::String supportedAudioFileExtensionsAsString (const FormatManager& manager);
} // namespace kelvo::audio::detail
