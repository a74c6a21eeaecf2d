#pragma once

#include "engine/library/Playlist.h"

#include <memory>
#include <vector>

namespace kelvo::mix
{
/** The user's playlists, owned here, in the order they were read at start and then created.
    Its listeners hear of playlists added and removed when the owner calls notifyChange.

    Threads: the message thread (the thread that calls into the engine and loads its data). */
class PlaylistLibrary
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void playlistLibraryUpdated (PlaylistLibrary& library) = 0;
    };

    PlaylistLibrary() = default;

    /** Destroys the playlists from the last to the first (each writes its pending save). */
    ~PlaylistLibrary();

    PlaylistLibrary (const PlaylistLibrary&) = delete;
    PlaylistLibrary& operator= (const PlaylistLibrary&) = delete;

    /** Appends a playlist and returns it (owned here). */
    Playlist& addPlaylist (std::unique_ptr<Playlist> playlist);

    /** Removes a playlist for good: cancels its pending save, deletes its file when that is a
        regular file, and destroys it. An index outside the list does nothing; false then. */
    bool removePlaylist (int index);

    /** Destroys every playlist, the last first, keeping their files. */
    void clear();

    int size() const noexcept { return static_cast<int> (playlists.size()); }

    /** The playlist at an index, or null outside the list. Owned here. */
    Playlist* getPlaylist (int index) const noexcept;

    /** Calls playlistLibraryUpdated on every listener, in the order they were added. */
    void notifyChange();

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

private:
    juce::ListenerList<Listener> listeners;
    std::vector<std::unique_ptr<Playlist>> playlists;
};
} // namespace kelvo::mix
