/*
 * Exercises a playlist as a live object: its edits, its listeners, its deferred saves and its ties
 * to the songs it holds. An edit changes the entries at once, but the write to a stored playlist's
 * file waits for the message loop, so the tests pump messages and then count the "Saved playlist
 * at:" lines in the log. Where a count matters, saves still pending from the setup are delivered
 * before the log capture starts. The fixture supplies four songs, called a to d, which the tests
 * compare by object identity.
 */
#include "LibraryTestSupport.h"

#include "engine/library/Playlist.h"
#include "engine/library/PlaylistFile.h"
#include "engine/library/PlaylistLibrary.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

namespace kelvo::mix
{
namespace
{
    using musical::AnnotatedAudioFile;
    using musical::librarytests::LogLines;
    using musical::librarytests::songAt;
    using SongList = std::vector<std::shared_ptr<AnnotatedAudioFile>>;

    // Counts notifications without looking at the playlist, so a test can tell a silent edit from
    // an announced one.
    struct ChangeCounter final : Playlist::Listener
    {
        void playlistChanged (const Playlist&) override { ++calls; }
        int calls = 0;
    };

    // Reads the file again at each call, so what it returns is the state on disk and not what the
    // playlist holds in memory.
    juce::var storedFile (const Playlist& playlist) { return juce::JSON::parse (playlist.getFile()); }

    class PlaylistTest : public ::testing::Test
    {
    protected:
        // The folders are a member, so they are already in place when this body asks them for
        // paths.
        PlaylistTest()
        {
            for (const auto* name : { "a.wav", "b.wav", "c.wav", "d.wav" })
                songs.push_back (songAt (folders.elsewhere (name)));
        }

        // Adds the songs in the order a, b, c, d, which is the starting point for the orders
        // expected in the tests.
        void fill (Playlist& playlist)
        {
            for (const auto& song : songs)
                playlist.add (song, false);
        }

        std::shared_ptr<AnnotatedAudioFile> a() const { return songs[0]; }
        std::shared_ptr<AnnotatedAudioFile> b() const { return songs[1]; }
        std::shared_ptr<AnnotatedAudioFile> c() const { return songs[2]; }
        std::shared_ptr<AnnotatedAudioFile> d() const { return songs[3]; }

        testing::ScopedSongTestFolders folders;
        SongList songs;
    };

    // The moved songs are given as c, then a, against their order in the list, to show that the
    // given order wins. Taking them out of a, b, c, d leaves b, d; placing them after b gives b,
    // c, a, d, and before b gives c, a, b, d. With no anchor, or one that is not listed, they go
    // to the end as b, d, c, a. An anchor that is itself being moved leaves the list alone and
    // tells nobody.
    TEST_F (PlaylistTest, ReorderMovesTheGivenSongsNextToTheAnchorInTheGivenOrder)
    {
        const auto other = songAt (folders.elsewhere ("not listed.wav"));
        struct Case
        {
            const char* what;
            const AnnotatedAudioFile* anchor;
            bool after;
            SongList expected;
            int notifications;
        };
        const Case cases[] = {
            { "after b", b().get(), true, { b(), c(), a(), d() }, 1 },
            { "before b", b().get(), false, { c(), a(), b(), d() }, 1 },
            { "anchor among the moved", a().get(), true, { a(), b(), c(), d() }, 0 },
            { "no anchor", nullptr, false, { b(), d(), c(), a() }, 1 },
            { "anchor not listed", other.get(), true, { b(), d(), c(), a() }, 1 },
        };

        for (const auto& test : cases)
        {
            SCOPED_TRACE (test.what);
            Playlist playlist;
            fill (playlist);
            ChangeCounter counter;
            // Added after the filling, so the count covers the reordering alone.
            playlist.addListener (&counter);

            playlist.reorderSongs ({ c().get(), a().get() }, test.anchor, test.after);

            EXPECT_EQ (playlist.getSongs(), test.expected);
            EXPECT_EQ (counter.calls, test.notifications);
            // The counter was declared after the playlist and is destroyed before it, so it has to
            // be taken off the list while it still exists.
            playlist.removeListener (&counter);
        }
    }

    TEST_F (PlaylistTest, EditsKeepOneEntryPerSongAndAlwaysTellTheListeners)
    {
        Playlist playlist ("Mine");
        ChangeCounter counter;
        playlist.addListener (&counter);

        playlist.add (a(), true);
        // The second add of the same song leaves one entry but still notifies, which brings the
        // count to 2.
        playlist.add (a(), true);
        EXPECT_EQ (playlist.getSongs(), SongList { a() });
        EXPECT_EQ (counter.calls, 2);

        // With one entry, -1 lies before the list and 1 just past its end. Neither removes
        // anything, yet both notify, so the count goes from 2 to 4.
        for (const int index : { -1, 1 })
            playlist.remove (index);
        EXPECT_EQ (playlist.size(), 1);
        EXPECT_EQ (counter.calls, 4);

        playlist.add (b(), false);
        playlist.add (c(), false);
        playlist.removeSongs ({ a().get(), c().get() });
        EXPECT_EQ (playlist.getSongs(), SongList { b() });
        // Three calls raise the count by one: the two adds pass false and stay silent, and
        // removing two songs together notifies once.
        EXPECT_EQ (counter.calls, 5);
        // An index past the end gives a null pointer, so a caller must check the result before
        // using it.
        EXPECT_EQ (playlist.getSong (1), nullptr);

        playlist.removeListener (&counter);
    }

    // Edits to a stored playlist ask for a save that runs later on the message loop, and requests
    // made before it runs are merged into one write holding the final state.
    TEST_F (PlaylistTest, FiveEditsGiveOneWriteAndRenamingKeepsTheFile)
    {
        Playlist playlist ("Before");
        playlist.saveToFile (true);
        const auto file = playlist.getFile();
        ASSERT_EQ (file, playlistLibraryFolder().getChildFile ("Before.kvp"));

        // The capture starts after the first save, whose own log line would otherwise be counted.
        LogLines lines;
        playlist.add (a(), false);
        playlist.add (b(), false);
        playlist.add (c(), false);
        playlist.remove (0);
        playlist.changeName ("After");
        ASSERT_TRUE (testing::pumpUntil ([&] { return lines.tracesContaining ("Saved playlist at:") > 0; }));
        // Delivers what is still queued: a wrong second write would be counted.
        testing::pumpPendingMessages();

        EXPECT_EQ (lines.tracesContaining ("Saved playlist at:"), 1);
        // The file keeps the name it was given at the first save; renaming changes the name stored
        // inside it.
        EXPECT_EQ (playlist.getFile(), file);
        EXPECT_EQ (storedFile (playlist)["name"].toString(), "After");
        // Three songs were added and one taken out again.
        EXPECT_EQ (storedFile (playlist)["items"].size(), 2);
    }

    // A save may still be waiting when a playlist goes away. Destruction has to carry it out or
    // the last edits would be lost, while removal from the library has to drop it or the deleted
    // file would come back.
    TEST_F (PlaylistTest, TeardownWritesAPendingSaveButRemovalCancelsIt)
    {
        juce::File file;
        {
            Playlist playlist ("Pending");
            playlist.saveToFile (true);
            file = playlist.getFile();
            playlist.add (a(), false);
            // No messages are pumped before the block ends, so it is the destructor that must
            // write this edit.
            playlist.changeName ("Edited just before quitting");
        }
        const auto stored = juce::JSON::parse (file);
        EXPECT_EQ (stored["name"].toString(), "Edited just before quitting");
        EXPECT_EQ (stored["items"].size(), 1);

        PlaylistLibrary library;
        auto& playlist = library.addPlaylist (std::make_unique<Playlist> ("Removed"));
        playlist.saveToFile (true);
        // Copied now, because the library owns the playlist and the reference must not be used
        // once it has been removed.
        const auto removedFile = playlist.getFile();
        playlist.add (b(), false);
        ASSERT_TRUE (library.removePlaylist (0));
        // The cancelled save would have been queued by now.
        testing::pumpPendingMessages();
        EXPECT_FALSE (removedFile.exists());
        // The library is empty again, so index 0 is refused with false.
        EXPECT_FALSE (library.removePlaylist (0));
    }

    // Two song objects can stand for one file. Entries are matched by location, but the playlist
    // listens to the object it holds, and that is the one it must stop listening to. If it
    // unsubscribed from the object passed in, it would keep reacting to a song it no longer lists.
    TEST_F (PlaylistTest, RemovingASecondObjectAtOneLocationStopsListeningToTheEntry)
    {
        auto playlist = std::make_unique<Playlist> ("Listening");
        playlist->add (a(), false);
        playlist->saveToFile (true);
        // Holds the same song and stays subscribed, which proves that the status change below is
        // really delivered.
        Playlist stillListening ("Control");
        stillListening.add (a(), false);
        stillListening.saveToFile (true);
        testing::pumpPendingMessages(); // the deferred saves

        const auto sameFile = songAt (a()->getLocalFile());
        playlist->removeAllInstancesOf (*sameFile);
        EXPECT_EQ (playlist->size(), 0);
        // The removal asks for a save of its own, which must be out of the way before the capture
        // starts.
        testing::pumpPendingMessages();

        // The song's status changes: only the playlist still holding it writes its file.
        LogLines lines;
        a()->triggerAnnotationStatusUpdate();
        // Waits for the write, then delivers what is still queued: a wrong second one would be counted.
        ASSERT_TRUE (testing::pumpUntil ([&] { return lines.tracesContaining ("Saved playlist at:") > 0; }));
        testing::pumpPendingMessages();
        EXPECT_EQ (lines.tracesContaining ("Saved playlist at:"), 1);
        // Together with the total of one, this shows that the write came from the control and not
        // from the emptied playlist.
        EXPECT_EQ (lines.tracesContaining ("Control.kvp"), 1);

        // A delivery after the playlist went must not reach it.
        playlist.reset();
        a()->triggerAnnotationStatusUpdate();
        testing::pumpPendingMessages();
    }

    // A copy is detached: it shares the song objects but has no file, so its edits are not stored
    // and status changes of its songs do not lead to a write.
    TEST_F (PlaylistTest, ACopyTakesNameAndEntriesButNotTheFile)
    {
        Playlist source ("Source");
        fill (source);
        source.saveToFile (true);
        testing::pumpPendingMessages(); // the deferred save

        Playlist copy;
        ChangeCounter counter;
        copy.addListener (&counter);
        LogLines lines;

        copy.copyFrom (source, true);
        EXPECT_EQ (copy.getName(), "Source");
        EXPECT_EQ (copy.getSongs(), songs);
        EXPECT_EQ (copy.getFile(), juce::File());
        EXPECT_EQ (counter.calls, 1);

        // With false the same copying is done without telling the listeners, so the count stays at
        // 1.
        copy.copyFrom (source, false);
        EXPECT_EQ (counter.calls, 1);

        // A copy is never stored, and does not hear of its songs.
        copy.add (a(), false);
        a()->triggerAnnotationStatusUpdate();
        // Waits for the source's write; a copy's write would have come with it.
        ASSERT_TRUE (testing::pumpUntil ([&] { return lines.tracesContaining (source.getFile().getFullPathName()) > 0; }));
        testing::pumpPendingMessages();
        EXPECT_EQ (lines.tracesContaining (source.getFile().getFullPathName()), 1); // the source's own
        copy.removeListener (&counter);
    }

    // The song itself announces its removal and the playlist drops the entry during that call,
    // with no messages pumped. This works for a playlist that has no file, and the other songs
    // keep their order.
    TEST_F (PlaylistTest, SongsRemovedFromTheLibraryLeaveThePlaylist)
    {
        Playlist playlist;
        fill (playlist);
        b()->removeFileFromAllPlaylists();
        EXPECT_EQ (playlist.getSongs(), (SongList { a(), c(), d() }));
    }
} // namespace
} // namespace kelvo::mix
