/*
 * Works out where user data and shipped assets live, trying environment variables first and fixed
 * places after them. Each call reads the environment afresh, so a changed variable shows in the
 * next call. The shipped song and analysis folders hang off the factory root and so follow its
 * override.
 */
#include "engine/core/DataFolders.h"

#include "engine/core/Utf8Text.h"

#include <cstdlib>

namespace kelvo
{
namespace
{
    juce::String environmentValue (const char* name)
    {
        // A value that is not valid UTF-8 names no folder the engine could write to.
        return core::textFromUtf8 (std::getenv (name)).value_or (juce::String());
    }

    // Empty text fails this test, so an unset variable falls through to the next choice.
    bool isAbsolute (const juce::String& path) { return path.startsWithChar ('/'); }
} // namespace

juce::File userAssetsRootDirectory()
{
    if (const auto override = environmentValue ("MIXWELL_DATA_DIR"); isAbsolute (override))
        return juce::File (override);

    // The XDG base-directory rules ignore a relative XDG_DATA_HOME.
    if (const auto dataHome = environmentValue ("XDG_DATA_HOME"); isAbsolute (dataHome))
        return juce::File (dataHome).getChildFile ("Mixwell");

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile (".local/share/Mixwell");
}

juce::File olderUserAssetsRootDirectory()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Mixwell");
}

juce::File factoryAssetsRootDirectory()
{
    // A relative value counts from the working directory, while an absolute one stays as it is:
    // started in /tmp, "assets" gives /tmp/assets. The folder is not checked, so a wrong value
    // does not fall back to the installed assets.
    const auto overridden = juce::SystemStats::getEnvironmentVariable ("MIXWELL_ASSETS_DIR", {});
    if (overridden.isNotEmpty())
        return juce::File::getCurrentWorkingDirectory().getChildFile (overridden);

    // An executable in /usr/bin gives /usr/share/mixwell/assets.
    const auto installed = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                               .getParentDirectory()
                               .getChildFile ("../share/mixwell/assets");
    if (installed.isDirectory())
        return installed;

    // A build tree: the source tree's own assets.
    return juce::File (MIXWELL_SOURCE_DIR).getChildFile ("assets");
}

juce::File factoryClearedMusicDirectory()
{
    return factoryAssetsRootDirectory().getChildFile ("factory_music").getChildFile ("cleared_music");
}

juce::File mir::getBeatDetectionParametersDirectory()
{
    return factoryAssetsRootDirectory().getChildFile ("analysis_data");
}
} // namespace kelvo
