/*
 * Gives C callers the engine's music library: listing and finding songs, importing, the analysis
 * queue, removing, reordering, sorting and saving. Each function fetches the library afresh and
 * does nothing, or returns an empty answer, when there is no engine. The song lists are shared
 * with worker threads and read under the library's lock, with indexes checked again on each call
 * because a list may change between asking for its size and reading an entry. Importing takes two
 * steps: files are queued one by one, then musicLibrary_beginImportingQueuedFiles starts the work.
 * Edits to the user's songs end by requesting a save and, apart from a tag rescan, a change
 * notification.
 */
#include "engine/capi/EngineLifecycle.h"
#include "engine/capi/EngineText.h"
#include "engine/capi/SongHandles.h"
#include "engine/capi/SongInfoRecord.h"
#include "engine/capi/kelvo_music_library.h"
#include "engine/core/Log.h"
#include "engine/mix/Project.h"

#include <algorithm>

namespace kelvo::capi
{
namespace
{
    using musical::AnnotatedAudioFile;
    using musical::AudioFileLibrary;
    using SongList = std::vector<std::shared_ptr<AnnotatedAudioFile>>;

    // Null while no engine exists. The pointer is not kept between calls, so a stopped or
    // restarted engine is noticed by the next one.
    AudioFileLibrary* library() noexcept
    {
        auto* engine = currentEngine();
        return engine != nullptr ? &engine->musicLibrary : nullptr;
    }


    /** The record of a list entry, read under `lock`: the stems stage appends to userFiles on a
        worker, so an unguarded read could see the vector while it grows. */
    SongInfo recordAt (const AudioFileLibrary& songs, const SongList& list, int64_t index)
    {
        // The share is copied under the lock and keeps the song alive, so the record can be built
        // after the lock is released even if the song leaves the list in the meantime.
        std::shared_ptr<AnnotatedAudioFile> song;
        {
            const juce::ScopedLock hold (songs.lock);
            if (index < 0 || static_cast<uint64_t> (index) >= list.size())
                return noSongInfo();
            song = list[static_cast<size_t> (index)];
        }
        return songInfoRecordOf (song);
    }

    int64_t sizeOf (const AudioFileLibrary& songs, const auto& list)
    {
        const juce::ScopedLock hold (songs.lock);
        return static_cast<int64_t> (list.size());
    }

    /** Moves the given songs next to the target; the caller holds `lock`. Handles not in the
        list are skipped; a target that is not in it sends the songs to the end. */
    void moveNextTo (SongList& list, const std::vector<const AnnotatedAudioFile*>& moving, const AnnotatedAudioFile* target, bool after)
    {
        // The moved songs end up in the order of `moving`, not in their old list order. With A B C
        // D, moving D and A after B gives B D A C. A song named twice is moved once, as the second
        // pass no longer finds it.
        SongList moved;
        for (const auto* song : moving)
        {
            for (auto entry = list.begin(); entry != list.end();)
            {
                if (entry->get() == song)
                {
                    moved.push_back (std::move (*entry));
                    entry = list.erase (entry);
                }
                else
                {
                    ++entry;
                }
            }
        }

        // Searched only now because the erasing above shifts positions and invalidates iterators.
        // When the target is missing, `place` is the end and must not be advanced.
        auto place = std::find_if (list.begin(), list.end(), [target] (const auto& entry) { return entry.get() == target; });
        if (place != list.end() && after)
            ++place;
        list.insert (place, std::make_move_iterator (moved.begin()), std::make_move_iterator (moved.end()));
    }
} // namespace
} // namespace kelvo::capi

using namespace kelvo::capi;

int64_t musicLibrary_numberOfSongs()
{
    const auto* songs = library();
    return songs != nullptr ? sizeOf (*songs, songs->userFiles) : 0;
}

SongInfo musicLibrary_songInfo (int64_t index)
{
    const auto* songs = library();
    return songs != nullptr ? recordAt (*songs, songs->userFiles, index) : noSongInfo();
}

SongInfo musicLibrary_findSongInfoByPath (const char* path)
{
    const auto* songs = library();
    const auto file = fileFromAbsolutePath (path);
    if (songs == nullptr || file == juce::File())
        return noSongInfo();

    bool foundInRemoved = false;
    return songInfoRecordOf (songs->findAudioFileByUrl (juce::URL (file), foundInRemoved));
}

void musicLibrary_queueToImportUserAudioFile (const char* path)
{
    auto* songs = library();
    if (songs == nullptr || path == nullptr)
        return;

    const auto text = textFromCaller (path);
    if (! text.has_value())
        return;

    const auto file = fileFromAbsolutePath (*text);
    // An empty File is the sign that the path was not accepted as absolute. It is logged and not
    // queued.
    if (file == juce::File())
    {
        kelvo::core::logError ("Refused relative path: " + *text);
        return;
    }
    songs->queueToImport (file);
}

void musicLibrary_beginImportingQueuedFiles()
{
    if (auto* songs = library())
        songs->beginImportingQueuedFiles (true, true);
}

int64_t musicLibrary_numberOfAlreadyImportedSongs()
{
    const auto* songs = library();
    return songs != nullptr ? sizeOf (*songs, songs->alreadyImportedFiles) : 0;
}

SongInfo musicLibrary_alreadyImportedSong (int64_t index)
{
    const auto* songs = library();
    return songs != nullptr ? recordAt (*songs, songs->alreadyImportedFiles, index) : noSongInfo();
}

void musicLibrary_clearAlreadyImportedSongs()
{
    if (auto* songs = library())
    {
        const juce::ScopedLock hold (songs->lock);
        songs->alreadyImportedFiles.clear();
    }
}

int64_t musicLibrary_numberOfFilesThatCouldNotBeImported()
{
    const auto* songs = library();
    return songs != nullptr ? sizeOf (*songs, songs->filesThatCouldNotBeImported) : 0;
}

const char* musicLibrary_fileThatCouldNotBeImported (int64_t index)
{
    const auto* songs = library();
    if (songs == nullptr)
        return nullptr;

    const juce::ScopedLock hold (songs->lock);
    const auto& files = songs->filesThatCouldNotBeImported;
    if (index < 0 || static_cast<uint64_t> (index) >= files.size())
        return nullptr;
    // The path text the list's File holds (UTF-8 inside): it moves with the File when the list
    // grows, so the view lasts until the list is cleared.
    return files[static_cast<size_t> (index)].getFullPathName().toRawUTF8();
}

void musicLibrary_clearFilesThatCouldNotBeImported()
{
    if (auto* songs = library())
    {
        const juce::ScopedLock hold (songs->lock);
        songs->filesThatCouldNotBeImported.clear();
    }
}

int64_t musicLibrary_numberOfSongsQueuedForAnalysis()
{
    auto* songs = library();
    return songs != nullptr ? songs->getAnalysisPool().numberOfQueuedSongs() : 0;
}

void musicLibrary_moveFileToFrontOfAnalysisQueue (SongInfo song)
{
    auto* songs = library();
    if (songs == nullptr)
        return;
    // The handle is looked up in the library first, so a song the library does not know leaves the
    // queue as it is.
    if (const auto shared = songs->findShared (songOf (song.song)))
        songs->getAnalysisPool().moveToFrontOfQueue (*shared);
}

void musicLibrary_abortAnalysisOf (SongInfo song)
{
    auto* songs = library();
    if (songs == nullptr)
        return;

    const auto shared = songs->findShared (songOf (song.song));
    if (shared == nullptr)
        return;
    songs->getAnalysisPool().planToAbort (shared);
    songs->notifyChange();
}

void musicLibrary_cancelAndRemoveAllFilesQueuedForAnalysis()
{
    auto* songs = library();
    // When there was nothing to abort, the clean-up and the notification are skipped. Otherwise
    // the clean-up comes before the notification, so listeners find the list already tidied.
    if (songs == nullptr || ! songs->getAnalysisPool().planToAbortAll())
        return;

    songs->cleanUnanalysedAbortedFiles();
    songs->notifyChange();
}

void musicLibrary_removeUserImportedSong (SongInfo song)
{
    auto* songs = library();
    const auto* given = songOf (song.song);
    if (songs == nullptr || given == nullptr)
        return;

    // The song is matched by the identifier of its URL, not by address, so the caller's object
    // need not be the same one that the list holds.
    const auto identifier = kelvo::musical::AnnotatedAudioFile::identifierFromURL (given->getURL());
    {
        const juce::ScopedLock hold (songs->lock);
        auto& imported = songs->userFiles;
        const auto song = imported.findByIdentifier (identifier);
        if (song == nullptr)
            return;

        // Added to the removed files before it is erased from the list. The erase needs no check
        // for a missing entry, since the song was found in this same list under the same lock.
        songs->removedFiles.push_back (song);
        imported.erase (std::find (imported.begin(), imported.end(), song));
    }

    songs->saveLater();
    songs->notifyChange();
}

void musicLibrary_removeUserImportedSongs (const SongHandle* handles, int32_t count)
{
    auto* songs = library();
    if (songs == nullptr)
        return;

    const auto given = songsOf (handles, count);
    // Removes the whole group under one lock with a single save request and a single notification,
    // where calling the one-song function in a loop would give one of each per song. The lock is
    // still held during the notification; it is re-entrant, so code on this thread may take it
    // again.
    const juce::ScopedLock hold (songs->lock);
    songs->removeUserFiles (given);
    songs->saveLater();
    songs->notifyChange();
}

void musicLibrary_reorderSongs (const SongHandle* handles, int32_t count, SongInfo target, bool after)
{
    auto* songs = library();
    if (songs == nullptr)
        return;

    const auto moving = songsOf (handles, count);
    const auto* anchor = songOf (target.song);

    const juce::ScopedLock hold (songs->lock);
    // A target that is itself being moved would be taken out of the list first, and the whole
    // group would then land at the end. Leaving the order unchanged avoids that.
    if (std::find (moving.begin(), moving.end(), anchor) != moving.end())
        return;

    songs->userFiles.reorder ([&] (SongList& list) { moveNextTo (list, moving, anchor, after); });
    songs->saveLater();
    songs->notifyChange();
}

void musicLibrary_sort (int32_t keyCode, uint8_t direction)
{
    if (auto* songs = library())
        songs->sort (keyCode, direction != 0);
}

// Checks part of the list for files that appeared or vanished and returns how many songs changed,
// so a caller can go through a large library in steps. Zero also comes back for a start past the
// end, so it does not tell the caller that the list is finished.
int64_t musicLibrary_refreshExistsOnDisk (int64_t firstIndex, int64_t count)
{
    auto* songs = library();
    if (songs == nullptr || count < 1 || firstIndex < 0)
        return 0;

    // The chunk's shares are taken under `lock` and the disk is asked outside it, so that the
    // UI thread's edits never wait for file system calls.
    SongList chunk;
    {
        const juce::ScopedLock hold (songs->lock);
        const auto size = static_cast<int64_t> (songs->userFiles.size());
        if (firstIndex < size)
            for (auto i = firstIndex; i < firstIndex + std::min (count, size - firstIndex); ++i)
                chunk.push_back (songs->userFiles[static_cast<size_t> (i)]);
    }

    int64_t changed = 0;
    for (const auto& song : chunk)
    {
        if (song == nullptr)
            continue;
        song->refreshExistsOnDisk();
        if (song->takeExistsOnDiskDirty())
            ++changed;
    }
    return changed;
}

void musicLibrary_rescanTags()
{
    auto* songs = library();
    if (songs == nullptr)
        return;

    {
        const juce::ScopedLock hold (songs->lock);
        for (const auto& song : songs->userFiles)
            if (song != nullptr)
                song->parseTags();
    }
    // Requested once, after all tags are read and the lock is released.
    songs->saveLater();
}

void musicLibrary_saveToDisk()
{
    // An explicit save is on disk when it returns; the library's own saves stay on its writer.
    if (auto* songs = library())
        songs->saveToDisk();
}

// Finishes a move of song files in a fixed order: the projects are updated from the library, the
// playlists are saved, and only then are the library's relocations cleared and the library
// written. Clearing them earlier would leave the projects without the relocations they are being
// updated from.
void musicLibrary_completeFileRelocation()
{
    auto* engine = currentEngine();
    if (engine == nullptr)
        return;

    auto& projects = engine->projectLibrary;
    for (size_t i = 0; i < projects.size(); ++i)
        if (auto* project = projects.getProject (i))
            project->relocateFiles (engine->musicLibrary);

    auto& playlists = engine->playlistLibrary;
    for (int i = 0; i < playlists.size(); ++i)
        playlists.getPlaylist (i)->saveToFile (false);

    engine->musicLibrary.clearRelocations();
    engine->musicLibrary.saveToDisk();
}
