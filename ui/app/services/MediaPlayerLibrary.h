#pragma once

namespace app
{
/** The media playback library of the app (Qt Multimedia), made ready once at start. GUI thread. */
struct MediaPlayerLibrary
{
    /** Loads the media backend; throws std::runtime_error with the library's own message when
        it has none that can decode. */
    static void initialise();
};
} // namespace app
