#pragma once

#include "ui/bridge/Handle.h"
#include "ui/editing/EditItem.h"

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
} // namespace editing
