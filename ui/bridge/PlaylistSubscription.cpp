/*
 * Assigns and clears the engine's playlist change callback under a key unique to each
 * subscription, and repeats each call to PlaylistChangeEntry so that the UI's record follows the
 * engine's.
 */
#include "ui/bridge/PlaylistSubscription.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/PlaylistChangeEntry.h"

namespace bridge
{
namespace
{
    // Counts playlist views over the process, so no two views share a key.
    std::uint64_t playlistViewsMade = 0;
} // namespace

void assignPlaylistCallback (Handle<PlaylistHandle> playlist, const std::string& key)
{
    MIXWELL_ENGINE (playlist_assignChangeCallback) (playlist, PlaylistChangeEntry::address(), key);
    PlaylistChangeEntry::noteAssigned (playlist, key);
}

void clearPlaylistCallback (Handle<PlaylistHandle> playlist, const std::string& key)
{
    MIXWELL_ENGINE (playlist_clearChangeCallback) (playlist, key);
    PlaylistChangeEntry::noteCleared (playlist, key);
}

// The counter rises before use: the first subscription gets "playlist-view-1", the next
// "playlist-view-2".
PlaylistSubscription::PlaylistSubscription() : callbackKey ("playlist-view-" + std::to_string (++playlistViewsMade))
{
}

PlaylistSubscription::~PlaylistSubscription()
{
    clear();
}

void PlaylistSubscription::assign (Handle<PlaylistHandle> playlist)
{
    // A null playlist does not act as a clear: an earlier assignment stays.
    if (playlist.isNull())
        return;
    assignPlaylistCallback (playlist, callbackKey);
    assigned = playlist;
}

void PlaylistSubscription::clear()
{
    if (assigned.isNull())
        return;
    clearPlaylistCallback (assigned, callbackKey);
    // Forgetting the handle makes a second clear, such as the destructor's after a view's release,
    // do nothing.
    assigned = {};
}
} // namespace bridge
