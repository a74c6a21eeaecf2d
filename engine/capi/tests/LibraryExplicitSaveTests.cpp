// The C interface's explicit library saves write the file before they return, on the calling
// thread, while the library's own saves stay on its writer thread; whichever writes last, the
// file ends with the newest snapshot, and a save of its own just before the engine goes still
// reaches the file whole.
#include "FakeRuntime.h"

#include "engine/audio/BookmarkStore.h"
#include "engine/capi/kelvo_music_library.h"
#include "engine/core/Log.h"
#include "engine/library/MusicLibraryFile.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace
{
using namespace kelvo;
namespace kt = kelvo::testing;
using musical::AnnotatedAudioFile;

// The members are constructed before SetUp starts the engine and destroyed after TearDown has
// stopped it, so the folders and the store outlast the library that uses them.
class LibraryExplicitSave : public kt::FakeRuntimeEngineTest
{
protected:
    // Before the engine starts: its library lives in these folders.
    kt::ScopedSongTestFolders folders;
    audio::BookmarkStore bookmarks;
    // Refers to `bookmarks` and so has to be declared after it.
    audio::BookmarkStore::ScopedInstall installed { bookmarks };

    // Looked up through the current engine on every call, so it must not be used once the engine
    // is stopped.
    musical::AudioFileLibrary& library() { return engine().musicLibrary; }

    void addSongs (int count)
    {
        // The writer thread may be reading the list for a snapshot, so it grows under the
        // library's lock.
        const juce::ScopedLock hold (library().lock);
        for (int i = 0; i < count; ++i)
        {
            // Numbered by the current size, which keeps titles and paths distinct across calls:
            // after 25 songs the next is "song 25".
            const auto title = "song " + juce::String ((int) library().userFiles.size());
            auto song = std::make_shared<AnnotatedAudioFile> (juce::URL (folders.elsewhere (title + ".wav")));
            song->setArtistAndTitle ("Artist", title);
            library().userFiles.push_back (song);
        }
    }

    static juce::StringArray identifiersInFile()
    {
        // A missing or unreadable file parses to a void value without an "imported" array and
        // gives an empty list, which differs from that of a filled library.
        const auto root = juce::JSON::parse (musical::userMusicLibraryJSONFile());
        juce::StringArray identifiers;
        if (const auto* imported = root["imported"].getArray())
            for (const auto& entry : *imported)
                identifiers.add (entry["id"].toString());
        return identifiers;
    }

    // Compared as an ordered list, so the file must match the library in order as well as in
    // content.
    juce::StringArray identifiersInLibrary()
    {
        const juce::ScopedLock hold (library().lock);
        juce::StringArray identifiers;
        for (const auto& song : library().userFiles)
            identifiers.add (AnnotatedAudioFile::identifierFromURL (song->getURL()));
        return identifiers;
    }
};

/** The thread that wrote the library file while it lives, from the save's trace line. */
class WritingThread
{
public:
    // Empty until a save has been traced; after several saves it names the latest writer.
    std::optional<std::thread::id> get()
    {
        const std::scoped_lock hold (mutex);
        return writer;
    }

private:
    // The log callback runs on whichever thread saves, while the test polls from its own.
    std::mutex mutex;
    std::optional<std::thread::id> writer;
    // Declared last, so it is destroyed first and the callback cannot reach a dead mutex or
    // `writer`.
    core::ScopedLogCapture capture { [this] (auto kind, const juce::String& line) {
        if (kind == core::ScopedLogCapture::Kind::trace && line.startsWith ("Saved music library at: "))
        {
            const std::scoped_lock hold (mutex);
            writer = std::this_thread::get_id();
        }
    } };
};

TEST_F (LibraryExplicitSave, AnExplicitSaveIsOnDiskWhenItReturns)
{
    struct Case
    {
        const char* name;
        std::function<void (AnnotatedAudioFile&)> save;
    };
    const Case cases[] = {
        { "musicLibrary_saveToDisk", [] (auto&) { musicLibrary_saveToDisk(); } },
        { "musicLibrary_completeFileRelocation", [] (auto&) { musicLibrary_completeFileRelocation(); } },
        { "songInfo_setIsSampleState",
          [] (auto& song) { songInfo_setIsSampleState (reinterpret_cast<SongHandle> (&song), ! song.isSample()); } },
    };

    addSongs (25);
    for (const auto& c : cases)
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            SCOPED_TRACE (std::string (c.name) + ", attempt " + std::to_string (attempt));
            // One more song per attempt makes any earlier snapshot differ from what is expected
            // now.
            addSongs (1);
            // With the old file gone, whatever is read below was written by this very save.
            ASSERT_TRUE (! musical::userMusicLibraryJSONFile().exists() || musical::userMusicLibraryJSONFile().deleteFile());

            WritingThread writing;
            c.save (*library().userFiles.front());

            EXPECT_EQ (identifiersInFile(), identifiersInLibrary());
            EXPECT_EQ (writing.get(), std::this_thread::get_id());
        }
}

TEST_F (LibraryExplicitSave, TheLibrarysOwnSaveStaysOnTheWriterThread)
{
    addSongs (25);
    WritingThread writing;

    library().saveLater();
    // The deferred save needs the message loop to run, so the test pumps until the trace line
    // shows up.
    ASSERT_TRUE (kt::pumpUntil ([&] { return writing.get().has_value(); }));
    library().waitForBackgroundSave();

    EXPECT_NE (writing.get(), std::this_thread::get_id());
    EXPECT_EQ (identifiersInFile(), identifiersInLibrary());
}

TEST_F (LibraryExplicitSave, AnExplicitSaveWhileTheWriterWritesLeavesTheNewerSongs)
{
    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE (round);
        addSongs (1500);
        // 1500 new songs keep the writer busy. The song added next is missing from its snapshot,
        // so an old snapshot landing last would show.
        library().saveInBackground();
        addSongs (1);
        musicLibrary_saveToDisk();
        const auto expected = identifiersInLibrary();
        EXPECT_EQ (identifiersInFile(), expected);

        library().waitForBackgroundSave();
        EXPECT_EQ (identifiersInFile(), expected) << "the writer's older snapshot never replaces it";
    }
}

TEST_F (LibraryExplicitSave, ASaveJustBeforeTheEngineGoesReachesTheFileWhole)
{
    addSongs (3000);
    // Taken now because the library goes with the engine.
    const auto expected = identifiersInLibrary();

    library().saveInBackground();
    // Whatever the writer has not written yet is written while the library goes.
    kelvo_stopAudioEngine();

    EXPECT_EQ (identifiersInFile(), expected);
}
} // namespace
