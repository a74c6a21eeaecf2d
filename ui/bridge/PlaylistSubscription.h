#pragma once

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/Handle.h"

#include <string>

namespace bridge
{
/** Gives the engine the playlist change entry point for `playlist`, named by `key`; the engine
    keeps one assignment in the process, so this replaces any other. GUI thread. */
void assignPlaylistCallback (Handle<PlaylistHandle> playlist, const std::string& key);
/** Ends the assignment made for `playlist` with `key`; another playlist's or another key's
    assignment stays. GUI thread. */
void clearPlaylistCallback (Handle<PlaylistHandle> playlist, const std::string& key);

/** A playlist view's hold on the engine's playlist change callback: a key of its own for the
    view's whole life ("playlist-view-<n>", from a counter of views), the playlist it assigned
    last, and a clear when it ends. The changes themselves reach the view through the playlist
    library service's `playlistContentChanged`. GUI thread only. */
class PlaylistSubscription
{
public:
    PlaylistSubscription();
    /** Clears this view's assignment (a newer one of another view stays). */
    ~PlaylistSubscription();

    PlaylistSubscription (const PlaylistSubscription&) = delete;
    PlaylistSubscription& operator= (const PlaylistSubscription&) = delete;

    const std::string& key() const noexcept { return callbackKey; }

    /** Assigns the callback for `playlist`, also when it is the one assigned before: another
        view may have taken the engine's one assignment since. */
    void assign (Handle<PlaylistHandle> playlist);
    /** Clears the assignment this view made, if any. */
    void clear();

    Handle<PlaylistHandle> playlist() const noexcept { return assigned; }

private:
    std::string callbackKey;
    Handle<PlaylistHandle> assigned;
};
} // namespace bridge
