#pragma once

#include "ui/bridge/Handle.h"
#include "ui/editing/EditItem.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace editing
{
// Undo, redo and the lanes' states of the editor's mix. GUI thread.

void undo (bridge::Handle<MixHandle> mix);
void redo (bridge::Handle<MixHandle> mix);

/** One state per lane (0 to mix_numLanes − 1), read afresh from the engine on each call. */
std::vector<bool> laneCollapsedStates (bridge::Handle<MixHandle> mix);
std::vector<bool> laneMuteStates (bridge::Handle<MixHandle> mix);
std::vector<bool> laneSoloStates (bridge::Handle<MixHandle> mix);

/** Flips the mute of the lane of the selection's first item; nothing (and no batch) when the
    selection is empty or its first item has no lane. The engine records the change through
    its undo manager, so the toggle opens an unnamed transaction of its own: without it the
    change would join the previous command's step and be undone with it. */
void toggleMute (bridge::Handle<MixHandle> mix, std::span<const EditItem> selection);
/** The same for solo; without `additive` soloing a lane clears the other lanes' solo. */
void toggleSolo (bridge::Handle<MixHandle> mix, std::span<const EditItem> selection, bool additive);

/** The same toggles for a lane given by its index (the lane header's buttons and menu): in an
    unnamed transaction of their own and one notification batch; nothing for a lane the mix
    lacks. */
void toggleMute (bridge::Handle<MixHandle> mix, std::int64_t lane);
void toggleSolo (bridge::Handle<MixHandle> mix, std::int64_t lane, bool additive);

/** The user collapses or expands a lane: in an unnamed transaction of its own, like the mute
    and solo toggles, so that undoing the previous command leaves the lane as it is now. Nothing
    for a lane the mix lacks or a state it has already. */
void setLaneCollapsed (bridge::Handle<MixHandle> mix, std::int64_t lane, bool collapsed);

/** Collapses expanded lanes, the highest lane first and never `keep`, until at most
    `expandableLanes` stay expanded; the collapses join the open transaction. The lanes' states
    are read afresh, so a lane expanded a moment ago counts. Whether any lane was collapsed. */
bool collapseLanesToFit (bridge::Handle<MixHandle> mix, std::int64_t expandableLanes, std::optional<std::int64_t> keep = {});

/** Removes the lane in the transaction "Remove Lane"; nothing (and no transaction) for a lane
    the mix lacks. */
void removeLane (bridge::Handle<MixHandle> mix, std::int64_t lane);
} // namespace editing
