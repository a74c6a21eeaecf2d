#pragma once

#include <juce_core/juce_core.h>

namespace kelvo
{
/** The folder of the assets shipped with the program (factory music, models, transitions, the
    MP3 encoder): MIXWELL_ASSETS_DIR when set; else "../share/mixwell/assets" beside the running
    executable when that folder exists; else the source tree's "assets" folder, for runs from a
    build tree. The folder is not created. Any thread. */
juce::File factoryAssetsRootDirectory();

/** The folder of the shipped songs: factoryAssetsRootDirectory(), "factory_music",
    "cleared_music". Not created, not checked. Any thread. */
juce::File factoryClearedMusicDirectory();
} // namespace kelvo
