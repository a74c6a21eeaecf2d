// Saves killed at random moments. A forked child saves a project, the music library, a playlist
// and the bookmark table in a loop; the parent kills it with SIGKILL at random moments and,
// after each kill, reads every file back through the engine's readers: each must hold a whole
// version, the one before the save under way or the one it wrote. After the last kill the
// engine's start-up leaves no temporary file.
#include "engine/audio/BookmarkStore.h"
#include "engine/audio/FileCachePool.h"
#include "engine/audio/FormatManager.h"
#include "engine/core/DataFolders.h"
#include "engine/core/SafeFileWriter.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/library/MusicLibraryFile.h"
#include "engine/library/Playlist.h"
#include "engine/library/PlaylistFile.h"
#include "engine/mix/Mix.h"
#include "engine/mix/Project.h"
#include "engine/mix/ProjectLibrary.h"
#include "engine/testing/MixPlayerFixtures.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
using namespace kelvo;

constexpr int clipsInProject = 300;
constexpr int songsInLibrary = 5000;
constexpr int songsInPlaylist = 100;
constexpr int bookmarksStored = 2000;
constexpr int kills = 50;
constexpr const char* roundKey = "saveRound";

juce::File projectFile() { return mix::Project::mixLibraryFolder().getChildFile ("Kill Test/Kill Test.kel"); }
juce::File libraryFile() { return musical::userMusicLibraryJSONFile(); }
juce::File playlistFile() { return mix::playlistLibraryFolder().getChildFile ("Kill Test.kvp"); }
juce::File bookmarksFile() { return userAssetsRootDirectory().getChildFile ("state/bookmarks.json"); }
juce::String bookmarkedPath (int index) { return "/kill-test/bookmarked " + juce::String (index) + ".wav"; }

/** The same 5000 songs in every process: the playlist's entries resolve to them. */
void fillLibrary (musical::AudioFileLibrary& library)
{
    const juce::File music ("/kill-test-music");
    for (int i = 0; i < songsInLibrary; ++i)
    {
        auto song = std::make_shared<musical::AnnotatedAudioFile> (
            juce::URL (music.getChildFile ("Artist " + juce::String (i % 97) + "/Song " + juce::String (i) + ".mp3")));
        song->setBeatMap (musical::BeatMap (units::Tempo { 90.0 + i % 60 }, units::Seconds { 0.01 * (i % 50) },
                                            units::Seconds { 180.0 + i % 120 }));
        song->setAnalysedKey (musical::Key (std::to_string (1 + i % 12) + (i % 2 == 0 ? "A" : "B")));
        library.userFiles.push_back (std::move (song));
    }
}

int nodesOfType (const juce::ValueTree& tree, const juce::Identifier& type)
{
    int count = tree.hasType (type) ? 1 : 0;
    for (const auto& child : tree)
        count += nodesOfType (child, type);
    return count;
}

/** What the engine does with these folders when it starts (AudioEngine::loadDataFromDisk and
    the bookmark store's first use). */
void startUp (musical::AudioFileLibrary& library, audio::FileCachePool& pool)
{
    musical::readMusicLibraryFile (libraryFile());
    mix::ProjectLibrary projects (pool);
    projects.fill (library);
    for (const auto& file : mix::listPlaylistFiles (mix::playlistLibraryFolder()))
        mix::Playlist::readFromFile (file, library);
    audio::BookmarkStore store (bookmarksFile());
}

juce::StringArray filesBelow (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
        names.add (entry.getFile().getRelativePathFrom (folder));
    names.sort (false);
    return names;
}

int temporariesBelow (const juce::File& folder)
{
    int count = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
        count += core::isSafeWriteTemporary (entry.getFile()) ? 1 : 0;
    return count;
}

/** The first versions, written by the engine's writers: round 0 of every file. */
void writeFirstVersions (musical::AudioFileLibrary& library, audio::FileCachePool& pool)
{
    {
        kelvo::testing::MixPlayerFixture fixture;
        std::vector<std::shared_ptr<musical::AnnotatedAudioFile>> songs;
        for (int i = 0; i < 4; ++i)
            songs.push_back (fixture.makeSong (kelvo::testing::songOf (0.1f * static_cast<float> (i + 1), "song " + juce::String (i))));
        for (int i = 0; i < clipsInProject; ++i)
            fixture.addClip (*songs[static_cast<size_t> (i % 4)], kelvo::testing::beatRange (4.0 * i, 4.0 * i + 4.0));

        auto project = mix::Project::createNew ("Kill Test", pool);
        ASSERT_EQ (project->getMixFile(), projectFile());
        ASSERT_TRUE (project->saveValueTreeToMixFile (fixture.mix->state, units::Seconds { 600.0 }));
    }
    ASSERT_EQ (nodesOfType (mix::Project (projectFile(), pool).readValueTreeFromMixFile(), "MixClip"), clipsInProject);

    {
        const juce::ScopedLock hold (library.lock);
        ASSERT_TRUE (musical::writeMusicLibraryFile (libraryFile(), library.toJSON()));
    }

    mix::Playlist playlist ("Round 0");
    playlist.setFile (playlistFile());
    for (int i = 0; i < songsInPlaylist; ++i)
        playlist.add (library.userFiles[static_cast<size_t> (i * 50)], false);
    playlist.saveToFile (false);
    playlist.cancelPendingSave();

    // One table of many entries at once: the store would rewrite the file for each.
    auto table = std::make_unique<juce::DynamicObject>();
    for (int i = 0; i < bookmarksStored; ++i)
        table->setProperty (juce::Identifier (bookmarkedPath (i)), bookmarkedPath (i));
    table->setProperty (roundKey, "0");
    ASSERT_TRUE (core::writeJsonFileSafely (bookmarksFile(), juce::var (table.release())));
}

/** The save round each file holds, in the order a round saves them (project, library,
    playlist, bookmarks), or -1 for a file that is not whole. */
using Rounds = std::array<int, 4>;
const char* const fileNames[] = { "project", "library", "playlist", "bookmarks" };

Rounds readBack (musical::AudioFileLibrary& library, audio::FileCachePool& pool)
{
    Rounds rounds { -1, -1, -1, -1 };

    if (const auto tree = mix::Project (projectFile(), pool).readValueTreeFromMixFile();
        tree.isValid() && nodesOfType (tree, "MixClip") == clipsInProject)
        rounds[0] = tree.getProperty (roundKey, 0);

    if (const auto contents = musical::readMusicLibraryFile (libraryFile());
        contents.status == musical::MusicLibraryFileContents::Status::read && contents.root["imported"].size() == songsInLibrary)
        rounds[1] = contents.root.getProperty (roundKey, 0);

    if (const auto playlist = mix::Playlist::readFromFile (playlistFile(), library);
        playlist != nullptr && playlist->size() == songsInPlaylist && playlist->getName().startsWith ("Round "))
        rounds[2] = playlist->getName().fromFirstOccurrenceOf ("Round ", false, false).getIntValue();

    const audio::BookmarkStore bookmarks (bookmarksFile());
    bool allBookmarks = true;
    for (int i = 0; i < bookmarksStored; ++i)
        allBookmarks = allBookmarks && bookmarks.dataFor (bookmarkedPath (i)) == std::optional<juce::String> (bookmarkedPath (i));
    if (const auto round = bookmarks.dataFor (roundKey); allBookmarks && round.has_value())
        rounds[3] = round->getIntValue();

    return rounds;
}

/** What one round of the saving child writes, each file through the engine's own writer. The
    objects are the parent's; the forked child saves its copies of them. */
struct SavedState
{
    mix::Project& project;
    juce::ValueTree tree;
    juce::var libraryRoot;
    mix::Playlist& playlist;
    audio::BookmarkStore& bookmarks;
};

/** A forked child that saves every file in a loop from `firstRound` on until it is killed. It
    tells the parent through a pipe when it begins each file's save (the byte of the file's
    index) and when a round ends (roundEnd). Only the forking thread lives on in the child; it
    needs nothing of another thread. */
class SavingChild
{
public:
    SavingChild (SavedState& state, int firstRound)
    {
        int ends[2];
        if (::pipe (ends) != 0)
            return;
        pid = ::fork();
        if (pid == 0)
        {
            ::close (ends[0]);
            saveInALoop (state, firstRound, ends[1]);
        }
        ::close (ends[1]);
        readEnd = ends[0];
    }

    ~SavingChild()
    {
        kill();
        if (readEnd >= 0)
            ::close (readEnd);
    }

    static constexpr int numFiles = 4;
    static constexpr char roundEnd = numFiles;

    /** Waits until the child tells `step`, noting when each step came; false when the child
        ended or stalled. */
    bool waitFor (char step)
    {
        pollfd watched { readEnd, POLLIN, 0 };
        for (char told = -1; told != step;)
        {
            if (pid <= 0 || ::poll (&watched, 1, 30000) != 1 || ::read (readEnd, &told, 1) != 1 || told < 0 || told > roundEnd)
                return false;
            toldAt[static_cast<size_t> (told)] = std::chrono::steady_clock::now();
        }
        return true;
    }

    /** How long the save of a file took in the last round the child told in full. */
    std::chrono::steady_clock::duration saveDuration (int file) const
    {
        return toldAt[static_cast<size_t> (file + 1)] - toldAt[static_cast<size_t> (file)];
    }

    void kill()
    {
        if (pid <= 0)
            return;
        ::kill (pid, SIGKILL);
        int status = 0;
        while (::waitpid (pid, &status, 0) < 0 && errno == EINTR) {}
        pid = -1;
    }

private:
    [[noreturn]] static void saveInALoop (SavedState& state, int firstRound, int progress)
    {
        const auto tell = [progress] (char step) {
            if (::write (progress, &step, 1) != 1)
                ::_exit (1);
        };

        for (int round = firstRound;; ++round)
        {
            state.tree.setProperty (roundKey, round, nullptr);
            state.libraryRoot.getDynamicObject()->setProperty (roundKey, round);
            state.playlist.changeName ("Round " + juce::String (round));

            tell (0);
            state.project.saveValueTreeToMixFile (state.tree, units::Seconds { 600.0 });
            tell (1);
            musical::writeMusicLibraryFile (libraryFile(), state.libraryRoot);
            tell (2);
            state.playlist.saveToFile (false);
            tell (3);
            state.bookmarks.store (roundKey, juce::String (round));
            tell (roundEnd);
        }
    }

    int readEnd = -1;
    pid_t pid = -1;
    std::array<std::chrono::steady_clock::time_point, numFiles + 1> toldAt {};
};
} // namespace

TEST (SaveKill, EveryFileReadsBackWholeAfterEachKillAndNoTemporaryOutlivesTheNextStart)
{
    kelvo::testing::ScopedSongTestFolders folders;
    audio::BookmarkStore inMemory;
    audio::BookmarkStore::ScopedInstall installed { inMemory };
    audio::FormatManager formats;
    audio::FileCachePool pool { formats };
    musical::AudioFileLibrary library;
    fillLibrary (library);
    writeFirstVersions (library, pool);
    ASSERT_FALSE (HasFatalFailure());
    const auto savedFiles = filesBelow (folders.dataRoot());

    mix::Project project (projectFile(), pool);
    auto playlist = mix::Playlist::readFromFile (playlistFile(), library);
    audio::BookmarkStore bookmarks (bookmarksFile());
    SavedState state { project, project.readValueTreeFromMixFile(), {}, *playlist, bookmarks };
    {
        const juce::ScopedLock hold (library.lock);
        state.libraryRoot = library.toJSON();
    }

    // A killed process loses nothing the kernel holds, so syncing to the device only slows the
    // rounds down here; the syncs themselves are tested with the safe writer.
    const core::ScopedFileSyncFunction noSync ([] (int) { return 0; });

    // How long each file's save takes, from one whole round.
    std::array<std::chrono::steady_clock::duration, SavingChild::numFiles> saveDurations {};
    {
        SavingChild child (state, 1);
        ASSERT_TRUE (child.waitFor (SavingChild::roundEnd)) << "the saving child did not get through a round";
        for (int file = 0; file < SavingChild::numFiles; ++file)
            saveDurations[static_cast<size_t> (file)] = child.saveDuration (file);
    }
    auto previous = readBack (library, pool);
    ASSERT_EQ (std::count (previous.begin(), previous.end(), -1), 0);

    // Each kill lands at a random moment inside the save of one file, the files in turn, so that
    // a short save is hit as often as a long one.
    std::mt19937 random (std::random_device {}());
    std::uniform_real_distribution<double> fraction (0.0, 1.0);

    for (int kill = 0; kill < kills; ++kill)
    {
        SCOPED_TRACE ("kill " + std::to_string (kill));
        const auto round = previous[0] + 1; // the project is saved first: no file holds a later round
        const auto killedFile = kill % SavingChild::numFiles;
        {
            SavingChild child (state, round);
            ASSERT_TRUE (child.waitFor (static_cast<char> (killedFile))) << "the saving child stopped";
            std::this_thread::sleep_for (std::chrono::duration_cast<std::chrono::microseconds> (
                saveDurations[static_cast<size_t> (killedFile)] * fraction (random)));
            child.kill();
        }

        // Every file holds a whole version: the one it held before, or one this child wrote. A
        // round saves the files in order, so none holds a later round than the file before it,
        // and the files saved before the kill hold this child's rounds.
        const auto now = readBack (library, pool);
        for (size_t file = 0; file < now.size(); ++file)
        {
            const auto* name = fileNames[file];
            EXPECT_TRUE (now[file] == previous[file] || now[file] >= round) << name << " holds round " << now[file];
            if (file > 0)
            {
                EXPECT_LE (now[file], now[file - 1]) << name;
            }
            if (static_cast<int> (file) < killedFile)
            {
                EXPECT_GE (now[file], round) << name;
            }
        }
        if (HasFailure())
            return;
        previous = now;
    }

    // Reading the library and bookmark files after each kill removed their temporaries; those of
    // the project and the playlist piled up. Without any, no kill landed inside a save.
    EXPECT_GT (temporariesBelow (folders.dataRoot()), 0);
    startUp (library, pool);
    EXPECT_EQ (temporariesBelow (folders.dataRoot()), 0);
    // Nothing was kept aside as unreadable, and nothing else was left.
    EXPECT_EQ (filesBelow (folders.dataRoot()), savedFiles);
}
