/*
 * Turns the engine's argument-free callback into a notification on whichever notifier is attached,
 * and keeps a file-local record of the playlist and key last assigned. That record decides whether
 * an edit made by the UI must be announced from here.
 */
#include "ui/bridge/PlaylistChangeEntry.h"

#include "ui/kit/Notifier.h"

#include <cstdio>

namespace
{
// Set by the playlist library service while it exists.
kit::Notifier* contentChangedSlot = nullptr;

struct Assignment
{
    bridge::Handle<PlaylistHandle> playlist;
    std::string key;
};
Assignment current;

void tellContentChanged()
{
    if (contentChangedSlot == nullptr)
    {
        std::fprintf (stderr, "Mixwell: a playlist changed before the playlist library service exists\n");
        std::fflush (stderr);
        return;
    }
    contentChangedSlot->notify();
}
} // namespace

extern "C" void mixwell_playlistChangeEntry (void)
{
    tellContentChanged();
}

namespace bridge
{
PlaylistChangeEntry::EntryPoint PlaylistChangeEntry::address() noexcept
{
    return &mixwell_playlistChangeEntry;
}

void PlaylistChangeEntry::attach (kit::Notifier* playlistContentChanged) noexcept
{
    contentChangedSlot = playlistContentChanged;
}

Handle<PlaylistHandle> PlaylistChangeEntry::assignedPlaylist() noexcept
{
    return current.playlist;
}

void PlaylistChangeEntry::editedByService (Handle<PlaylistHandle> playlist)
{
    // With playlist A assigned, an edit of A is left to the engine's callback and an edit of B is
    // told here; telling A as well would notify twice.
    if (playlist.isNull() || playlist == current.playlist)
        return;
    tellContentChanged();
}

void PlaylistChangeEntry::noteAssigned (Handle<PlaylistHandle> playlist, const std::string& key)
{
    current = { playlist, key };
}

void PlaylistChangeEntry::noteCleared (Handle<PlaylistHandle> playlist, const std::string& key)
{
    // If view 2 assigned after view 1, a late clear from view 1 carries the old key and must leave
    // view 2's record standing.
    if (! current.playlist.isNull() && current.playlist == playlist && current.key == key)
        current = {};
}
} // namespace bridge
