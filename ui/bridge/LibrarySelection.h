#pragma once

#include "ui/bridge/LibraryTab.h"
#include "ui/kit/Notifier.h"

#include <optional>

namespace bridge
{
/** What the library page shows: one of its two tabs (the mixes, the music library) or one
    playlist, by its index in the playlist library; exactly one of the two is set. Selecting a
    tab clears the playlist and selecting a playlist clears the tab; every change tells the
    listeners. Starts on the music tab. GUI thread. */
class LibrarySelection : public kit::Notifier
{
public:
    using Tab = LibraryTab;

    std::optional<Tab> tab() const noexcept { return selectedTab; }
    std::optional<int> playlist() const noexcept { return selectedPlaylist; }

    void selectTab (Tab tab);
    void selectPlaylist (int index);

    /** The music library or a playlist: the song list is shown. */
    bool showsSongs() const noexcept { return selectedPlaylist.has_value() || selectedTab == Tab::music; }

private:
    std::optional<Tab> selectedTab = Tab::music;
    std::optional<int> selectedPlaylist;
};
} // namespace bridge
