/*
 * Saves a valid library file and a valid playlist file, replaces one number in each with an
 * integer too long for 64 bits, and reads them back. Both readers must give an empty result, log
 * one error, write a copy next to the file and leave the file itself untouched. Each test runs
 * once for each long integer.
 */
#include "LibraryTestSupport.h"

#include "engine/audio/BookmarkStore.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/library/MusicLibraryFile.h"
#include "engine/library/Playlist.h"
#include "engine/library/PlaylistFile.h"
#include "engine/testing/SongTestFolders.h"
#include "engine/testing/Watchdog.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kelvo::musical
{
namespace
{
    using namespace std::chrono_literals;
    using librarytests::LogLines;

    struct LongInteger
    {
        const char* name;
        // Kept as text, because neither number fits a 64-bit integer.
        const char* digits;
    };

    /** The text with the number stored under `key` (its first occurrence) replaced. */
    juce::String withNumberReplaced (const juce::String& text, const juce::String& key, const juce::String& digits)
    {
        // Matches the spacing of the engine's own output, one space after the colon. A missing key
        // returns the text unchanged, which the callers notice by looking for the new digits.
        const auto label = "\"" + key + "\": ";
        const auto start = text.indexOf (label);
        if (start < 0)
            return text;

        const auto numberStart = start + label.length();
        auto numberEnd = numberStart;
        // Stops at the first character that cannot belong to a number. In "time_end": 4000, the
        // scan covers the four digits and ends at the comma.
        while (numberEnd < text.length() && juce::String ("+-.0123456789eE").containsChar (text[numberEnd]))
            ++numberEnd;
        return text.replaceSection (numberStart, numberEnd - numberStart, digits);
    }

    // JUCE's parser overflows on integers this long (undefined behaviour; the value wraps and
    // the next save would store another number). The engine's own file with one number
    // replaced: the whole file is refused and kept, never read with a wrong value.
    class JsonFileWithLongInteger : public ::testing::TestWithParam<LongInteger>
    {
    protected:
        kelvo::testing::ScopedSongTestFolders folders;
        audio::BookmarkStore bookmarks; // in memory
        audio::BookmarkStore::ScopedInstall installed { bookmarks };
        LogLines lines;
    };

    TEST_P (JsonFileWithLongInteger, LibraryFileIsRefusedAndKeptUnchanged)
    {
        const auto libraryFile = userMusicLibraryJSONFile();
        const auto copy = libraryFile.getSiblingFile ("music_library.json.unreadable");
        {
            AudioFileLibrary library;
            auto song = librarytests::analysedSongAt (folders.elsewhere ("a.wav"));
            // The phrase is what puts a "time_end" number into the file for the test to replace.
            song->setPhrases (PhraseSequence { { "chorus", 0, 4000, PhraseType::chorus, EnergyClass::high, 2.5f } });
            library.userFiles.push_back (std::move (song));
            library.saveToDisk();
        }
        // Proves that the file is readable before the change, so the refusal below can only come
        // from the long number.
        ASSERT_EQ (readMusicLibraryFile (libraryFile).status, MusicLibraryFileContents::Status::read);

        const auto damaged = withNumberReplaced (libraryFile.loadFileAsString(), "time_end", GetParam().digits);
        ASSERT_TRUE (damaged.contains (GetParam().digits));
        // The null line ending keeps the line breaks as they are. JUCE's default would rewrite
        // them, and the exact comparisons with the damaged text below would fail.
        ASSERT_TRUE (libraryFile.replaceWithText (damaged, false, false, nullptr));

        {
            // Limits the load to two seconds, so a parser that hangs on the digits is caught here.
            const kelvo::testing::Watchdog watchdog (GetParam().name, 2s);
            AudioFileLibrary library;
            EXPECT_TRUE (library.loadFromDisk().empty());
            EXPECT_TRUE (library.userFiles.empty());
        }

        EXPECT_EQ (lines.errors(), std::vector<juce::String> { ":: Engine: ERROR: Could not read music_library.json, kept a copy at: " + copy.getFullPathName() });
        EXPECT_EQ (copy.loadFileAsString(), damaged);
        // Checked after the library is destroyed, so a write during loading or destruction would
        // show up.
        EXPECT_EQ (libraryFile.loadFileAsString(), damaged);
    }

    TEST_P (JsonFileWithLongInteger, PlaylistFileIsRefusedAndKeptUnchanged)
    {
        AudioFileLibrary library;
        juce::File file;
        {
            mix::Playlist playlist ("Stored");
            playlist.add (librarytests::analysedSongAt (folders.elsewhere ("a.wav")), false);
            playlist.saveToFile (true);
            // Taken after saving, as the playlist object is gone when the file is damaged below.
            file = playlist.getFile();
        }

        const auto damaged = withNumberReplaced (file.loadFileAsString(), "lastBpm", GetParam().digits);
        ASSERT_TRUE (damaged.contains (GetParam().digits));
        ASSERT_TRUE (file.replaceWithText (damaged, false, false, nullptr));

        const kelvo::testing::Watchdog watchdog (GetParam().name, 2s);
        const auto playlist = mix::Playlist::readFromFile (file, library);
        // A refused file still yields a playlist object, an empty one with this fallback name,
        // rather than null.
        EXPECT_EQ (playlist->getName(), "Unspecified");
        EXPECT_EQ (playlist->size(), 0);

        const auto copy = file.getSiblingFile (file.getFileName() + ".unreadable");
        EXPECT_EQ (lines.errors(), std::vector<juce::String> { ":: Engine: ERROR: Could not read " + file.getFileName() + ", kept a copy at: " + copy.getFullPathName() });
        EXPECT_EQ (copy.loadFileAsString(), damaged);
        EXPECT_EQ (file.loadFileAsString(), damaged);
    }

    // Both have 20 digits. If only the low 64 bits survived, 2 to the power of 64 would become 0
    // and the twenty nines 7766279631452241919, ordinary-looking values that nothing later would
    // question.
    INSTANTIATE_TEST_SUITE_P (Integers, JsonFileWithLongInteger,
                              ::testing::Values (LongInteger { "TwoToThe64", "18446744073709551616" },
                                                 LongInteger { "TwentyNines", "99999999999999999999" }),
                              [] (const auto& info) { return std::string (info.param.name); });
} // namespace
} // namespace kelvo::musical
