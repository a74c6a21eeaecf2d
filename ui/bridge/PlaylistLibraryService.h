#pragma once

#include <memory>

namespace bridge
{
class AudioEngineBridge;

/** The engine-side service of the playlist library for the views: its playlists and their changes. Created once by the bridge's start-up; it holds nothing
    yet: its bindings and state come with the views that use them. GUI thread. */
class PlaylistLibraryService
{
public:
    /** The service, created on the first call for the starting bridge; the same one after. */
    static std::shared_ptr<PlaylistLibraryService> instance (AudioEngineBridge& bridge);
};
} // namespace bridge
