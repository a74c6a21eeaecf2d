#pragma once

#include "ui/bridge/SongRecord.h"
#include "ui/editor/CanvasState.h"
#include "ui/kit/CanvasElement.h"
#include "ui/kit/DropTarget.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <vector>

namespace editor
{
/** The kind of a drag of library songs; its value is a `std::vector<bridge::SongRecord>`, the
    library's selected songs in the library's order. */
inline const QString songsDragKind = QStringLiteral ("songs");

/** The songs a drag of kind "songs" carries, or null for any other drag (or a value of another
    type). */
const std::vector<bridge::SongRecord>* draggedSongs (const kit::DragData& data);

/** The drop ghost's fill. */
inline const QColor songDropGhostFill { 0x3C, 0x45, 0x49 };

/** Where `song` would land when dropped on `lane` at `beat`: from `beat` snapped to the grid of
    the song under it (the song list's sections, the minor step of the viewport's zoom; the grid
    release does not apply here), over the song's number of beats (0 without a beat map). GUI
    thread. */
SongDropPreview songDropPreview (CanvasState& canvas, const bridge::SongRecord& song, std::int64_t lane, double beat);

/** The song drop target over the whole stack: it takes a single analysed library song, keeps the
    canvas's drop preview under the pointer while it hovers (the lane under the pointer, the beat
    at its x) and places the song as "Added new song" exactly where the preview showed it. Pointer
    hits go on to the layers below. GUI thread. */
std::vector<kit::CanvasElement> buildSongDropTargetLayer (CanvasState& canvas, const CanvasFrame& frame);

/** The drop preview's ghost: a raised tile at the preview's span on its lane, from the lane row's
    top and as high as the lane's feedback, inset 1 px on the left and 2 px on the right. Nothing
    without a preview or for a lane the layout lacks. Lets every pointer event pass. GUI thread. */
std::vector<kit::CanvasElement> buildSongDropGhostLayer (CanvasState& canvas, const CanvasFrame& frame);

/** One 1 px line per snap guide, over the canvas's full height, coloured by its kind; they let
    every pointer event pass. GUI thread. */
std::vector<kit::CanvasElement> buildSnapGuideLayer (CanvasState& canvas, const CanvasFrame& frame);
} // namespace editor
