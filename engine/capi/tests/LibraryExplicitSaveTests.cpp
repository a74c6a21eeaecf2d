// The C interface's explicit library saves leave the writing to the library's writer thread:
// the message thread only takes the snapshot, and a save asked for just before the engine goes
// still reaches the file whole.
#include "FakeRuntime.h"

#include "engine/audio/BookmarkStore.h"
#include "engine/capi/kelvo_music_library.h"
#include "engine/core/Log.h"
#include "engine/library/MusicLibraryFile.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace
{
using namespace kelvo;
namespace kt = kelvo::testing;
using musical::AnnotatedAudioFile;

class LibraryExplicitSave : public kt::FakeRuntimeEngineTest
{
protected:
    // Before the engine starts: its library lives in these folders.
    kt::ScopedSongTestFolders folders;
    audio::BookmarkStore bookmarks;
    audio::BookmarkStore::ScopedInstall installed { bookmarks };

    musical::AudioFileLibrary& library() { return engine().musicLibrary; }

    void addSongs (int count)
    {
        const juce::ScopedLock hold (library().lock);
        for (int i = 0; i < count; ++i)
        {
            const auto title = "song " + juce::String ((int) library().userFiles.size());
            auto song = std::make_shared<AnnotatedAudioFile> (juce::URL (folders.elsewhere (title + ".wav")));
            song->setArtistAndTitle ("Artist", title);
            library().userFiles.push_back (song);
        }
    }

    static juce::StringArray identifiersInFile()
    {
        const auto root = juce::JSON::parse (musical::userMusicLibraryJSONFile());
        juce::StringArray identifiers;
        if (const auto* imported = root["imported"].getArray())
            for (const auto& entry : *imported)
                identifiers.add (entry["id"].toString());
        return identifiers;
    }

    juce::StringArray identifiersInLibrary()
    {
        const juce::ScopedLock hold (library().lock);
        juce::StringArray identifiers;
        for (const auto& song : library().userFiles)
            identifiers.add (AnnotatedAudioFile::identifierFromURL (song->getURL()));
        return identifiers;
    }
};

TEST_F (LibraryExplicitSave, TheWriterThreadWritesWhatTheMessageThreadSnapshotted)
{
    struct Case
    {
        const char* name;
        std::function<void (musical::AudioFileLibrary&)> save;
        bool onTheWriterThread;
    };
    const Case cases[] = {
        { "musicLibrary_saveToDisk", [] (auto&) { musicLibrary_saveToDisk(); }, true },
        { "musicLibrary_completeFileRelocation", [] (auto&) { musicLibrary_completeFileRelocation(); }, true },
        // The contrast: the library's own direct save writes on the calling thread, and the
        // trace shows it.
        { "the library's direct save", [] (auto& songs) { songs.saveToDisk(); }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        addSongs (25);
        ASSERT_TRUE (! musical::userMusicLibraryJSONFile().exists() || musical::userMusicLibraryJSONFile().deleteFile());

        std::mutex mutex;
        std::optional<std::thread::id> writingThread;
        core::ScopedLogCapture capture ([&] (auto kind, const juce::String& line) {
            if (kind == core::ScopedLogCapture::Kind::trace && line.startsWith ("Saved music library at: "))
            {
                const std::scoped_lock hold (mutex);
                writingThread = std::this_thread::get_id();
            }
        });

        c.save (library());
        library().waitForBackgroundSave();

        const std::scoped_lock hold (mutex);
        ASSERT_TRUE (writingThread.has_value());
        EXPECT_EQ (*writingThread != std::this_thread::get_id(), c.onTheWriterThread);
        EXPECT_EQ (identifiersInFile(), identifiersInLibrary());
    }
}

TEST_F (LibraryExplicitSave, ASaveJustBeforeTheEngineGoesReachesTheFileWhole)
{
    addSongs (3000);
    const auto expected = identifiersInLibrary();

    musicLibrary_saveToDisk();
    // Whatever the writer has not written yet is written while the library goes.
    kelvo_stopAudioEngine();

    EXPECT_EQ (identifiersInFile(), expected);
}
} // namespace
