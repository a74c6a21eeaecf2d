/*
 * Checks how a playlist becomes a .kvp file and what comes back when such a file is read. Small
 * helpers put hand-made text or JSON into the playlist folder, Playlist::readFromFile turns it
 * into a playlist with the help of a library, and the tests then compare the playlist, the
 * library, the logged errors and the text on disk. The reading tests write their file first,
 * because reading may itself change the library, rewrite the file or put a copy beside it. One
 * test goes below Playlist and calls writePlaylistFile with streams that fail.
 */
#include "LibraryTestSupport.h"

#include "engine/audio/BookmarkStore.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/library/Playlist.h"
#include "engine/library/PlaylistFile.h"
#include "engine/testing/FullDiskStream.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

namespace kelvo::mix
{
namespace
{
    using musical::AnnotatedAudioFile;
    using musical::AudioFileLibrary;
    using musical::librarytests::LogLines;
    using musical::librarytests::songAt;
    using musical::librarytests::writeTaggedWav;
    using SongList = std::vector<std::shared_ptr<AnnotatedAudioFile>>;

    // Builds an entry by hand with just the identifier and the light flag, so a test can list a
    // song without creating a song object, even for a path where no file exists.
    juce::var entryFor (const juce::File& file)
    {
        auto* object = new juce::DynamicObject();
        // The var takes a counted reference to the new object here, before anything else can
        // return or throw; the raw pointer stays usable because the var keeps the object alive.
        juce::var entry (object);
        object->setProperty ("id", AnnotatedAudioFile::identifierFromURL (juce::URL (file)));
        object->setProperty ("light", true);
        return entry;
    }

    // Writes the text unchanged, so that input the normal writer would not produce can be tested.
    // A failed write is recorded by EXPECT and the file is still returned, since ASSERT cannot be
    // used in a function that returns a value.
    juce::File writePlaylistText (const juce::String& fileName, const juce::String& text)
    {
        const auto file = playlistLibraryFolder().getChildFile (fileName);
        // The folder has to exist before the text can be written into it; creating it again when
        // it is already there does no harm.
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    // Wraps the entries in the two members a playlist file has. The name is fixed to "Stored",
    // since the callers look at the entries and not at the name.
    juce::File writePlaylistItems (const juce::String& fileName, const juce::Array<juce::var>& items)
    {
        auto* object = new juce::DynamicObject();
        juce::var root (object);
        object->setProperty ("name", "Stored");
        object->setProperty ("items", items);
        return writePlaylistText (fileName, juce::JSON::toString (root));
    }

    // Reads the identifiers from disk and not from a playlist, in file order and with duplicates
    // kept. A file that does not parse, or whose items are not an array, gives an empty list,
    // which then fails the comparison with the expected identifiers.
    juce::StringArray storedIds (const juce::File& file)
    {
        juce::StringArray ids;
        const auto root = juce::JSON::parse (file);
        if (const auto* items = root["items"].getArray())
            for (const auto& item : *items)
                ids.add (item["id"].toString());
        return ids;
    }

    // The order of the members matters: the bookmark store is built before the install that refers
    // to it and destroyed after it, and the folders outlive everything that may still hold paths
    // into them.
    class PlaylistFile : public ::testing::Test
    {
    protected:
        testing::ScopedSongTestFolders folders;
        audio::BookmarkStore bookmarks; // in memory
        audio::BookmarkStore::ScopedInstall installed { bookmarks };
        AudioFileLibrary library;
        LogLines lines;
    };

    // Pins the file format in both directions: nothing may be missing, and nothing may be added
    // beside the name and the items.
    TEST_F (PlaylistFile, HoldsOnlyTheNameAndOneLightEntryPerEntry)
    {
        Playlist playlist ("Mine");
        const auto song = songAt (folders.elsewhere ("a.wav"));
        playlist.add (song, false);
        playlist.add (songAt (folders.elsewhere ("b.wav")), false);
        // Passing true lets a playlist that has no file yet get one; with false such a playlist
        // stays unwritten, as the next test shows.
        playlist.saveToFile (true);

        const auto stored = juce::JSON::parse (playlist.getFile());
        ASSERT_NE (stored.getDynamicObject(), nullptr);
        const auto& properties = stored.getDynamicObject()->getProperties();
        // The count is asserted before the names are read by index, and it also catches a third
        // member that the name checks would overlook.
        ASSERT_EQ (properties.size(), 2);
        EXPECT_EQ (properties.getName (0).toString(), "name");
        EXPECT_EQ (properties.getName (1).toString(), "items");
        EXPECT_EQ (stored["name"].toString(), "Mine");
        ASSERT_EQ (stored["items"].size(), 2);
        // Compared as text because two juce::var objects are equal only when they refer to the
        // same object, which a parsed one and a fresh one do not.
        EXPECT_EQ (juce::JSON::toString (stored["items"][0]), juce::JSON::toString (song->toLightJSON()));
    }

    // Two playlists of one name must end up in two files, and a name with path parts in it must
    // still give a file directly inside the playlist folder.
    TEST_F (PlaylistFile, ANewPlaylistNeverTakesAnotherOnesFileNorLeavesTheFolder)
    {
        Playlist first ("My Playlist #1"), second ("My Playlist #1"), sneaky ("../../outside");
        first.saveToFile (true);
        // Taken before the second playlist is saved, so that the later comparison shows whether
        // that save touched the first file.
        const auto firstText = first.getFile().loadFileAsString();
        // The song makes the second playlist's content differ from the first one's; with equal
        // content an overwritten first file would go unnoticed.
        second.add (songAt (folders.elsewhere ("a.wav")), false);
        second.saveToFile (true);
        sneaky.saveToFile (true);

        EXPECT_EQ (first.getFile(), playlistLibraryFolder().getChildFile ("My Playlist #1.kvp"));
        EXPECT_EQ (second.getFile(), playlistLibraryFolder().getChildFile ("My Playlist #1 (2).kvp"));
        EXPECT_EQ (first.getFile().loadFileAsString(), firstText);
        EXPECT_EQ (sneaky.getFile().getParentDirectory(), playlistLibraryFolder());

        // A playlist without a file is never written.
        Playlist unstored;
        unstored.add (songAt (folders.elsewhere ("b.wav")), false);
        unstored.saveToFile (false);
        // The three files belong to first, second and sneaky; a fourth would mean that the
        // unstored playlist had been written after all.
        EXPECT_EQ (playlistLibraryFolder().getNumberOfChildFiles (juce::File::findFiles), 3);
    }

    // A missing member is not an error: no items gives an empty playlist, no name gives
    // "Unspecified", and neither case logs anything.
    TEST_F (PlaylistFile, MissingMembersReadAsDefaults)
    {
        struct Case
        {
            const char* text;
            const char* name;
        };
        const Case cases[] = { { R"({"items": []})", "Unspecified" }, { R"({"name": "Bare"})", "Bare" } };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.text);
            const auto file = writePlaylistText ("defaults.kvp", c.text);
            const auto playlist = Playlist::readFromFile (file, library);
            EXPECT_EQ (playlist->getName(), c.name);
            EXPECT_EQ (playlist->size(), 0);
            EXPECT_EQ (playlist->getFile(), file);
            // The raw text is compared and not the parsed values, so even a rewrite with the same
            // content but other spacing would show.
            EXPECT_EQ (file.loadFileAsString(), c.text); // nothing changed, nothing written
        }
        EXPECT_TRUE (lines.errors().empty());
    }

    // Reading is expected to follow the library's table of moved files, to use the song object the
    // library already has, and to put the new location into the file without a separate save.
    TEST_F (PlaylistFile, RelocatedEntriesReadAsTheLibrarysSongAndAreRewritten)
    {
        const auto oldPlace = folders.elsewhere ("old/song.wav");
        const auto newPlace = folders.elsewhere ("new/song.wav");
        // Audio is written at the new place and none at the old one, so the entry cannot be found
        // by its stored location.
        ASSERT_TRUE (writeTaggedWav (newPlace, 60.0));
        const auto moved = songAt (newPlace);
        library.userFiles.push_back (moved);
        // Key and value are both the URL as text, so the old place has to be written exactly as a
        // look-up would spell it.
        library.relocatedUrls[juce::URL (oldPlace).toString (true)] = juce::URL (newPlace).toString (true);

        const auto file = writePlaylistItems ("moved.kvp", { entryFor (oldPlace) });
        const auto playlist = Playlist::readFromFile (file, library);

        // Shared pointers compare by address, so a second song object for the same file would fail
        // here.
        EXPECT_EQ (playlist->getSongs(), SongList { moved });
        EXPECT_EQ (storedIds (file), juce::StringArray (AnnotatedAudioFile::identifierFromURL (juce::URL (newPlace))));
    }

    // An entry was dropped, and the file rewritten without it, whenever its song could not be
    // found at that moment (a drive not mounted, a library file kept aside): the song was lost
    // from the playlist for good. It is kept now, as the file holds it, and shows as missing.
    TEST_F (PlaylistFile, EntriesTheLibraryLacksAreImportedOrKeptAsTheFileHoldsThem)
    {
        // No audio is written at this path, so this entry stands for a song that cannot be found.
        const auto dead = folders.elsewhere ("dead.wav");
        const auto tooLong = folders.elsewhere ("long.wav");
        const auto fresh = folders.elsewhere ("fresh.wav");
        // At 901 seconds this file is refused by the import, while the one of 40 seconds is taken.
        ASSERT_TRUE (writeTaggedWav (tooLong, 901.0));
        ASSERT_TRUE (writeTaggedWav (fresh, 40.0));

        const auto file = writePlaylistItems ("mixed.kvp", { entryFor (dead), entryFor (tooLong), entryFor (fresh), entryFor (fresh) });
        const auto playlist = Playlist::readFromFile (file, library);

        // Listed twice, still twice; the long file was refused by the import and stays an entry
        // outside the library, as the missing one does.
        ASSERT_EQ (library.userFiles.size(), 1u);
        EXPECT_EQ (library.userFiles.front()->getLocalFile(), fresh);
        const auto songs = playlist->getSongs();
        // Asserted before the elements are used, since an index past the end of the vector would
        // be undefined behaviour.
        ASSERT_EQ (songs.size(), 4u);
        EXPECT_EQ (songs[0]->getLocalFile(), dead);
        EXPECT_FALSE (songs[0]->existsOnDisk());
        EXPECT_EQ (songs[1]->getLocalFile(), tooLong);
        // Both places hold the very object the library imported, so listing a file twice leads to
        // one import and not two.
        EXPECT_EQ (songs[2], library.userFiles.front());
        EXPECT_EQ (songs[3], library.userFiles.front());
        EXPECT_EQ (library.filesThatCouldNotBeImported, std::vector<juce::File> { tooLong });

        // Nothing was relocated: the file is not written.
        const auto idOf = [] (const juce::File& f) { return AnnotatedAudioFile::identifierFromURL (juce::URL (f)); };
        // The order and the repeated entry count as well as the identifiers: four entries went in
        // and the same four must still be there.
        EXPECT_EQ (storedIds (file), juce::StringArray (idOf (dead), idOf (tooLong), idOf (fresh), idOf (fresh)));

        // A later save writes the kept entries back.
        playlist->saveToFile (false);
        EXPECT_EQ (storedIds (file), juce::StringArray (idOf (dead), idOf (tooLong), idOf (fresh), idOf (fresh)));
    }

    // A save that cannot finish must return false, log one error line naming the file, and leave
    // the earlier content and no other file in the folder.
    TEST_F (PlaylistFile, AFailedWriteKeepsTheOldFile)
    {
        Playlist playlist ("Precious");
        playlist.add (songAt (folders.elsewhere ("a.wav")), false);
        playlist.saveToFile (true);
        const auto target = playlist.getFile();
        const auto before = target.loadFileAsString();

        juce::var bigger (new juce::DynamicObject());
        // 5000 characters are more than the largest capacity below, 4000, so the text cannot fit
        // in either of the limited streams.
        bigger.getDynamicObject()->setProperty ("name", juce::String::repeatedString ("x", 5000));

        // Zero stands for a stream that could not be opened at all; 100 and 4000 are streams that
        // open and then run full part of the way through.
        for (const juce::int64 capacity : { 0, 100, 4000 })
        {
            SCOPED_TRACE (capacity);
            const bool written = writePlaylistFile (target, bigger, [capacity] (const juce::File& temporary) -> std::unique_ptr<juce::OutputStream> {
                if (capacity == 0)
                    return nullptr;
                return std::make_unique<testing::FullDiskStream> (temporary, capacity);
            });

            EXPECT_FALSE (written);
            EXPECT_EQ (target.loadFileAsString(), before);
            EXPECT_EQ (lines.errors().back(), ":: Engine: ERROR: Could not save playlist file: " + target.getFullPathName());
            // Counted twice, first without hidden files and then with them, so a hidden temporary
            // file would show up in the second count.
            EXPECT_EQ (playlistLibraryFolder().getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles), 1);
            EXPECT_EQ (playlistLibraryFolder().getNumberOfChildFiles (juce::File::findFiles), 1); // no temporary file left
        }
    }

    // A file of another shape than the writer's loaded as less than it held ("items" an
    // object: no songs at all) and the next save wrote that less over it. It counts as
    // unreadable, as one that does not parse: a copy is kept before anything replaces it.
    TEST_F (PlaylistFile, AnUnparsableFileOrOneOfTheWrongShapeIsKeptBeforeALaterSaveReplacesIt)
    {
        // In turn: text cut off in the middle, items as an object, items as a number, an entry
        // that is a bare string, an identifier that is a number, a name that is an object, and a
        // root that is an array.
        const juce::String texts[] = {
            "{\"name\": \"Half\", \"items\": [",
            R"({"name": "Gig", "items": {"0": {"id": "file:///media/a.wav"}, "1": {"id": "file:///media/b.wav"}}})",
            R"({"name": "Odd", "items": 3})",
            R"({"name": "Gig", "items": [{"id": "file:///media/a.wav"}, "file:///media/b.wav"]})",
            R"({"name": "Gig", "items": [{"id": 7}]})",
            R"({"name": {"first": "Gig"}, "items": []})",
            R"(["name", "items"])",
        };
        for (const auto& text : texts)
        {
            SCOPED_TRACE (text);
            const auto file = writePlaylistText ("broken.kvp", text);
            const auto copy = file.getSiblingFile ("broken.kvp.unreadable");
            // The file name is the same in each round, so the copy of the round before has to go;
            // otherwise it could satisfy the existence check below.
            copy.deleteFile();
            // The captured lines pile up over the rounds. Remembering the count lets the check
            // below look at this round's lines alone.
            const auto linesBefore = lines.errors().size();

            const auto playlist = Playlist::readFromFile (file, library);
            // Reading is all or nothing: several of the texts have a good name such as "Gig", yet
            // neither the name nor the entries that are well formed are taken over.
            EXPECT_EQ (playlist->getName(), "Unspecified");
            EXPECT_EQ (playlist->size(), 0);

            ASSERT_TRUE (copy.existsAsFile());
            EXPECT_EQ (copy.loadFileAsString(), text);
            EXPECT_EQ (file.loadFileAsString(), text);
            const auto errors = lines.errors();
            // Comparing the whole tail of the list demands exactly one new line, not just that the
            // expected one is among them.
            EXPECT_EQ (std::vector<juce::String> (errors.begin() + static_cast<std::ptrdiff_t> (linesBefore), errors.end()),
                       std::vector<juce::String> { ":: Engine: ERROR: Could not read broken.kvp, kept a copy at: " + copy.getFullPathName() });

            // The playlist still belongs to the broken file, so this save replaces it, and after
            // that the copy is the one place where the old text survives.
            playlist->changeName ("Rebuilt");
            playlist->saveToFile (false);
            EXPECT_EQ (juce::JSON::parse (file)["name"].toString(), "Rebuilt");
            EXPECT_EQ (copy.loadFileAsString(), text);
        }
    }
} // namespace
} // namespace kelvo::mix
