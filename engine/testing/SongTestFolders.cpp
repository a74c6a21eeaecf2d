/*
 * Swaps two process-wide environment variables for the object's lifetime, keeping "unset" distinct
 * from "empty" so that both come back exactly.
 */
#include "engine/testing/SongTestFolders.h"

#include <cstdlib>

namespace kelvo::testing
{
namespace
{
    std::optional<juce::String> environmentValue (const char* name)
    {
        // Copied at once, because a later setenv may invalidate getenv's pointer.
        if (const char* value = std::getenv (name))
            return juce::String::fromUTF8 (value);
        return std::nullopt;
    }

    void restore (const char* name, const std::optional<juce::String>& value)
    {
        if (value)
            ::setenv (name, value->toRawUTF8(), 1);
        else
            ::unsetenv (name);
    }
} // namespace

// The initialisers save the old values before the body overwrites them.
ScopedSongTestFolders::ScopedSongTestFolders()
    : previousData (environmentValue ("MIXWELL_DATA_DIR")), previousAssets (environmentValue ("MIXWELL_ASSETS_DIR"))
{
    dataRoot().createDirectory();
    assetsRoot().createDirectory();
    ::setenv ("MIXWELL_DATA_DIR", dataRoot().getFullPathName().toRawUTF8(), 1);
    ::setenv ("MIXWELL_ASSETS_DIR", assetsRoot().getFullPathName().toRawUTF8(), 1);
}

ScopedSongTestFolders::~ScopedSongTestFolders()
{
    // Runs before the members are destroyed, so neither variable still names the temporary folder
    // when it is deleted.
    restore ("MIXWELL_DATA_DIR", previousData);
    restore ("MIXWELL_ASSETS_DIR", previousAssets);
}
} // namespace kelvo::testing
