/*
 * Locates the shipped assets by trying the environment variable, the installed folder and the
 * source tree in that order, and derives the song folder from the result. Only the installed
 * folder is checked for existence.
 */
#include "engine/library/FactoryAssetFolders.h"

namespace kelvo
{
juce::File factoryAssetsRootDirectory()
{
    const auto overridden = juce::SystemStats::getEnvironmentVariable ("MIXWELL_ASSETS_DIR", {});
    // A relative value is taken from the current working directory; an absolute one replaces it.
    if (overridden.isNotEmpty())
        return juce::File::getCurrentWorkingDirectory().getChildFile (overridden);

    const auto installed = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                               .getParentDirectory()
                               .getChildFile ("../share/mixwell/assets");
    if (installed.isDirectory())
        return installed;

    // This file lies in engine/library of the source tree.
    return juce::File (__FILE__).getParentDirectory().getParentDirectory().getParentDirectory().getChildFile ("assets");
}
} // namespace kelvo

namespace kelvo
{
juce::File factoryClearedMusicDirectory()
{
    return factoryAssetsRootDirectory().getChildFile ("factory_music").getChildFile ("cleared_music");
}
} // namespace kelvo
