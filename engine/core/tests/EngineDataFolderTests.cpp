/*
 * Checks, on real files in temporary folders, that old URLs inside stored files are replaced and
 * that an older data folder is taken over once. Three tests drive the text replacement alone: its
 * result, its refusals and a write that cannot succeed. Two more drive the migration, which copies
 * the older folder into a data root and leaves the copied library, mix and playlist files with
 * URLs pointing into that root. Both functions return a bool that tells whether anything was
 * changed, so the tests check it together with what is on disk.
 */
#include "engine/core/EngineDataFolder.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
// Compares as raw bytes rather than text, so that a changed line end or a byte that is not valid
// text cannot go unnoticed.
juce::MemoryBlock bytesOf (const juce::File& f)
{
    juce::MemoryBlock block;
    f.loadFileAsData (block);
    return block;
}
} // namespace

TEST (ReplaceOldUrlsInFile, RewritesEveryOccurrenceInPairOrderWithCrLfLineEnds)
{
    kelvo::testing::TempFolder folder;
    auto file = folder.file ("music_library.json");
    file.replaceWithText ("{\"a\": \"file:///old/stems/x.wav\",\n \"b\": \"file:///old/stems/x.wav\"}\r\n[end]\n");

    // The second pair's old text appears inside the first pair's new text: it is replaced again.
    const kelvo::UrlPairs pairs { { "file:///old/stems", "file:///mid/stems" }, { "/mid/", "/new/" } };
    EXPECT_TRUE (kelvo::replaceOldUrlsInFile (file, pairs));
    EXPECT_EQ (file.loadFileAsString(),
               "{\"a\": \"file:///new/stems/x.wav\",\r\n \"b\": \"file:///new/stems/x.wav\"}\r\n[end]\r\n");

    // No stray temporary file is left beside the target.
    EXPECT_EQ (folder.path().getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, "*"), 1);
    // Counts hidden names too, so a leftover temporary file with a leading dot would raise the
    // count to 2.
    EXPECT_EQ (folder.path().getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
}

TEST (ReplaceOldUrlsInFile, LeavesFilesWithoutAMatchAndMissingFilesAlone)
{
    kelvo::testing::TempFolder folder;
    auto file = folder.file ("mix.kel");
    file.replaceWithText ("no urls here\nline two\n");
    const auto before = bytesOf (file);
    // The time is compared as well as the bytes, because a file without a match must not be
    // written again even with identical content.
    const auto modified = file.getLastModificationTime();

    const kelvo::UrlPairs pairs { { "file:///old", "file:///new" } };
    EXPECT_FALSE (kelvo::replaceOldUrlsInFile (file, pairs));
    EXPECT_EQ (bytesOf (file), before);
    EXPECT_EQ (file.getLastModificationTime(), modified);

    // Nor is one that is not UTF-8 (a sequence cut short, then an overlong NUL), matched or not.
    auto damaged = folder.file ("damaged.kvp");
    const char bytes[] = "file:///old/a.wav \xc3 \xc0\x80 file:///old/b.wav";
    // The size less one drops the literal's terminating NUL, which is not part of the content.
    damaged.replaceWithData (bytes, sizeof (bytes) - 1);
    EXPECT_FALSE (kelvo::replaceOldUrlsInFile (damaged, pairs));
    EXPECT_EQ (bytesOf (damaged), juce::MemoryBlock (bytes, sizeof (bytes) - 1));

    EXPECT_FALSE (kelvo::replaceOldUrlsInFile (folder.file ("missing.kvp"), pairs));
    EXPECT_FALSE (folder.file ("missing.kvp").exists());
    EXPECT_FALSE (kelvo::replaceOldUrlsInFile (folder.path(), pairs));
}

TEST (ReplaceOldUrlsInFile, AnUnwritableFolderKeepsTheOldContent)
{
    kelvo::testing::TempFolder folder;
    auto file = folder.file ("playlist.kvp");
    file.replaceWithText ("file:///old/a.wav\n");
    // Read-only applies to the folder, not to the file in it, so it stops a new file from being
    // created beside the target.
    folder.path().setReadOnly (true);

    const kelvo::UrlPairs pairs { { "file:///old", "file:///new" } };
    const bool rewritten = kelvo::replaceOldUrlsInFile (file, pairs);
    // Made writable again before the skip and the checks, so that no way out of the test leaves
    // behind a folder whose content cannot be deleted.
    folder.path().setReadOnly (false);

    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    EXPECT_FALSE (rewritten);
    EXPECT_EQ (file.loadFileAsString(), "file:///old/a.wav\n");
}

TEST (MigrateOlderDataFolder, CopiesOnceAndRewritesStemAndM4aUrlsInStoredFiles)
{
    kelvo::testing::TempFolder older, root;
    const auto stem = older.file ("stems/Song/Song_vocals.wav");
    const auto m4a = older.file ("m4a/Song.m4a");
    // create() also makes the missing parent folders, without which the later writes would have
    // nowhere to go.
    stem.create();
    m4a.create();
    // Built from the real temporary path, since the text to be replaced depends on where the older
    // folder lies.
    const auto oldStemUrl = juce::URL (stem).toString (true);
    const auto oldM4aUrl = juce::URL (m4a).toString (true);
    older.file ("state/music_library.json").create();
    older.file ("state/music_library.json").replaceWithText ("{\"s\": \"" + oldStemUrl + "\"}\n");
    older.file ("mix_library/A/A.kel").create();
    older.file ("mix_library/A/A.kel").replaceWithText ("<Mix url=\"" + oldM4aUrl + "\"/>\n");
    older.file ("playlist_library/P.kvp").create();
    older.file ("playlist_library/P.kvp").replaceWithText ("{\"items\": [\"" + oldStemUrl + "\"]}\n");
    older.file ("playlist_library/Untouched.kvp").create();
    older.file ("playlist_library/Untouched.kvp").replaceWithText ("{\"items\": []}\n");

    ASSERT_TRUE (kelvo::migrateOlderDataFolder (older.path(), root.path()));

    const auto newStemUrl = juce::URL (root.file ("stems/Song/Song_vocals.wav")).toString (true);
    const auto newM4aUrl = juce::URL (root.file ("m4a/Song.m4a")).toString (true);
    EXPECT_EQ (root.file ("state/music_library.json").loadFileAsString(), "{\"s\": \"" + newStemUrl + "\"}\r\n");
    EXPECT_EQ (root.file ("mix_library/A/A.kel").loadFileAsString(), "<Mix url=\"" + newM4aUrl + "\"/>\r\n");
    EXPECT_EQ (root.file ("playlist_library/P.kvp").loadFileAsString(), "{\"items\": [\"" + newStemUrl + "\"]}\r\n");
    // Compared with its source rather than a literal: a file without old URLs has to arrive as it
    // was.
    EXPECT_EQ (root.file ("playlist_library/Untouched.kvp").loadFileAsString(), older.file ("playlist_library/Untouched.kvp").loadFileAsString());
    EXPECT_TRUE (root.file ("stems/Song/Song_vocals.wav").existsAsFile());

    // With a library file in the data root the older folder is never looked at again.
    older.file ("state/music_library.json").replaceWithText ("{\"changed\": true}");
    EXPECT_FALSE (kelvo::migrateOlderDataFolder (older.path(), root.path()));
    EXPECT_EQ (root.file ("state/music_library.json").loadFileAsString(), "{\"s\": \"" + newStemUrl + "\"}\r\n");
}

TEST (MigrateOlderDataFolder, NothingHappensWithoutAnOlderLibraryFile)
{
    kelvo::testing::TempFolder older, root;
    // Audio alone does not make an older data folder; without state/music_library.json nothing is
    // copied.
    older.file ("stems/x.wav").create();
    EXPECT_FALSE (kelvo::migrateOlderDataFolder (older.path(), root.path()));
    EXPECT_FALSE (kelvo::migrateOlderDataFolder (older.file ("missing"), root.path()));
    EXPECT_FALSE (root.file ("stems").exists());
}
