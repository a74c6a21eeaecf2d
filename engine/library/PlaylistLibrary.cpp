/*
 * Holds the playlists through unique pointers, so a reference or pointer handed out stays valid
 * while the vector grows and ends when its own playlist is removed or cleared.
 */
#include "engine/library/PlaylistLibrary.h"

namespace kelvo::mix
{
PlaylistLibrary::~PlaylistLibrary()
{
    clear();
}

Playlist& PlaylistLibrary::addPlaylist (std::unique_ptr<Playlist> playlist)
{
    jassert (playlist != nullptr);
    playlists.push_back (std::move (playlist));
    return *playlists.back();
}

bool PlaylistLibrary::removePlaylist (int index)
{
    if (index < 0 || index >= size())
        return false;

    auto& playlist = *playlists[static_cast<size_t> (index)];
    {
        // Cancelled first, so that neither the deferred save nor the playlist's destructor
        // writes the file again.
        const juce::ScopedLock hold (playlist.getLock());
        playlist.cancelPendingSave();
        if (const auto file = playlist.getFile(); file.existsAsFile())
            file.deleteFile();
    }

    // Must stay outside the block above: erasing destroys the playlist together with the lock that
    // `hold` still has to release.
    playlists.erase (playlists.begin() + index);
    return true;
}

void PlaylistLibrary::clear()
{
    // Popping one at a time fixes the order of destruction, which the vector's own clear() does
    // not promise.
    while (! playlists.empty())
        playlists.pop_back();
}

Playlist* PlaylistLibrary::getPlaylist (int index) const noexcept
{
    if (index < 0 || index >= size())
        return nullptr;
    return playlists[static_cast<size_t> (index)].get();
}

void PlaylistLibrary::notifyChange()
{
    listeners.call ([this] (Listener& listener) { listener.playlistLibraryUpdated (*this); });
}
} // namespace kelvo::mix
