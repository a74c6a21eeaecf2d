/*
 * Keeps the chosen source as one optional playlist index and notifies listeners only after that
 * index has changed.
 */
#include "ui/bridge/SongSourceSelection.h"

namespace bridge
{
void SongSourceSelection::chooseLibrary()
{
    if (! index)
        return;
    index.reset();
    notify();
}

void SongSourceSelection::choosePlaylist (std::int64_t playlist)
{
    if (playlist < 0 || index == playlist)
        return;
    index = playlist;
    notify();
}
} // namespace bridge
