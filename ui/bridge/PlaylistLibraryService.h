#pragma once

#include "ui/bridge/Bound.h"
#include "ui/bridge/Handle.h"
#include "ui/bridge/SongRecord.h"
#include "ui/bridge/SortColumn.h"
#include "ui/kit/Notifier.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <span>

namespace bridge
{
class AudioEngineBridge;

/** The UI's access point to the engine's playlist library and its single playlists. It turns the
    library's update callback into `playlistsChanged`; the playlist change entry point, which the
    playlist views give the engine, tells `playlistContentChanged`. Views read playlists through
    it every time they rebuild: nothing is cached here.

    The engine reports content changes of the one playlist a view last assigned the callback
    for; after its own edits of any other playlist the service tells `playlistContentChanged`
    itself, once per edit (once per batch of added songs).

    Created once by the bridge's start-up, which fails when a name of its family is missing.
    GUI thread only; the engine calls the entry points on the GUI thread. Indices are the
    caller's duty: read `nrOfPlaylists` or `nrOfSongs` first and stay below it. */
class PlaylistLibraryService
{
public:
    /** The name a playlist made by `createNamedPlaylist` carries. */
    static constexpr const char* newPlaylistName = "New Playlist";

    /** The service of the starting bridge, created on the first call; the same one after.
        Throws EngineSymbolMissing naming the first absent function. */
    static std::shared_ptr<PlaylistLibraryService> instance (AudioEngineBridge& bridge);

    /** Looks up every function of the family in order and assigns the library update callback;
        the entry points reach this service from then until it ends. */
    PlaylistLibraryService();
    ~PlaylistLibraryService();
    PlaylistLibraryService (const PlaylistLibraryService&) = delete;
    PlaylistLibraryService& operator= (const PlaylistLibraryService&) = delete;

    /** The native entry point given to the engine as the library update callback. Called while
        no service exists, it writes
        "Mixwell: the playlist library changed before its service exists" to stderr and does
        nothing else. */
    static void (*updateEntryPoint() noexcept) (void);

    /** A playlist was added, removed or renamed. */
    kit::Notifier playlistsChanged;
    /** The songs of a shown playlist changed. */
    kit::Notifier playlistContentChanged;

    std::int64_t nrOfPlaylists();
    Handle<PlaylistHandle> playlist (std::int64_t index);
    /** Appends a playlist with the engine's own name ("My Playlist #…"). */
    void createNewPlaylist();
    /** Appends a playlist, renames it "New Playlist" and gives its index (the last), for the
        views to select; -1 when the engine made none. */
    std::int64_t createNamedPlaylist();
    void removePlaylist (std::int64_t index);

    /** The name, decoded at once; the engine keeps the text. */
    QString name (Handle<PlaylistHandle> playlist);
    void changeName (Handle<PlaylistHandle> playlist, const QString& newName);
    std::int64_t nrOfSongs (Handle<PlaylistHandle> playlist);
    SongRecord song (Handle<PlaylistHandle> playlist, std::int64_t index);
    /** Songs added in one go pass `lastOfBatch` true with the last only. */
    void addSong (Handle<PlaylistHandle> playlist, const SongRecord& song, bool lastOfBatch);
    /** As `addSong`, by the song's index in the music library. */
    void addSongFromUserMusicLibrary (Handle<PlaylistHandle> playlist, std::int64_t libraryIndex, bool lastOfBatch);
    /** One engine call with the songs' handles, in order. */
    void removeSongs (Handle<PlaylistHandle> playlist, std::span<const SongRecord> songs);
    /** Moves the songs next to `target`; `after` and the target are the dragging view's. */
    void reorderSongs (Handle<PlaylistHandle> playlist, std::span<const SongRecord> songs, const SongRecord& target, bool after);
    void sort (Handle<PlaylistHandle> playlist, SortColumn column);

private:
    Bound<decltype (&::playlistLibrary_nrOfPlaylists)> nrOfPlaylistsFunction = MIXWELL_BINDING (playlistLibrary_nrOfPlaylists);
    Bound<decltype (&::playlistLibrary_playlist)> playlistFunction = MIXWELL_BINDING (playlistLibrary_playlist);
    Bound<decltype (&::playlistLibrary_createNewPlaylist)> createNewPlaylistFunction = MIXWELL_BINDING (playlistLibrary_createNewPlaylist);
    Bound<decltype (&::playlistLibrary_removePlaylist)> removePlaylistFunction = MIXWELL_BINDING (playlistLibrary_removePlaylist);
    Bound<decltype (&::playlistLibrary_assignLibraryUpdateCallback)> assignLibraryUpdateCallback = MIXWELL_BINDING (playlistLibrary_assignLibraryUpdateCallback);
    Bound<decltype (&::playlist_name)> nameFunction = MIXWELL_BINDING (playlist_name);
    Bound<decltype (&::playlist_changeName)> changeNameFunction = MIXWELL_BINDING (playlist_changeName);
    Bound<decltype (&::playlist_nrOfSongs)> nrOfSongsFunction = MIXWELL_BINDING (playlist_nrOfSongs);
    Bound<decltype (&::playlist_song)> songFunction = MIXWELL_BINDING (playlist_song);
    Bound<decltype (&::playlist_addSong)> addSongFunction = MIXWELL_BINDING (playlist_addSong);
    Bound<decltype (&::playlist_addSongFromUserMusicLibrary)> addSongFromLibraryFunction = MIXWELL_BINDING (playlist_addSongFromUserMusicLibrary);
    Bound<decltype (&::playlist_removeSongs)> removeSongsFunction = MIXWELL_BINDING (playlist_removeSongs);
    Bound<decltype (&::playlist_reorderSongs)> reorderSongsFunction = MIXWELL_BINDING (playlist_reorderSongs);
    Bound<decltype (&::playlist_sort)> sortFunction = MIXWELL_BINDING (playlist_sort);
};
} // namespace bridge
