#pragma once

#include "ui/bridge/Handle.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace editing
{
class MixEditorState;
class SongListModel;

// The commands that lay songs on the mix one after another, alternating between lanes 0 and 1,
// each overlapping the one before by a transition. Each runs as one named undo step with the
// mix's notifications batched, gives every new song an intro and an outro copied from the mix's
// default transition preset when there is one (none when it lacks, or lacks that side), and adds
// tempo targets so that the tempo ramps to each song over its intro and holds until its outro.
//
// A song overlaps its neighbour by the default transition length L, or by half its own length
// when that is shorter, so that a short song's transitions never overlap each other and the next
// song always starts after it. A song of no beats is left out with an error line. Only analysed
// songs are placed. The commands iterate copies of the song list's rows, so a change the engine
// reports while they run does not touch what they iterate. GUI thread.

/** "Insert Songs": the analysed `songs`, in order, go in before row `index` of the song list
    (0 to the number of rows), the first where the outro of row `index` − 1 ends (that row's end
    without one) less the overlap, or at beat 0 before the first row. The rows from `index` on move so
    that the first of them begins where the last new song's outro begins; when it would land on
    the last new song's lane, all of them swap lanes 0 and 1. */
void insertSongs (bridge::Handle<MixHandle> mix, SongListModel& list, std::size_t index, std::span<const bridge::Handle<SongHandle>> songs);

/** "Reorder Songs": the list's selected rows (one block, from the first to the last selected)
    move to before row `index`; the rows after the drop point make room and the gap the block
    left closes. Dropped onto itself (index from the first selected row to one past the last),
    or without a selection, nothing changes and no step is recorded. */
void reorderSongs (bridge::Handle<MixHandle> mix, SongListModel& list, std::size_t index);

/** "Import songs": the songs whose analysis did not fail go after the end of the mix, the first
    where the outro of the song that ends last (lane 1's on a tie) begins; nothing else moves.
    An empty list after that records no step. */
void importSongsIntoMix (bridge::Handle<MixHandle> mix, std::span<const bridge::Handle<SongHandle>> songs);

/** "Added new song": a library song dropped on `lane` at `beat` (already snapped) over its whole
    number of beats. What it lands on on that lane is trimmed or removed, and so are the tempo
    targets under it. On lanes 0 and 1 it gets an intro and an outro from the crossfade preset
    ("X%20Fade.mtp", else the library's last preset, else none) over up to 64 beats, and a tempo
    target at its start; its song entry and that target join the editor's selection. A sample
    or a song on a higher lane gets neither, and the clip joins the selection. `resetDropHover`
    runs last (the drop handler's hover state). */
void addSongAtDrop (MixEditorState& editor, bridge::Handle<SongHandle> song, std::int64_t lane, double beat,
                    const std::function<void()>& resetDropHover = {});

/** The drop index of a drag over row `row` of the song list, `y` pixels below the row's top:
    before the first row within its top 12 pixels, otherwise after the row. */
std::size_t songListDropIndex (std::size_t row, int y) noexcept;
} // namespace editing
