/*
 * Puts an integer too large for 64 bits into a bookmarks file and checks that the store then takes
 * nothing from it. The file is first written by a store, damaged as text and read by a second
 * store, which has to move it aside unchanged, log one error and start empty. Storing a new
 * bookmark afterwards must work and must leave the moved file alone.
 */
#include "engine/audio/BookmarkStore.h"
#include "engine/core/Log.h"
#include "engine/testing/TempFolder.h"
#include "engine/testing/Watchdog.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kelvo::audio
{
namespace
{
    using namespace std::chrono_literals;

    struct LongInteger
    {
        const char* name;
        // Kept as text because no 64-bit type holds the value: 18446744073709551616 is one more
        // than the largest unsigned one.
        const char* digits;
    };

    class BookmarkFileWithLongInteger : public ::testing::TestWithParam<LongInteger>
    {
    protected:
        testing::TempFolder folder;
        juce::File storeFile = folder.file ("state/bookmarks.json");
        juce::File aside = storeFile.getSiblingFile ("bookmarks.json.unreadable");
        // Declared before the capture, whose handler adds to it, so that it outlives the handler.
        juce::StringArray errors;
        core::ScopedLogCapture capture { [this] (core::ScopedLogCapture::Kind kind, const juce::String& message) {
            if (kind == core::ScopedLogCapture::Kind::error)
                errors.add (core::errorLine (message));
        } };
    };

    // JUCE's parser overflows on an integer this long (undefined behaviour; the value wraps).
    TEST_P (BookmarkFileWithLongInteger, IsMovedAsideWholeAndTheStoreStartsEmpty)
    {
        juce::String damaged;
        {
            // The block ends this store before its file is damaged, so it cannot write over the
            // damage.
            BookmarkStore written (storeFile);
            ASSERT_TRUE (written.store ("/music/kept.wav", "/music/kept.wav"));
            ASSERT_TRUE (written.store ("/music/long.wav", "/music/long.wav"));
            const auto text = storeFile.loadFileAsString();
            // The two replacements cover a value at the end of a line and one followed by a comma.
            // The same text as a key is followed by a colon and stays.
            damaged = text.replace ("\"/music/long.wav\"\n", juce::String (GetParam().digits) + "\n")
                          .replace ("\"/music/long.wav\",", juce::String (GetParam().digits) + ",");
            // Fails if the store's layout no longer matches the replacements, as the test would
            // otherwise read an undamaged file.
            ASSERT_NE (damaged, text);
        }
        ASSERT_TRUE (storeFile.replaceWithText (damaged, false, false, nullptr));

        {
            const testing::Watchdog watchdog (GetParam().name, 2s);
            BookmarkStore reread (storeFile);
            // This entry's own text is intact, but it is given up together with the file.
            EXPECT_EQ (reread.dataFor ("/music/kept.wav"), std::nullopt);
            EXPECT_EQ (errors, juce::StringArray (":: Engine: ERROR: Could not read the bookmarks file " + storeFile.getFullPathName()
                                                  + ", it was moved to " + aside.getFullPathName()));
            EXPECT_EQ (aside.loadFileAsString(), damaged);

            ASSERT_TRUE (reread.store ("/music/new.wav", "/music/new.wav"));
        }

        EXPECT_EQ (aside.loadFileAsString(), damaged);
        // A third store reads the bookmark from disk, which shows that it was saved and not just
        // held in memory.
        EXPECT_EQ (BookmarkStore (storeFile).dataFor ("/music/new.wav"), std::optional<juce::String> ("/music/new.wav"));
    }

    INSTANTIATE_TEST_SUITE_P (Integers, BookmarkFileWithLongInteger,
                              ::testing::Values (LongInteger { "TwoToThe64", "18446744073709551616" },
                                                 LongInteger { "TwentyNines", "99999999999999999999" }),
                              [] (const auto& info) { return std::string (info.param.name); });
} // namespace
} // namespace kelvo::audio
