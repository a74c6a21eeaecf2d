#pragma once

#include <functional>

namespace bridge
{
class SongListSelection;
}

namespace editing
{
class SongListModel;

/** The editor's short-lived states that a keyboard edit of the range selection ends first: the
    song selection of the editor screen's song list, the row selection of the mix's song list, and
    an interaction in progress on the canvas. Each is optional; the owner keeps them alive while
    this refers to them. GUI thread. */
struct EditorTransients
{
    bridge::SongListSelection* songSelection = nullptr;
    SongListModel* songList = nullptr;
    std::function<void()> releasePendingInteraction;

    /** Clears both selections, telling their listeners, then releases the interaction. */
    void reset() const;
};
} // namespace editing
