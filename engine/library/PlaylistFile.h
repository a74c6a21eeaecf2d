#pragma once

#include "engine/core/SafeFileWriter.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

namespace kelvo::mix
{
/** The folder of the user's playlist files: userAssetsRootDirectory(), "playlist_library".
    Not created here. Any thread. */
juce::File playlistLibraryFolder();

/** The file a playlist of this name is first stored in: "<name>.kvp" in the playlist folder,
    with a bracketed number from 2 on when that name is taken. A "/" in the name becomes "_",
    so that a name never reaches outside the folder. Any thread. */
juce::File newPlaylistFileFor (const juce::String& playlistName);

/** Opens the stream a playlist file is written through; null when it cannot be opened. */
using PlaylistOutputStreamOpener = core::OutputStreamOpener;

/** Writes a playlist's root object (JUCE's multi-line JSON, at most 15 decimal places) into a
    temporary file beside the target, creating the target's folder when needed, and moves it
    over the target only when every byte was written. On failure it writes an error line,
    deletes the temporary file and leaves the target as it was. The opener replaces the file
    stream in tests. Returns success. Any thread. */
bool writePlaylistFile (const juce::File& target, const juce::var& root, const PlaylistOutputStreamOpener& openStream = {});

/** The playlist files (".kvp") directly in `folder`, in listing order, hidden files aside; the
    temporary files that interrupted saves left there are deleted first. For the start-up read
    of the playlist folder, before any playlist saves. Any thread. */
std::vector<juce::File> listPlaylistFiles (const juce::File& folder);
} // namespace kelvo::mix
