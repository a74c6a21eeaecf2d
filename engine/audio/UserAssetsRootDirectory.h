#pragma once

#include <juce_core/juce_core.h>

namespace kelvo
{
/** The engine's user data folder: MIXWELL_DATA_DIR when set, else $XDG_DATA_HOME/Mixwell,
    else ~/.local/share/Mixwell. The folder is not created. Any thread.

    It lives beside the audio files for now because the bookmark store keeps its file in
    it; the engine's data-folder code takes it over. */
juce::File userAssetsRootDirectory();
} // namespace kelvo
