#pragma once

#include "ui/bridge/Handle.h"
#include "ui/editing/MoveOperation.h"
#include "ui/editing/SongGridSection.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace editor
{
/** The kinds a canvas drag snaps to, in the order that sets each kind's penalty (0.2 for the
    first, none for the second, 0.1 for the rest) and its guide colour. */
std::array<editing::SnapPoint::Kind, 3> canvasSnapTargetKinds();

/** The score penalty of a kind, from its place in `canvasSnapTargetKinds`. */
double snapPenalty (editing::SnapPoint::Kind kind);

/** A candidate a value may snap to: the position and kind of `point`, offered to `value` alone. */
struct SnapCandidate
{
    double value = 0.0;
    editing::SnapPoint point;
};

/** A winning pairing of the ranking: how far its value moves (candidate − value) and where to. */
struct SnapWinner
{
    double offset = 0.0;
    editing::SnapPoint point;
};

/** The candidate ranking of every drag that snaps: each item edge against each value, then each
    candidate against its own value, get an offset (candidate − value) and a score (the offset's
    size plus the kind's penalty, `snapPenalty`, rounded to hundredths). The lowest score wins;
    all pairings of that score are returned, in that order (the first decides where the value
    goes). Empty when nothing is offered. Any thread. */
std::vector<SnapWinner> snapToCandidates (std::span<const double> values, std::span<const SnapCandidate> candidates,
                                          std::span<const editing::SnapPoint> itemEdges);

/** What snapping a dragged clip reads of the canvas and of the move in progress. The spans must
    outlive the call. */
struct ClipSnapContext
{
    /** The songs' grid sections by start, and for each the end of its last clip on the mix. */
    std::span<const editing::SongGridSection> sections;
    std::span<const double> songEnds;
    /** The beats the viewport shows (sets the grid step). */
    double visibleBeats = 0.0;
    /** The grid is released (command held, the grid-release flag, or a zoom of 600 px a beat and
        more): the clip follows the pointer exactly. */
    bool bypass = false;
    /** The move's snap points and its start position. */
    std::span<const editing::SnapPoint> snapPoints;
    double moveStart = 0.0;
    /** The move's earliest start and latest end, given only while two or more items are
        selected. */
    std::optional<bridge::TimeRange> selectionEdges;
};

/** Where a dragged clip starts and the guides it snapped to (never of kind `grid`; empty when it
    snapped to the grid alone or the bypass applied). */
struct ClipSnap
{
    double start = 0.0;
    std::vector<editing::SnapPoint> guides;
};

/** Snaps a clip proposed to start at `proposedStart` (beats) with `length` to the song grid, to
    the first bar of the clip's own grid landing on a bar of the song under it, and to the move's
    snap points (each against the clip's start, its end and the selection's edges), ranked by
    `snapToCandidates`. `clipGrid` is the clip's own grid (its inner start and grid
    origin). Any thread. */
ClipSnap snapDraggedClip (const ClipSnapContext& context, const editing::SongGridSection& clipGrid, double proposedStart,
                          double length);

/** As above, with the clip's grid read from the engine (GUI thread). */
ClipSnap snapDraggedClip (const ClipSnapContext& context, bridge::Handle<MixClipHandle> clip, double proposedStart,
                          double length);
} // namespace editor
