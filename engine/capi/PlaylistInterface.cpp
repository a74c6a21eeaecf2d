/*
 * Lists, creates, renames, fills, sorts and removes playlists on behalf of the caller. A playlist
 * handle is the playlist's own address, so it can be used only as long as the library keeps that
 * playlist; a null handle gives an empty answer or no action. Songs are added only as shared
 * pointers obtained from the music library. Changes to the set of playlists end with a
 * notification to the library's listeners.
 */
#include "engine/capi/EngineLifecycle.h"
#include "engine/capi/EngineListeners.h"
#include "engine/capi/EngineText.h"
#include "engine/capi/SongHandles.h"
#include "engine/capi/SongInfoRecord.h"
#include "engine/capi/kelvo_playlist.h"

#include <limits>

namespace kelvo::capi
{
namespace
{
    // Folds the engine check into one pointer, so callers test only for null. The library still
    // belongs to the engine.
    mix::PlaylistLibrary* playlists() noexcept
    {
        auto* engine = currentEngine();
        return engine != nullptr ? &engine->playlistLibrary : nullptr;
    }

    // A plain cast that cannot tell whether the playlist still exists.
    mix::Playlist* playlistOf (PlaylistHandle handle) noexcept
    {
        return reinterpret_cast<mix::Playlist*> (handle);
    }

    PlaylistHandle handleOf (mix::Playlist* playlist) noexcept
    {
        return reinterpret_cast<PlaylistHandle> (playlist);
    }

} // namespace
} // namespace kelvo::capi

using namespace kelvo::capi;

int64_t playlistLibrary_nrOfPlaylists()
{
    const auto* library = playlists();
    return library != nullptr ? library->size() : 0;
}

PlaylistHandle playlistLibrary_playlist (int64_t index)
{
    const auto* library = playlists();
    // The range is checked on the 64-bit value, before the cast: 4294967296 would otherwise shrink
    // to 0 and return the first playlist.
    if (library == nullptr || index < 0 || index >= library->size())
        return nullptr;
    return handleOf (library->getPlaylist (static_cast<int> (index)));
}

void playlistLibrary_createNewPlaylist()
{
    auto* library = playlists();
    if (library == nullptr)
        return;

    // Counted, not checked against the names there are: after a removal the new name may
    // repeat an existing one.
    const auto name = "My Playlist #" + juce::String (library->size() + 1);
    // The library takes ownership and returns a reference to the stored playlist, which is then
    // saved. With two playlists present, the new one is "My Playlist #3".
    library->addPlaylist (std::make_unique<kelvo::mix::Playlist> (name)).saveToFile (true);
    // Listeners are told last, once the playlist is in the list and has been saved.
    library->notifyChange();
}

void playlistLibrary_removePlaylist (int32_t index)
{
    auto* library = playlists();
    if (library == nullptr)
        return;

    // Fetched first because the listener slot is found through the playlist, not the index. A null
    // result ends the call with nothing changed.
    auto* playlist = library->getPlaylist (index);
    if (playlist == nullptr)
        return;

    // The change registration detaches from its playlist when it goes: it must go first.
    emptyPlaylistListenerSlotFor (*playlist);
    library->removePlaylist (index);
    library->notifyChange();
}

const char* playlist_name (PlaylistHandle handle)
{
    const auto* playlist = playlistOf (handle);
    // A null handle gives null, not the empty text that mixProject_name returns.
    return playlist != nullptr ? playlist->nameText() : nullptr;
}

void playlist_changeName (PlaylistHandle handle, const char* name)
{
    // A null name, or one for which textFromCaller yields no value, keeps the current name.
    if (auto* playlist = playlistOf (handle); playlist != nullptr && name != nullptr)
        if (const auto newName = textFromCaller (name))
            playlist->changeName (*newName);
}

int64_t playlist_nrOfSongs (PlaylistHandle handle)
{
    const auto* playlist = playlistOf (handle);
    return playlist != nullptr ? playlist->size() : 0;
}

SongInfo playlist_song (PlaylistHandle handle, int32_t index)
{
    const auto* playlist = playlistOf (handle);
    return playlist != nullptr ? songInfoRecordOf (playlist->getSong (index)) : noSongInfo();
}

void playlist_addSong (PlaylistHandle handle, SongInfo song, bool notify)
{
    auto* playlist = playlistOf (handle);
    auto* engine = currentEngine();
    if (playlist == nullptr || engine == nullptr)
        return;

    // Only the library's songs: a song it does not hold could be gone already.
    if (auto shared = engine->musicLibrary.findShared (songOf (song.song)))
        playlist->add (std::move (shared), notify);
}

void playlist_addSongFromUserMusicLibrary (PlaylistHandle handle, int64_t index, bool notify)
{
    auto* playlist = playlistOf (handle);
    auto* engine = currentEngine();
    // The upper limit protects the cast to int below from wrapping to another song's index.
    if (playlist == nullptr || engine == nullptr || index < 0 || index > std::numeric_limits<int>::max())
        return;

    if (auto shared = engine->musicLibrary.userFileAt (static_cast<int> (index)))
        playlist->add (std::move (shared), notify);
}

void playlist_removeSong (PlaylistHandle handle, int32_t index)
{
    if (auto* playlist = playlistOf (handle))
        playlist->remove (index);
}

void playlist_removeSongs (PlaylistHandle handle, const SongHandle* songs, int32_t count)
{
    // The caller's array is copied during the call and need not outlive it.
    if (auto* playlist = playlistOf (handle))
        playlist->removeSongs (songsOf (songs, count));
}

void playlist_reorderSongs (PlaylistHandle handle, const SongHandle* songs, int32_t count, SongInfo target, bool after)
{
    if (auto* playlist = playlistOf (handle))
        playlist->reorderSongs (songsOf (songs, count), songOf (target.song), after);
}

void playlist_sort (PlaylistHandle handle, int32_t keyCode, uint8_t direction)
{
    // Any nonzero direction means true, so 1 and 2 sort the same way.
    if (auto* playlist = playlistOf (handle))
        playlist->sort (keyCode, direction != 0);
}
