#pragma once

#include <juce_core/juce_core.h>

// The folders the engine keeps its data in and finds its shipped assets in. None of these
// functions creates or checks a folder; each may be called on any thread.
namespace kelvo
{
/** The engine's user data folder: MIXWELL_DATA_DIR when set, else $XDG_DATA_HOME/Mixwell,
    else ~/.local/share/Mixwell. */
juce::File userAssetsRootDirectory();

/** The data folder of older installations (~/Documents/Mixwell), moved into the data root once. */
juce::File olderUserAssetsRootDirectory();

/** The folder of the assets shipped with the program (factory music, models, transitions, the
    MP3 encoder): MIXWELL_ASSETS_DIR when set; else "../share/mixwell/assets" beside the running
    executable when that folder exists; else the source tree's "assets" folder, for runs from a
    build tree. */
juce::File factoryAssetsRootDirectory();

/** The folder of the shipped songs: factoryAssetsRootDirectory(), "factory_music",
    "cleared_music". */
juce::File factoryClearedMusicDirectory();

namespace mir
{
    /** The folder of the analysis parameter files (filterbanks, network weights, decoder
        tables, key templates): factoryAssetsRootDirectory(), "analysis_data". Each detector
        reads its files from it when it is created. */
    juce::File getBeatDetectionParametersDirectory();
} // namespace mir
} // namespace kelvo
