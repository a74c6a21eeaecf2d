#pragma once

#include "engine/testing/TempFolder.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace kelvo::testing
{
/** Points the user data folder (MIXWELL_DATA_DIR) and the shipped assets folder
    (MIXWELL_ASSETS_DIR) into a fresh temporary folder while it lives, so that tests of songs
    and the library never see another test's files or the real home folder. Restores the
    previous values. Create it on the test's main thread before the code under test runs. */
class ScopedSongTestFolders
{
public:
    ScopedSongTestFolders();
    ~ScopedSongTestFolders();

    ScopedSongTestFolders (const ScopedSongTestFolders&) = delete;
    ScopedSongTestFolders& operator= (const ScopedSongTestFolders&) = delete;

    juce::File dataRoot() const { return folder.file ("data"); }
    juce::File assetsRoot() const { return folder.file ("assets"); }
    /** A place for song files outside both folders. */
    juce::File elsewhere (const juce::String& relativePath) const { return folder.file ("elsewhere").getChildFile (relativePath); }

private:
    TempFolder folder;
    std::optional<juce::String> previousData, previousAssets;
};
} // namespace kelvo::testing
