/*
 * Names, writes and lists the playlist files on disk and keeps no state between calls; the ".kvp"
 * suffix given to new names is also the pattern the listing looks for, so the two must change
 * together.
 */
#include "engine/library/PlaylistFile.h"

#include "engine/core/DataFolders.h"
#include "engine/core/FolderListing.h"
#include "engine/core/SafeFileWriter.h"
#include "engine/core/Log.h"

namespace kelvo::mix
{
juce::File playlistLibraryFolder()
{
    return userAssetsRootDirectory().getChildFile ("playlist_library");
}

juce::File newPlaylistFileFor (const juce::String& playlistName)
{
    const auto folder = playlistLibraryFolder();
    const auto name = playlistName.replaceCharacter ('/', '_');

    // This only probes for a free name and reserves nothing: with "Mix.kvp" and "Mix (2).kvp"
    // present the loop stops at "Mix (3).kvp", and a second call before that file is written
    // returns it again.
    auto file = folder.getChildFile (name + ".kvp");
    for (int number = 2; file.exists(); ++number)
        file = folder.getChildFile (name + " (" + juce::String (number) + ").kvp");
    return file;
}

bool writePlaylistFile (const juce::File& target, const juce::var& root, const PlaylistOutputStreamOpener& openStream)
{
    if (! core::writeJsonFileSafely (target, root, openStream))
    {
        core::logError ("Could not save playlist file: " + target.getFullPathName());
        return false;
    }
    core::trace ("Saved playlist at: " + target.getFullPathName());
    return true;
}

std::vector<juce::File> listPlaylistFiles (const juce::File& folder)
{
    core::removeStaleTemporaries (folder, "*.kvp");

    return core::listFolder (folder, false, "*.kvp", juce::File::findFiles | juce::File::ignoreHiddenFiles);
}
} // namespace kelvo::mix
