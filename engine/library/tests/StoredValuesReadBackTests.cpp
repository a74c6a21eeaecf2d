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
#include <limits>

namespace kelvo::musical
{
namespace
{
    using namespace std::chrono_literals;

    constexpr auto largestFloat = static_cast<double> (std::numeric_limits<float>::max());

    juce::String savedText (const AudioFileLibrary& library)
    {
        const juce::ScopedLock hold (library.lock);
        return juce::JSON::toString (library.toJSON());
    }

    /** The library a library file's text loads into. */
    std::unique_ptr<AudioFileLibrary> libraryFrom (const juce::String& text)
    {
        const auto file = userMusicLibraryJSONFile();
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithText (text));
        const auto contents = readMusicLibraryFile (file);
        EXPECT_EQ (contents.status, MusicLibraryFileContents::Status::read) << text;
        auto library = std::make_unique<AudioFileLibrary>();
        library->loadFromJSON (contents.root);
        return library;
    }

    class StoredValuesReadBack : public ::testing::Test
    {
    protected:
        kelvo::testing::ScopedSongTestFolders folders;
        audio::BookmarkStore bookmarks; // in memory
        audio::BookmarkStore::ScopedInstall installed { bookmarks };
    };

    // Numbers kept in floats. One beyond float's range used to become infinity, which the writer
    // stores as null and which reads back as 0: what loaded did not save and reload equal.
    TEST_F (StoredValuesReadBack, NumbersBeyondAFloatReadAsItsLargestAndReloadEqual)
    {
        struct Case
        {
            const char* stored;
            double read;
        };
        const Case cases[] = {
            { "-300333333333333333333333333333333333333333333333333333333333333.0", -largestFloat }, // as the fuzzer found it
            { "3.5e38", largestFloat },
            { "-1e39", -largestFloat },
            { "1.7976931348623157e308", largestFloat },
            { "-6.25", -6.25 },
            { "-300.0", -300.0 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.stored);
            const juce::String number (c.stored);
            const auto text = R"({ "formatVersion": 1, "imported": [ {
                "id": "CUSTOM_MUSIC_DIR|file:///music/a.wav", "isSample": false, "analysisFailed": false, "missingAlertSeen": false,
                "beatMap": { "tempo": 120.0, "originSecs": 0.0, "totalDurationSecs": 1.0 },
                "phrases": { "phrases": [ { "name": "drop", "time_start": 0, "time_end": 10, "energy_level": )" + number + R"( } ] },
                "maxSLUFS": )" + number + R"(, "maxMLUFS": )" + number + R"(, "maxPeakdB": )" + number + " } ] }";

            const auto library = libraryFrom (text);
            ASSERT_EQ (library->userFiles.size(), 1u);
            const auto loudness = library->userFiles.front()->loudness();
            ASSERT_TRUE (loudness.has_value());
            EXPECT_EQ (static_cast<double> (loudness->maxSLUFS), c.read);
            EXPECT_EQ (static_cast<double> (loudness->maxMLUFS), c.read);
            EXPECT_EQ (static_cast<double> (loudness->maxPeakdB), c.read);
            EXPECT_EQ (static_cast<double> (library->userFiles.front()->phrases()->front().energy_level), c.read);

            const auto saved = savedText (*library);
            EXPECT_EQ (savedText (*libraryFrom (saved)), saved);
        }
    }

    // JUCE makes a path of a file URL by decoding its escapes unchecked; invalid UTF-8 followed by
    // "//" made its path normalising run for ever. Such an identifier names no file; invalid
    // UTF-8 alone (a file named in Latin-1) and ordinary escapes name their file as before.
    TEST_F (StoredValuesReadBack, IdentifiersJuceCannotMakeAPathOfNameNoFile)
    {
        struct Case
        {
            const char* identifier;
            bool namesAFile;
            const char* path; // the file's path where it is plain text
        };
        const Case cases[] = {
            { "CUSTOM_MUSIC_DIR|file://file:///mp/a-%eeZEj/Sfile:////tmp/b.wav", false, nullptr },
            { "CUSTOM_MUSIC_DIR|file:///music/b%eeZc//d.wav", false, nullptr },
            { "CUSTOM_MUSIC_DIR|file:///music/%F8%2F/b.wav", false, nullptr },
            { "CUSTOM_MUSIC_DIR|file:///music/caf%E9.wav", true, nullptr },
            { "CUSTOM_MUSIC_DIR|file:///music/a%20b%2Bc.wav", true, "/music/a b+c.wav" },
            { "CUSTOM_MUSIC_DIR|file:///music//twice.wav", true, "/music/twice.wav" },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.identifier);
            const kelvo::testing::Watchdog watchdog (c.identifier, 2s);
            const juce::String identifier (c.identifier);
            const auto url = AnnotatedAudioFile::urlFromIdentifier (identifier);
            EXPECT_EQ (url.isEmpty(), ! c.namesAFile);
            if (c.namesAFile)
            {
                EXPECT_EQ ("CUSTOM_MUSIC_DIR|" + url.toString (true), identifier);
                EXPECT_TRUE (url.getLocalFile().getFullPathName().startsWith ("/music/"));
            }
            if (c.path != nullptr)
            {
                EXPECT_EQ (url.getLocalFile().getFullPathName(), c.path);
            }
        }
    }

    // The playlist the fuzzer found: its one entry reads at once, as an entry naming no file,
    // kept as the file holds it.
    TEST_F (StoredValuesReadBack, APlaylistEntryJuceCannotMakeAPathOfReadsAtOnce)
    {
        const auto file = mix::playlistLibraryFolder().getChildFile ("found.json");
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText (R"({ "name": "Seed Playlis ", "items": [ {
            "id": "CUSTOM_MUSIC_DIR|file://file:///mp/mixwell-test-eZEjmissengAler4SeenCT/Second.wa/xwell-test-%eeZEjCT/Sfile:////tmp/mixwell-test-eZEjCT/Second.wavK0",
            "light": true, "lastBpm": 120.0, "isSAlertSeen": false } ] })"));

        AudioFileLibrary library;
        const kelvo::testing::Watchdog watchdog ("playlist entry", 2s);
        const auto playlist = mix::Playlist::readFromFile (file, library);
        ASSERT_NE (playlist, nullptr);
        EXPECT_EQ (playlist->getName(), "Seed Playlis ");
        ASSERT_EQ (playlist->size(), 1); // it names no file, so the library cannot import it
        EXPECT_FALSE (playlist->getSong (0)->existsOnDisk());
    }
} // namespace
} // namespace kelvo::musical
