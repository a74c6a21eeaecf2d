/*
 * Wraps the engine's playlist functions and routes two kinds of change back to the views: library
 * changes through the update callback to the newest live service, and song changes through
 * PlaylistChangeEntry. Methods that change a playlist's songs call the engine first and then
 * editedByService, which notifies only when the edited playlist is not the one the engine reports
 * on.
 */
#include "ui/bridge/PlaylistLibraryService.h"

#include "ui/bridge/EngineText.h"
#include "ui/bridge/HandleArray.h"
#include "ui/bridge/LiveServices.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistChangeEntry.h"

#include <cstdio>
#include <vector>

namespace bridge
{
extern "C" {
static void playlistLibraryUpdated (void)
{
    // The callback carries no argument, so the service to tell is looked up at call time.
    auto* service = LiveServices<PlaylistLibraryService>::newest();
    if (service == nullptr)
    {
        std::fprintf (stderr, "Mixwell: the playlist library changed before its service exists\n");
        std::fflush (stderr);
        return;
    }
    service->playlistsChanged.notify();
}
}

void (*PlaylistLibraryService::updateEntryPoint() noexcept) (void)
{
    return &playlistLibraryUpdated;
}

std::shared_ptr<PlaylistLibraryService> PlaylistLibraryService::instance (AudioEngineBridge& bridge)
{
    // One service per bridge; the program has one bridge, tests start several in turn.
    static std::shared_ptr<PlaylistLibraryService> service;
    static const AudioEngineBridge* serviceBridge = nullptr;
    if (service == nullptr || serviceBridge != &bridge)
    {
        // The new service is built before the old one is released, so an old destructor running
        // here finds the new one through newest() and leaves the change entry attached to it. If
        // construction throws, the old service and its bridge stay paired.
        service = std::make_shared<PlaylistLibraryService>();
        serviceBridge = &bridge;
    }
    return service;
}

PlaylistLibraryService::PlaylistLibraryService()
{
    // The lookups come before any registration: when one throws, this destructor does not run, so
    // nothing may hold the object's address yet.
    nrOfPlaylistsFunction.require();
    playlistFunction.require();
    createNewPlaylistFunction.require();
    removePlaylistFunction.require();
    assignLibraryUpdateCallback.require();
    MIXWELL_REQUIRE (playlistLibrary_clearLibraryUpdateCallback);
    nameFunction.require();
    changeNameFunction.require();
    nrOfSongsFunction.require();
    songFunction.require();
    addSongFunction.require();
    addSongFromLibraryFunction.require();
    MIXWELL_REQUIRE (playlist_removeSong);
    removeSongsFunction.require();
    reorderSongsFunction.require();
    sortFunction.require();

    // Registered before the engine gets the callback, so an update arriving from then on finds a
    // service.
    LiveServices<PlaylistLibraryService>::add (this);
    PlaylistChangeEntry::attach (&playlistContentChanged);
    // The same entry point for every service: assigning it again changes nothing in the engine.
    assignLibraryUpdateCallback (&playlistLibraryUpdated);
}

PlaylistLibraryService::~PlaylistLibraryService()
{
    // Removed first so that newest() cannot give the object being destroyed; the entry then moves
    // to another live service, or to null when none is left.
    LiveServices<PlaylistLibraryService>::remove (this);
    auto* newest = LiveServices<PlaylistLibraryService>::newest();
    PlaylistChangeEntry::attach (newest == nullptr ? nullptr : &newest->playlistContentChanged);
}

std::int64_t PlaylistLibraryService::nrOfPlaylists()
{
    return nrOfPlaylistsFunction();
}

Handle<PlaylistHandle> PlaylistLibraryService::playlist (std::int64_t index)
{
    return playlistFunction (index);
}

void PlaylistLibraryService::createNewPlaylist()
{
    createNewPlaylistFunction();
}

std::int64_t PlaylistLibraryService::createNamedPlaylist()
{
    createNewPlaylistFunction();
    // The new playlist is taken to be the last: with 3 playlists before, the count is now 4 and
    // the index 3. A count of 0 gives -1 and returns before any lookup.
    const auto last = nrOfPlaylistsFunction() - 1;
    if (last < 0)
        return -1;
    const auto created = playlistFunction (last);
    if (created.isNull())
        return -1;
    changeNameFunction (created, newPlaylistName);
    return last;
}

void PlaylistLibraryService::removePlaylist (std::int64_t index)
{
    // No notification is sent from here: playlistsChanged is told when the engine calls the update
    // entry point.
    removePlaylistFunction (index);
}

QString PlaylistLibraryService::name (Handle<PlaylistHandle> playlist)
{
    return borrowedText (nameFunction (playlist));
}

void PlaylistLibraryService::changeName (Handle<PlaylistHandle> playlist, const QString& newName)
{
    changeNameFunction (playlist, newName);
}

std::int64_t PlaylistLibraryService::nrOfSongs (Handle<PlaylistHandle> playlist)
{
    return nrOfSongsFunction (playlist);
}

SongRecord PlaylistLibraryService::song (Handle<PlaylistHandle> playlist, std::int64_t index)
{
    return SongRecord::fromInfo (songFunction (playlist, index));
}

void PlaylistLibraryService::addSong (Handle<PlaylistHandle> playlist, const SongRecord& song, bool lastOfBatch)
{
    addSongFunction (playlist, songInfoArgument (song), lastOfBatch);
    // A batch of 5 songs makes five engine calls but gets here once, on the fifth, so views do not
    // rebuild for each song.
    if (lastOfBatch)
        PlaylistChangeEntry::editedByService (playlist);
}

void PlaylistLibraryService::addSongFromUserMusicLibrary (Handle<PlaylistHandle> playlist, std::int64_t libraryIndex, bool lastOfBatch)
{
    addSongFromLibraryFunction (playlist, libraryIndex, lastOfBatch);
    if (lastOfBatch)
        PlaylistChangeEntry::editedByService (playlist);
}

void PlaylistLibraryService::removeSongs (Handle<PlaylistHandle> playlist, std::span<const SongRecord> songs)
{
    const auto handles = songHandlesOf (songs);
    HandleArray<SongHandle> array { std::span<const Handle<SongHandle>> (handles) };
    // An invalid array ends the edit before the engine call, so nothing has changed and no
    // notification is due.
    if (! array.isValid())
        return;
    removeSongsFunction (playlist, array.data(), array.size());
    PlaylistChangeEntry::editedByService (playlist);
}

void PlaylistLibraryService::reorderSongs (Handle<PlaylistHandle> playlist, std::span<const SongRecord> songs,
                                           const SongRecord& target, bool after)
{
    const auto handles = songHandlesOf (songs);
    HandleArray<SongHandle> array { std::span<const Handle<SongHandle>> (handles) };
    if (! array.isValid())
        return;
    reorderSongsFunction (playlist, array.data(), array.size(), songInfoArgument (target), after);
    PlaylistChangeEntry::editedByService (playlist);
}

void PlaylistLibraryService::sort (Handle<PlaylistHandle> playlist, SortColumn column)
{
    // The engine receives the enumerator's number, so the values of SortColumn must stay in step
    // with the engine's column numbers.
    sortFunction (playlist, static_cast<std::int32_t> (column), std::uint8_t { 0 });
    PlaylistChangeEntry::editedByService (playlist);
}
} // namespace bridge
