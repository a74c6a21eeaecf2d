/*
 * Checks how audio::File wraps an action in access to a bookmarked file, and what it does when the
 * bookmark is absent, cannot be resolved or disappears halfway. A fake store is installed in place
 * of the usual one; it counts look-ups, opened scopes and closed scopes, and can stop answering
 * after a chosen number of look-ups. The tests use those counts together with the captured error
 * lines to follow which step was reached. A file without a bookmark simply runs the action, while
 * a bookmark that fails on the way causes the action to be skipped.
 */
#include "engine/audio/BookmarkStore.h"
#include "engine/audio/File.h"
#include "engine/core/Log.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace kelvo::audio
{
namespace
{
    /** A store whose look-ups can be made to fail from a given call on, and that counts the
        scopes it opens and closes. */
    class FakeBookmarkStore : public BookmarkStore
    {
    public:
        using BookmarkStore::BookmarkStore;

        // The look-up is counted even when it is made to fail, so the totals in the tests include
        // failed ones.
        std::optional<juce::String> dataFor (const juce::String& fullPath) const override
        {
            // The number is zero-based: with lookUpsBeforeVanishing at 2, look-ups 0 and 1 are
            // answered and number 2 and later ones find nothing.
            const int lookUp = lookUps++;
            if (lookUpsBeforeVanishing >= 0 && lookUp >= lookUpsBeforeVanishing)
                return std::nullopt;
            return BookmarkStore::dataFor (fullPath);
        }

        // Counts the attempt before passing it on, whatever the base class answers.
        bool startAccessing (const juce::File& resolved) const override
        {
            ++starts;
            return BookmarkStore::startAccessing (resolved);
        }

        void stopAccessing (const juce::File& resolved) const override
        {
            ++stops;
            BookmarkStore::stopAccessing (resolved);
        }

        // Negative means that look-ups are not made to fail. The limit counts from the creation of
        // the store, not from the moment it is set.
        int lookUpsBeforeVanishing = -1;
        // The counters are mutable because the overridden methods are const.
        mutable int lookUps = 0;
        mutable int starts = 0;
        mutable int stops = 0;
    };

    // The members build on one another in this order: the song's path needs the folder, file and
    // path need the song, and the install needs the store. The error list stands before the
    // capture that writes into it, so it also outlives it.
    class SecurityScope : public ::testing::Test
    {
    protected:
        SecurityScope()
        {
            // Creating the file also creates the missing "music" folder, which writing the text
            // relies on.
            song.create();
            song.replaceWithText ("not really audio");
        }

        std::vector<juce::String> errors() const { return errorLines; }

        kelvo::testing::TempFolder folder;
        juce::File song = folder.file ("music/song.mp3");
        File file { juce::URL (song) };
        juce::String path = song.getFullPathName();
        FakeBookmarkStore store { folder.file ("state/bookmarks.json") };
        BookmarkStore::ScopedInstall install { store };

        std::vector<juce::String> errorLines;
        // Keeps errors alone and puts them through core::errorLine, so the tests can compare
        // complete lines with their prefix.
        core::ScopedLogCapture capture { [this] (core::ScopedLogCapture::Kind kind, const juce::String& text) {
            if (kind == core::ScopedLogCapture::Kind::error)
                errorLines.push_back (core::errorLine (text));
        } };
    };

    TEST_F (SecurityScope, FileWithoutBookmarkRunsTheActionOnceSilently)
    {
        int runs = 0;
        file.performWithSecurityScopeIfPresent ([&] { ++runs; });

        EXPECT_EQ (runs, 1);
        EXPECT_TRUE (errors().empty());
        // One look-up is enough to learn that there is no bookmark; starting or stopping a scope
        // would have added more.
        EXPECT_EQ (store.lookUps, 1);
    }

    TEST_F (SecurityScope, ResolvableBookmarkRunsTheActionInsideOneScope)
    {
        ASSERT_TRUE (File::createAndStoreBookmark (song));

        int runs = 0;
        // The checks sit inside the action because only there can it be seen that the scope is
        // already open and not yet closed.
        file.performWithSecurityScopeIfPresent ([&] {
            ++runs;
            EXPECT_EQ (store.starts, 1);
            EXPECT_EQ (store.stops, 0);
        });

        EXPECT_EQ (runs, 1);
        EXPECT_EQ (store.stops, 1);
        EXPECT_TRUE (errors().empty());
        // Afterwards the same bookmark can be opened and closed by hand as well, so the first use
        // did not consume it.
        EXPECT_TRUE (file.startUsingBookmarkedFile());
        file.stopUsingBookmarkedFile();
        EXPECT_TRUE (errors().empty());
    }

    TEST_F (SecurityScope, UnresolvableBookmarkSkipsTheAction)
    {
        // The bookmark exists but leads to a file that was not created, so the look-up succeeds
        // and resolving fails.
        store.store (path, folder.file ("gone.mp3").getFullPathName());

        int runs = 0;
        file.performWithSecurityScopeIfPresent ([&] { ++runs; });

        EXPECT_EQ (runs, 0);
        EXPECT_EQ (errors(), std::vector<juce::String> { ":: Engine: ERROR: Could not resolve url from bookmark for file: " + path });
        // Resolving comes before opening, so there is no scope that would have to be closed.
        EXPECT_EQ (store.starts, 0);
    }

    TEST_F (SecurityScope, BookmarkVanishingBetweenLookUpsSkipsTheAction)
    {
        ASSERT_TRUE (File::createAndStoreBookmark (song));
        // Storing the bookmark makes no look-up, so the limit is used up by these two and the
        // second look-up of the start finds nothing.
        store.lookUpsBeforeVanishing = 2; // perform's look-up and start's first one

        int runs = 0;
        file.performWithSecurityScopeIfPresent ([&] { ++runs; });

        EXPECT_EQ (runs, 0);
        EXPECT_EQ (errors(), std::vector<juce::String> { ":: Engine: ERROR: Could not get stored bookmark for file:" + path });
    }

    // Called directly on a file without a bookmark, both halves log an error of their own, and the
    // start also returns false. The silent route is that of performWithSecurityScopeIfPresent.
    TEST_F (SecurityScope, StartAndStopReportEachMissingStep)
    {
        EXPECT_FALSE (file.startUsingBookmarkedFile());
        file.stopUsingBookmarkedFile();

        EXPECT_EQ (errors(), (std::vector<juce::String> {
                                 ":: Engine: ERROR: Tried to start using bookmarked file without a stored bookmark: " + path,
                                 ":: Engine: ERROR: Tried to stop using bookmarked file without a stored bookmark: " + path }));
    }

    TEST_F (SecurityScope, StopWithAVanishingOrUnresolvableBookmark)
    {
        ASSERT_TRUE (File::createAndStoreBookmark (song));
        // The first look-up of the stop is answered and its second is not.
        store.lookUpsBeforeVanishing = 1;
        file.stopUsingBookmarkedFile();
        EXPECT_TRUE (errors().empty()) << "an entry gone at the second look-up is passed over silently";

        store.lookUpsBeforeVanishing = -1;
        store.store (path, folder.file ("gone.mp3").getFullPathName());
        file.stopUsingBookmarkedFile();
        // The list holds just this line, which shows again that the earlier stop logged nothing.
        EXPECT_EQ (errors(), std::vector<juce::String> { ":: Engine: ERROR: Could not resolve url from bookmark" });
    }

    TEST_F (SecurityScope, ScopeIsClosedWhenTheActionThrows)
    {
        ASSERT_TRUE (File::createAndStoreBookmark (song));

        // The scope's closing look-up runs also when the action throws.
        store.lookUpsBeforeVanishing = 1000;
        EXPECT_THROW (file.performWithSecurityScopeIfPresent ([] { throw std::runtime_error ("read failed"); }), std::runtime_error);
        // One look-up by the perform call, two by the start and two by the stop. Without the
        // closing step there would be three.
        EXPECT_EQ (store.lookUps, 5);
        EXPECT_EQ (store.stops, 1);

        // Calling an empty function throws std::bad_function_call. It is called inside the open
        // scope, so this run too makes five look-ups and closes what it opened.
        EXPECT_THROW (file.performWithSecurityScopeIfPresent ({}), std::bad_function_call);
        EXPECT_EQ (store.lookUps, 10);
        EXPECT_EQ (store.stops, 2);
        EXPECT_TRUE (errors().empty());
    }
} // namespace
} // namespace kelvo::audio
