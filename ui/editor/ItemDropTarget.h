#pragma once

#include "ui/editor/CanvasState.h"
#include "ui/kit/CanvasElement.h"

#include <QColor>
#include <QPointF>
#include <QString>
#include <Qt>

#include <cstdint>
#include <vector>

namespace editor
{
/** The kind of a drag of the mix's own items; the move it performs is the canvas's `move`. */
inline const QString itemsDragKind = QStringLiteral ("items");

/** A song entry or a clip is dragged by a point above its lane's feedback: the lane of a drag is
    looked up this far below the pointer. */
inline constexpr double itemDragLaneOffset = 20.0;

/** The colour of the line between the deck pair's lanes while a drag swaps them. */
inline const QColor pairBoundaryColour { 0xCA, 0xD4, 0xD7 };

/** Where a drag tells the move its items go: a lane and a move position in beats. */
struct MoveTarget
{
    std::int64_t lane = 0;
    double position = 0.0;
};

/** The target for a drag point (content coordinates): the lane 20 px below the pointer and the
    move position, snapped as the primary item snaps. The move's start position is the drag's
    position in beats when it began, so the primary item is proposed to start at its own start
    plus the pointer's travel: a clip snaps to the song grid, the bars of the song under it and
    the other items' edges; a song entry does the same by its first clip over its whole length; a
    clip transition, and a structure interval (which keeps the move's lane), snap to the grid and
    the edges; other items follow the pointer. Where
    snapping is off (`isFreePositioning`) the pointer's position stays as it is. Sets
    the canvas's snap guides (none where only the grid was met or nothing snapped) and rebuilds
    when they change. GUI thread. */
MoveTarget snappedMoveTarget (CanvasState& canvas, const CanvasFrame& frame, QPointF point, Qt::KeyboardModifiers modifiers);

/** The drop target of the dragged items over the whole stack (built only while an item drag
    runs): it takes the hover, so nothing below reacts during the drag; each move tells the
    canvas's move its snapped target, the drop applies it as "Move items" and ends it, and leaving
    clears the guides. In paired-lane mode it is followed by the pair boundary line: 1 px high,
    2 px above lane 1's row, as wide as that row. GUI thread. */
std::vector<kit::CanvasElement> buildItemDropTargetLayer (CanvasState& canvas, const CanvasFrame& frame);
} // namespace editor
