/*
 * Finds the start of a dragged clip by letting several snap targets compete on distance plus a
 * penalty for their kind. The proposed start yields a grid candidate, and the clip's first own bar
 * may yield a downbeat candidate. The clip's edges, and those of a larger selection, are paired
 * with the move's snap points. `snapToCandidates` ranks all of these, its first winner shifts the
 * clip, and the winners that are not of the grid become guides.
 */
#include "ui/editor/SnapDraggedClip.h"

#include "ui/editing/GridStep.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace editor
{
namespace
{
    using editing::SnapPoint;

    // Bar positions come back from the engine with rounding from the seconds they were
    // computed from: within this they count as on the line.
    constexpr double tolerance = 0.000001;

    // Counts whole major steps from the origin. With origin 0, step 4 and inner start 5, the
    // quotient 1.25 is rounded up to 2 and the bar is 8. An inner start of 8.0000000001 stays at
    // bar 8, where rounding up alone would skip to 12. The distance is multiplied by the step so
    // that the tolerance is in beats, not in steps.
    double firstBarAtOrAfter (double origin, double innerStart, double majorStep)
    {
        const double q = (innerStart - origin) / majorStep;
        const double nearest = std::round (q);
        const double n = std::abs (q - nearest) * majorStep <= tolerance ? nearest : std::ceil (q);
        return origin + n * majorStep;
    }

    // The section holding `position`: the last when at or after its start, else the one whose
    // start it is at or after and the next one's it is before.
    std::optional<std::size_t> sectionHolding (std::span<const editing::SongGridSection> sections, double position)
    {
        if (sections.empty())
            return std::nullopt;
        if (position >= sections.back().start)
            return sections.size() - 1;
        for (std::size_t j = 0; j + 1 < sections.size(); ++j)
            if (sections[j].start <= position && position < sections[j + 1].start)
                return j;
        // With sections sorted by start, a position before the first one ends up here.
        return std::nullopt;
    }

    // Rounding turns near ties into exact ones: a downbeat 0.154 beats away and an item edge 0.05
    // away (plus 0.1) both score 0.15, so both win.
    double roundedScore (double offset, SnapPoint::Kind kind)
    {
        return std::round ((std::abs (offset) + snapPenalty (kind)) * 100.0) / 100.0;
    }
} // namespace

std::array<SnapPoint::Kind, 3> canvasSnapTargetKinds()
{
    return { SnapPoint::Kind::grid, SnapPoint::Kind::downbeats, SnapPoint::Kind::itemEdge };
}

double snapPenalty (SnapPoint::Kind kind)
{
    const auto kinds = canvasSnapTargetKinds();
    if (kind == kinds[0])
        return 0.2;
    if (kind == kinds[1])
        return 0.0;
    return 0.1;
}

std::vector<SnapWinner> snapToCandidates (std::span<const double> values, std::span<const SnapCandidate> candidates,
                                          std::span<const SnapPoint> itemEdges)
{
    std::vector<SnapWinner> pairings;
    pairings.reserve (values.size() * itemEdges.size() + candidates.size());
    for (const double value : values)
        for (const auto& point : itemEdges)
            pairings.push_back ({ point.position - value, point });
    // Appended after the item edges, so on a tie an item edge comes first and decides the offset.
    for (const auto& candidate : candidates)
        pairings.push_back ({ candidate.point.position - candidate.value, candidate.point });

    double best = std::numeric_limits<double>::infinity();
    for (const auto& pairing : pairings)
        best = std::min (best, roundedScore (pairing.offset, pairing.point.kind));
    // Exact comparison works because the same function yields both numbers from the same inputs.
    // With no pairings `best` stays infinite and the result is empty.
    std::erase_if (pairings, [best] (const SnapWinner& pairing) { return roundedScore (pairing.offset, pairing.point.kind) != best; });
    return pairings;
}

ClipSnap snapDraggedClip (const ClipSnapContext& context, const editing::SongGridSection& clipGrid, double proposedStart,
                          double length)
{
    const double a = proposedStart;
    if (context.bypass)
        return { a, {} };

    const auto grid = editing::gridStepForZoom (context.visibleBeats);
    std::vector<SnapCandidate> candidates { { a, { editing::snapToSongGrid (context.sections, a, grid.minorStep), SnapPoint::Kind::grid } } };

    const double s = clipGrid.innerStart;
    // The clip's first bar as a mix position: its distance from the inner start, added to the
    // proposed start. With origin 0, inner start 5 and step 4 the bar is 8, so a clip proposed at
    // 100 has it at 103. If the song's nearest bar is 104, the offset is 1 and the clip would
    // start at 101.
    const double p = firstBarAtOrAfter (clipGrid.gridOrigin, s, grid.majorStep) + a - s;
    const double o = editing::snapToSongGrid (context.sections, p, grid.majorStep);
    if (const auto section = sectionHolding (context.sections, o);
        section && *section < context.songEnds.size() && o < context.songEnds[*section])
        candidates.insert (candidates.begin(), { p, { o, SnapPoint::Kind::downbeats } });

    std::vector<double> edges { a };
    // Skips equal edges, as when the dragged clip is itself the first of the selection; a repeated
    // edge would pair with the same snap points again and repeat their guides.
    const auto addEdge = [&edges] (double value)
    {
        if (std::find (edges.begin(), edges.end(), value) == edges.end())
            edges.push_back (value);
    };
    addEdge (a + length);
    if (context.selectionEdges)
    {
        // The selection's edges are moved by the distance the clip has moved, so the whole
        // selection can snap while keeping its shape.
        const double shift = a - context.moveStart;
        addEdge (context.selectionEdges->start + shift);
        addEdge (context.selectionEdges->end + shift);
    }

    ClipSnap snapped { a, {} };
    const auto winners = snapToCandidates (edges, candidates, context.snapPoints);
    if (! winners.empty())
        snapped.start = a + winners.front().offset;
    for (const auto& winner : winners)
        if (winner.point.kind != SnapPoint::Kind::grid)
            snapped.guides.push_back (winner.point);
    return snapped;
}

ClipSnap snapDraggedClip (const ClipSnapContext& context, bridge::Handle<MixClipHandle> clip, double proposedStart,
                          double length)
{
    return snapDraggedClip (context, editing::SongGridSection::ofFirstClip (clip), proposedStart, length);
}
} // namespace editor
