#pragma once

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/Handle.h"

#include <string>

namespace kit
{
class Notifier;
}

namespace bridge
{
/** The one native entry point that the playlist views give the engine as the playlist change
    callback, and what the UI knows of the engine's one assignment of it.

    The engine calls the entry point (on the GUI thread) after each change of the playlist it was
    last assigned for; the entry point tells the playlist library service's
    `playlistContentChanged`, which reaches it through the slot that the service sets at its
    creation. Called while no service is attached, it writes
    "Mixwell: a playlist changed before the playlist library service exists" to stderr and does
    nothing else.

    The engine reports the changes of one playlist only, so a view showing another playlist
    would miss the service's own edits of it: `editedByService` covers them.

    GUI thread only. */
class PlaylistChangeEntry
{
public:
    using EntryPoint = void (*) (void);

    /** The native address handed to the engine. */
    static EntryPoint address() noexcept;

    /** The service's `playlistContentChanged` (its creation), or nullptr (its end). */
    static void attach (kit::Notifier* playlistContentChanged) noexcept;

    /** The playlist of the engine's current assignment, null when none stands. */
    static Handle<PlaylistHandle> assignedPlaylist() noexcept;

    /** After the service changed the songs of `playlist` itself: tells `playlistContentChanged`
        once when the engine will not (the playlist is not the assigned one). */
    static void editedByService (Handle<PlaylistHandle> playlist);

    /** Records an assignment the UI made (`playlist_assignChangeCallback`): it replaces any. */
    static void noteAssigned (Handle<PlaylistHandle> playlist, const std::string& key);
    /** Records a clear the UI made: it ends the assignment only for the same playlist and key,
        as the engine's does. */
    static void noteCleared (Handle<PlaylistHandle> playlist, const std::string& key);
};
} // namespace bridge
