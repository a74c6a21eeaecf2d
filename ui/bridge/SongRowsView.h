#pragma once

#include "ui/bridge/SongRecord.h"

#include <vector>

class QAbstractScrollArea;
class QWidget;

namespace bridge
{
class SongListSelection;

/** What a song list's controller shows its songs on: a scrolling view of one row per song
    (the song table). The controller hands it every list it computes and asks it to bring a
    row into sight; the registry of drag auto-scroll is given its scroll area. GUI thread. */
class SongRowsView
{
public:
    virtual ~SongRowsView() = default;

    /** Makes the rows the songs', in order, marking those the selection holds. */
    virtual void showSongs (const std::vector<SongRecord>& songs, const SongListSelection& selection) = 0;
    /** Scrolls by the least amount that shows row `row` whole; nothing for a row it lacks. */
    virtual void revealRow (int row) = 0;
    virtual QAbstractScrollArea& scrollArea() = 0;
    /** The widget a page lays out: the scroll area, or the panel around it. */
    virtual QWidget& viewWidget();

    /** The scroll position that shows a row whole by the least movement: down by the overflow
        when its bottom lies below the visible part, else up to its top when that lies above;
        clamped to 0…`maximum`. Positions and edges are in content pixels, `rowBottom` just
        below the row. */
    static int positionShowingRow (int rowTop, int rowBottom, int position, int visibleHeight, int maximum);
};
} // namespace bridge
