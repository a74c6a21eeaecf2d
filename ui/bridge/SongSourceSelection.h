#pragma once

#include "ui/kit/Notifier.h"

#include <cstdint>
#include <optional>

namespace bridge
{
/** What the library view's song list lists: the music library, or one playlist by its index in
    the playlist library; exactly one of the two is chosen. Choosing the library clears the
    playlist, choosing a playlist clears the library flag; a change tells the listeners, choosing
    what is already chosen tells nobody. Starts on the music library. GUI thread. */
class SongSourceSelection : public kit::Notifier
{
public:
    bool isLibrary() const noexcept { return ! index.has_value(); }
    std::optional<std::int64_t> playlistIndex() const noexcept { return index; }

    void chooseLibrary();
    /** A negative index chooses nothing. */
    void choosePlaylist (std::int64_t playlist);

private:
    std::optional<std::int64_t> index;
};
} // namespace bridge
