/*
 * Chooses the data folder from two environment variables and the home directory; an unset, empty
 * or relative variable falls through to the next choice.
 */
#include "engine/audio/UserAssetsRootDirectory.h"

#include <cstdlib>

namespace kelvo
{
namespace
{
    juce::String environmentValue (const char* name)
    {
        const char* value = std::getenv (name);
        return value != nullptr ? juce::String::fromUTF8 (value) : juce::String();
    }

    bool isAbsolute (const juce::String& path) { return path.startsWithChar ('/'); }
} // namespace

juce::File userAssetsRootDirectory()
{
    // This folder is taken as it stands, without a Mixwell subfolder: /tmp/x gives /tmp/x, whereas
    // XDG_DATA_HOME=/tmp/x gives /tmp/x/Mixwell.
    if (const auto override = environmentValue ("MIXWELL_DATA_DIR"); isAbsolute (override))
        return juce::File (override);

    // The XDG base-directory rules ignore a relative XDG_DATA_HOME.
    if (const auto dataHome = environmentValue ("XDG_DATA_HOME"); isAbsolute (dataHome))
        return juce::File (dataHome).getChildFile ("Mixwell");

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile (".local/share/Mixwell");
}
} // namespace kelvo
