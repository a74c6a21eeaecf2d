#pragma once

#include "ui/bridge/Handle.h"
#include "ui/bridge/TimeRange.h"
#include "ui/editing/MoveOperation.h"
#include "ui/editing/SongGridSection.h"

#include <cstdint>
#include <vector>

namespace editor
{
/** A drag of one clip's start or end edge: one undo step, "Mix Clip range changed", opened when
    the drag begins. At each update the accumulated distance moves the edge from where it began;
    unless snapping is off the edge snaps to the nearest point of the clip's own beat grid or an
    edge of another clip or a transition (`snapToCandidates`); the range is then kept inside
    the clip's song on the mix and at least one beat long, and handed to the engine with the
    other clips of the lane trimmed to it. The end sorts the mix's clips. GUI thread. */
class ClipResizeSession
{
public:
    /** What the drag read when it began. */
    struct Snapshot
    {
        bridge::TimeRange range;
        bridge::TimeRange bounds;
        std::int64_t songBeats = 0;
    };

    static constexpr const char* undoName = "Mix Clip range changed";

    /** Begins the drag: reads the snapshot and the other items' edges and opens the undo step. */
    ClipResizeSession (bridge::Handle<MixHandle> mix, bridge::Handle<MixClipHandle> clip, bool startEdge);

    /** The pointer moved `deltaBeats`; the edge snaps unless `free`, on the clip's grid with
        `fineGridStep`. Applies the range and returns the guides of the edges it snapped to
        (never a grid point). */
    std::vector<editing::SnapPoint> update (double deltaBeats, bool free, double fineGridStep);
    /** Sorts the mix's clips. */
    void end();

    /** The range for a wanted edge: inside the song's extent on the mix, from (range end −
        bounds end) to the rounded (range start + song beats − bounds start), then at least one
        beat long against the other edge. The one-beat rule wins where the two cross (a clip in
        its song's last beat): the range is never inverted. A wanted edge that is not a number
        keeps the snapshot's. Any thread. */
    static bridge::TimeRange limitedRange (const Snapshot& snapshot, bool startEdge, double wantedEdge);

    bridge::Handle<MixClipHandle> clip() const noexcept { return resized; }
    bool isStartEdge() const noexcept { return startEdge; }
    const Snapshot& snapshot() const noexcept { return taken; }
    const std::vector<editing::SnapPoint>& itemEdges() const noexcept { return edges; }

private:
    bridge::Handle<MixHandle> mix;
    bridge::Handle<MixClipHandle> resized;
    bool startEdge;
    Snapshot taken;
    editing::SongGridSection grid;
    double edgeAtStart = 0.0;
    double accumulated = 0.0;
    std::vector<editing::SnapPoint> edges;
};
} // namespace editor
