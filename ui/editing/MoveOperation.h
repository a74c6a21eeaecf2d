#pragma once

#include "ui/bridge/Handle.h"
#include "ui/bridge/TimeRange.h"
#include "ui/editing/EditItem.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace editing
{
class MixEditorState;

/** A position a drag may snap to. */
struct SnapPoint
{
    enum class Kind
    {
        itemEdge,
        grid,
        downbeats
    };
    double position = 0.0;
    Kind kind = Kind::itemEdge;
};

/** What a move carries, captured once from the moved items (items, then extra items) when the
    move is made. Per-lane entries exist for the mix's lanes only: a moved clip whose stored lane
    the mix lacks is in no entry. */
struct MoveSnapshot
{
    std::vector<std::optional<bridge::TimeRange>> clipRangeByLane;
    std::vector<std::optional<bridge::TimeRange>> transitionRangeByLane;
    std::optional<bridge::TimeRange> intervalSpan;
    std::optional<bridge::TimeRange> tempoTargetSpan;
    double earliestStart = 0.0;
    double latestEnd = 0.0;
    std::int64_t lastContentLane = -1;

    static MoveSnapshot of (const std::vector<EditItem>& movedItems, bridge::Handle<MixHandle> mix);
};

/** A drag of edit items along the timeline and across lanes: made when the drag starts (the
    mix is not touched), told the drop position while it lasts, applied at most once as the step
    "Move items". Applying first clears the room where the items land (what they would cover is
    trimmed on its near side or removed), then moves everything by one beat offset and one lane
    mapping; items mapped to a lane the mix lacks are deleted. GUI thread. */
class MoveOperation
{
public:
    MoveOperation (MixEditorState& editor, std::vector<EditItem> items, const SongsByLane& songsByLane, std::int64_t startLane,
                   EditItem primaryItem, double startPosition, bool pairedLaneMode = false, std::vector<EditItem> extraItems = {});

    /** The drop position now; a position that is not finite keeps the last finite one. */
    void updateTarget (std::int64_t lane, double position);

    /** Performs the move; `nested` when it is a step of a command that has opened the
        transaction and the batch itself. */
    void apply (bool nested = false);

    /** The collision pass of `apply` alone, joining the caller's transaction: what the items
        would land on among the mix's other objects (`laneCount` lanes) is trimmed or removed,
        and nothing moves. For a command that places new objects itself (a paste). */
    void clearDestination (std::int64_t laneCount);

    /** Whether the item moves: listed, or a clip or transition of a moved song. */
    bool isPartOfMove (const EditItem& item) const;

    /** The lane an item on `lane` lands on (it may not exist). */
    std::int64_t mappedLane (std::int64_t lane) const noexcept;

    /** The part of `range` on `lane` that the moved clips would cover where they are now: the
        overlap with the span of the moved clips that land on that lane (through `mappedLane`,
        so the deck pair's swap shades the lane the drop trims), shifted by the beat delta. None
        where nothing lands or the overlap is empty. */
    std::optional<bridge::TimeRange> dragOverlapRange (std::int64_t lane, bridge::TimeRange range) const;

    const MoveSnapshot& snapshot() const noexcept { return moved; }
    const std::vector<SnapPoint>& snapPoints() const noexcept { return snaps; }
    const EditItem& primaryItem() const noexcept { return primary; }
    /** The drop position the move was made at. */
    double startPositionInBeats() const noexcept { return startPosition; }
    /** Whether lanes 0 and 1 swap instead of shifting. */
    bool isPairedLaneMode() const noexcept { return pairedLaneMode; }
    bool isApplied() const noexcept { return applied; }
    double beatDelta() const noexcept { return currentPosition - startPosition; }
    /** The lane the move was made on. */
    std::int64_t startLaneIndex() const noexcept { return startLane; }
    std::int64_t laneDelta() const noexcept { return currentLane - startLane; }

private:
    std::vector<EditItem> movedItems() const;
    void moveTransitions (std::int64_t laneCount);
    void moveOthers (std::int64_t laneCount);

    MixEditorState& editor;
    bool pairedLaneMode;
    MoveSnapshot moved;
    std::vector<SnapPoint> snaps;
    std::vector<EditItem> items;
    std::vector<EditItem> extraItems;
    bool applied = false;
    EditItem primary;
    double startPosition, currentPosition;
    std::int64_t startLane, currentLane;
};
} // namespace editing
