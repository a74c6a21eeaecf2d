/*
 * Switches the library page between a tab and a playlist, resetting the other before listeners are
 * told and ignoring a repeated choice.
 */
#include "ui/bridge/LibrarySelection.h"

namespace bridge
{
void LibrarySelection::selectTab (Tab tab)
{
    if (selectedTab == tab && ! selectedPlaylist)
        return;
    selectedTab = tab;
    selectedPlaylist.reset();
    notify();
}

void LibrarySelection::selectPlaylist (int index)
{
    if (selectedPlaylist == index && ! selectedTab)
        return;
    selectedPlaylist = index;
    selectedTab.reset();
    notify();
}
} // namespace bridge
