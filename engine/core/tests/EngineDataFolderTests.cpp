#include "engine/core/EngineDataFolder.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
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
    EXPECT_EQ (folder.path().getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
}

TEST (ReplaceOldUrlsInFile, LeavesFilesWithoutAMatchAndMissingFilesAlone)
{
    kelvo::testing::TempFolder folder;
    auto file = folder.file ("mix.kel");
    file.replaceWithText ("no urls here\nline two\n");
    const auto before = bytesOf (file);
    const auto modified = file.getLastModificationTime();

    const kelvo::UrlPairs pairs { { "file:///old", "file:///new" } };
    EXPECT_FALSE (kelvo::replaceOldUrlsInFile (file, pairs));
    EXPECT_EQ (bytesOf (file), before);
    EXPECT_EQ (file.getLastModificationTime(), modified);

    EXPECT_FALSE (kelvo::replaceOldUrlsInFile (folder.file ("missing.kvp"), pairs));
    EXPECT_FALSE (folder.file ("missing.kvp").exists());
    EXPECT_FALSE (kelvo::replaceOldUrlsInFile (folder.path(), pairs));
}

TEST (ReplaceOldUrlsInFile, AnUnwritableFolderKeepsTheOldContent)
{
    kelvo::testing::TempFolder folder;
    auto file = folder.file ("playlist.kvp");
    file.replaceWithText ("file:///old/a.wav\n");
    folder.path().setReadOnly (true);

    const kelvo::UrlPairs pairs { { "file:///old", "file:///new" } };
    const bool rewritten = kelvo::replaceOldUrlsInFile (file, pairs);
    folder.path().setReadOnly (false);

    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    EXPECT_FALSE (rewritten);
    EXPECT_EQ (file.loadFileAsString(), "file:///old/a.wav\n");
}
