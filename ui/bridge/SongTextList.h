#pragma once

#include "ui/bridge/SongRecord.h"

#include <vector>

class QListWidget;

namespace bridge
{
class SongListSelection;

// The text-only song list that stands in for the library and decks lists until their rows are
// drawn: one row per song, its display name, selected songs in bold. GUI thread.

/** Makes the list's rows the songs', reusing the rows it has. */
void showSongs (QListWidget& list, const std::vector<SongRecord>& songs, const SongListSelection& selection);

/** The scroll position that shows a row whole by the least movement: down by the overflow when
    its bottom lies below the visible part, else up to its top when that lies above; clamped to
    0…`maximum`. Positions and edges are in content pixels, `rowBottom` just below the row. */
int positionShowingRow (int rowTop, int rowBottom, int position, int visibleHeight, int maximum);

/** Scrolls the list so that its row `row` shows whole; nothing for a row it does not hold. */
void revealRow (QListWidget& list, int row);
} // namespace bridge
