#pragma once

#include <memory>

namespace bridge
{
class AudioEngineBridge;

/** The engine-side service of the music library for the views: its songs, imports, analysis and their changes. Created once by the bridge's start-up; it holds nothing
    yet: its bindings and state come with the views that use them. GUI thread. */
class MusicLibraryService
{
public:
    /** The service, created on the first call for the starting bridge; the same one after. */
    static std::shared_ptr<MusicLibraryService> instance (AudioEngineBridge& bridge);
};
} // namespace bridge
