// What interrupted saves of the library, playlist and bookmark files leave behind: the next
// start removes it, and the playlist listing never reads it as a playlist.
#include "LibraryTestSupport.h"

#include "engine/audio/BookmarkStore.h"
#include "engine/core/SafeFileWriter.h"
#include "engine/library/MusicLibraryFile.h"
#include "engine/library/PlaylistFile.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

namespace
{
using namespace kelvo;

// Makes the parent folder first, since it may not exist yet in a fresh set of test folders.
// Without a text the file is left empty.
juce::File create (const juce::File& file, const juce::String& text = {})
{
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (file.replaceWithText (text));
    return file;
}

// Lists files only, hidden ones included, and does not descend into subfolders. Sorting makes the
// result independent of the order the directory gives; it is case-sensitive and puts names with a
// leading dot before letters.
juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        names.add (entry.getFile().getFileName());
    names.sort (false);
    return names;
}
} // namespace

TEST (InterruptedSaveFiles, ThePlaylistListingSkipsAndRemovesTemporaries)
{
    kelvo::testing::ScopedSongTestFolders folders;
    const auto folder = mix::playlistLibraryFolder();
    const auto kept = create (folder.getChildFile ("Gig.kvp"), "{}");
    // Without a leading dot this name counts as an ordinary playlist, so it is both listed and
    // kept.
    const auto namedLikeATemporary = create (folder.getChildFile ("Gig_temp1.kvp"), "{}");
    create (core::temporaryFileFor (kept));                      // killed before its rename
    create (folder.getChildFile (".Gig_temp6b2d0c1e.kvp"));       // left by earlier saves
    create (folder.getChildFile (".Draft.kvp"), "{}");             // hidden: no playlist

    juce::StringArray listed;
    // Listing also deletes the temporaries, so it has to run before the folder's contents are
    // checked.
    for (const auto& file : mix::listPlaylistFiles (folder))
        listed.add (file.getRelativePathFrom (folder));
    listed.sort (false);

    EXPECT_EQ (listed, (juce::StringArray { kept.getFileName(), namedLikeATemporary.getFileName() }));
    // Skipped does not mean removed: the hidden draft stays on disk, while both temporaries are
    // gone.
    EXPECT_EQ (namesIn (folder), juce::StringArray ({ ".Draft.kvp", "Gig.kvp", "Gig_temp1.kvp" }));
}

TEST (InterruptedSaveFiles, ReadingAStateFileAtStartRemovesItsTemporariesOnly)
{
    kelvo::testing::ScopedSongTestFolders folders;
    const auto state = musical::userMusicLibraryJSONFile().getParentDirectory();
    const auto libraryFile = create (musical::userMusicLibraryJSONFile(), R"({"imported": []})");
    const auto bookmarksFile = state.getChildFile ("bookmarks.json");
    // Three name forms count as temporaries of the library file: the one temporaryFileFor gives,
    // and older-looking ones without and with a leading dot. Here, unlike in the playlist folder,
    // the form without a dot is removed too.
    const auto libraryTemporaries = juce::StringArray { core::temporaryFileFor (libraryFile).getFileName(),
                                                         "music_library_temp3fa9c2.json", ".music_library_temp77.json" };
    const auto bookmarkTemporary = core::temporaryFileFor (bookmarksFile).getFileName();
    for (const auto& name : libraryTemporaries)
        create (state.getChildFile (name), "{\"imp");
    // Only the temporary exists, as after a first save that was cut short; bookmarks.json itself
    // appears when the store writes.
    create (state.getChildFile (bookmarkTemporary), "{\"/a");

    const auto contents = musical::readMusicLibraryFile (libraryFile);
    EXPECT_EQ (contents.status, musical::MusicLibraryFileContents::Status::read);
    EXPECT_EQ (namesIn (state), (juce::StringArray { bookmarkTemporary, "music_library.json" }));

    // The bookmark table is read when its store is made, before it ever writes.
    audio::BookmarkStore store (bookmarksFile);
    EXPECT_EQ (namesIn (state), juce::StringArray ("music_library.json"));
    EXPECT_TRUE (store.store ("/music/a.wav", "/music/a.wav"));
    // Storing a bookmark writes the file at once and leaves no temporary behind.
    EXPECT_EQ (namesIn (state), juce::StringArray ({ "bookmarks.json", "music_library.json" }));
}
