#pragma once

#include <memory>

namespace bridge
{
class AudioEngineBridge;

/** The engine-side service of the song player for the views: the loaded song, playback and its changes. Created once by the bridge's start-up; it holds nothing
    yet: its bindings and state come with the views that use them. GUI thread. */
class SongPlayerService
{
public:
    /** The service, created on the first call for the starting bridge; the same one after. */
    static std::shared_ptr<SongPlayerService> instance (AudioEngineBridge& bridge);
};
} // namespace bridge
