/*
 * Checks how a library file is treated when "imported" or "removed" holds something other than an
 * array. Six shapes, three for each member, are put into an otherwise good file and run through
 * two tests: one reads the file directly and expects the damaged status, the other loads it into a
 * library, saves, and expects the original text to survive in a copy beside it. A last test shows
 * the limit of the rule: a list that is absent or empty still reads normally.
 */
#include "LibraryTestSupport.h"

#include "engine/library/AudioFileLibrary.h"
#include "engine/library/MusicLibraryFile.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

namespace kelvo::musical
{
namespace
{
    using librarytests::LogLines;

    /** A library file that parses but holds a song list of the wrong shape: loading it as it
        stands would leave that list empty and the next save would drop its songs. */
    struct WrongShape
    {
        // The list to spoil, "imported" or "removed".
        const char* member;
        // Raw JSON text put where that list's array belongs, so a string value brings its own
        // quotes.
        const char* value;
    };

    // Spoils one list and gives the other a good song. For "removed" and "42" the text ends in
    // "removed": 42 while "imported" keeps its array.
    juce::String libraryTextWith (const WrongShape& shape)
    {
        const juce::String song = R"([ { "id": "file:///music/kept.wav", "artist": "Kept" } ])";
        const juce::String imported = juce::String (shape.member) == "imported" ? juce::String (shape.value) : song;
        const juce::String removed = juce::String (shape.member) == "removed" ? juce::String (shape.value) : song;
        return R"({ "formatVersion": 1, "imported": )" + imported + R"(, "removed": )" + removed + " }";
    }

    // Relies on the shapes being listed as object, number, string for each member in turn: index 4
    // is a "removed" shape and 4 % 3 is 1, giving removedIsANumber. A shape added out of that
    // order would get a wrong or duplicate name.
    std::string nameOfShape (const ::testing::TestParamInfo<WrongShape>& info)
    {
        static const char* const kinds[] = { "AnObject", "ANumber", "AString" };
        return std::string (info.param.member) + "Is" + kinds[info.index % 3];
    }

    class LibraryFileShape : public ::testing::TestWithParam<WrongShape>
    {
    protected:
        // Must come first: the paths below are worked out as the members are initialised, and they
        // have to point into the test folders.
        kelvo::testing::ScopedSongTestFolders folders;
        LogLines lines;
        juce::File libraryFile = userMusicLibraryJSONFile();
        juce::File copy = libraryFile.getSiblingFile ("music_library.json.unreadable");
    };

    TEST_P (LibraryFileShape, IsReadAsDamaged)
    {
        ASSERT_TRUE (libraryFile.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (libraryFile.replaceWithText (libraryTextWith (GetParam())));

        const auto contents = readMusicLibraryFile (libraryFile);
        EXPECT_EQ (contents.status, MusicLibraryFileContents::Status::damaged);
        EXPECT_EQ (contents.problem, "\"" + juce::String (GetParam().member) + "\" is not an array");
    }

    TEST_P (LibraryFileShape, IsKeptAsideBeforeTheNextSaveReplacesIt)
    {
        const auto original = libraryTextWith (GetParam());
        ASSERT_TRUE (libraryFile.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (libraryFile.replaceWithText (original));

        {
            AudioFileLibrary library;
            // One bad list empties both: the well-formed list is not loaded either, so the library
            // never holds half of the file.
            EXPECT_TRUE (library.loadFromDisk().empty());
            EXPECT_TRUE (library.userFiles.empty());
            EXPECT_TRUE (library.removedFiles.empty());

            // Kept before anything is written, and the file itself is not touched by the load.
            ASSERT_TRUE (copy.existsAsFile());
            EXPECT_EQ (copy.loadFileAsString(), original);
            EXPECT_EQ (libraryFile.loadFileAsString(), original);
            EXPECT_EQ (lines.errors(), std::vector<juce::String> { ":: Engine: ERROR: Could not read music_library.json, kept a copy at: " + copy.getFullPathName() });

            // Writes the empty lists over the damaged file, after which the copy is the only place
            // that still has the songs.
            library.saveToDisk();
        }

        // Looked at after the library is gone, so neither the save nor the teardown may have
        // changed the copy.
        EXPECT_EQ (copy.loadFileAsString(), original);
        EXPECT_TRUE (juce::JSON::parse (libraryFile)["imported"].isArray());
        // The save must not add a second copy beside the one made by the load.
        EXPECT_EQ (libraryFile.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*.unreadable"), 1);
    }

    INSTANTIATE_TEST_SUITE_P (WrongShapes, LibraryFileShape,
                              ::testing::Values (WrongShape { "imported", R"({ "id": "file:///music/kept.wav" })" },
                                                 WrongShape { "imported", "42" },
                                                 WrongShape { "imported", R"("file:///music/kept.wav")" },
                                                 WrongShape { "removed", R"({ "id": "file:///music/kept.wav" })" },
                                                 WrongShape { "removed", "42" },
                                                 WrongShape { "removed", R"("file:///music/kept.wav")" }),
                              nameOfShape);

    TEST (LibraryFileShapes, MissingListsAndWellShapedOnesStillRead)
    {
        kelvo::testing::ScopedSongTestFolders folders;
        const auto libraryFile = userMusicLibraryJSONFile();
        ASSERT_TRUE (libraryFile.getParentDirectory().createDirectory().wasOk());

        // Each text replaces the one before in the same file, so every read starts from that text
        // alone.
        for (const char* text : { R"({ "formatVersion": 1 })", R"({ "imported": [] })", R"({ "imported": [], "removed": [] })",
                                  R"({ "removed": [ { "id": "file:///music/kept.wav" } ] })" })
        {
            ASSERT_TRUE (libraryFile.replaceWithText (text));
            EXPECT_EQ (readMusicLibraryFile (libraryFile).status, MusicLibraryFileContents::Status::read) << text;
        }
    }
} // namespace
} // namespace kelvo::musical
