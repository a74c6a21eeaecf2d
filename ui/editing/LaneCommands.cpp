/*
 * Steps the mix's history and changes its lanes: mute, solo, collapse and removal. The selection
 * forms reduce the selection to one lane and call the lane forms. Those check the lane against the
 * engine's current lanes before opening a transaction, so a lane out of range leaves no undo step
 * behind.
 */
#include "ui/editing/LaneCommands.h"

#include "ui/bridge/Bound.h"
#include "ui/editing/TransactionScope.h"
#include "ui/editing/ItemRemoval.h"

#include <algorithm>

namespace editing
{
namespace
{
    // Entry i of the result is lane i, read afresh from the engine, so its size also serves as the
    // lane count in the range checks.
    template <typename Read>
    std::vector<bool> laneStates (bridge::Handle<MixHandle> mix, Read&& read)
    {
        const auto lanes = MIXWELL_ENGINE (mix_numLanes) (mix);
        std::vector<bool> states;
        for (std::int64_t lane = 0; lane < lanes; ++lane)
            states.push_back (read (lane));
        return states;
    }

    // Only the first selected item decides the lane; the others are ignored. An empty selection or
    // an item without a lane gives none, and the command then does nothing.
    std::optional<std::int64_t> laneOfFirst (bridge::Handle<MixHandle> mix, std::span<const EditItem> selection)
    {
        if (selection.empty())
            return std::nullopt;
        return laneOfEditItem (selection.front(), mix);
    }

    template <typename Toggle>
    void toggleLane (bridge::Handle<MixHandle> mix, std::int64_t lane, std::vector<bool> (*states) (bridge::Handle<MixHandle>),
                     Toggle&& toggle)
    {
        const auto current = states (mix);
        if (lane < 0 || lane >= static_cast<std::int64_t> (current.size()))
            return;
        beginEditTransaction (mix, QString());
        // The batch lives until the function returns, so it spans the toggle. With states {false,
        // true}, toggling lane 1 passes false.
        NotificationBatch batch (mix);
        toggle (lane, ! current[static_cast<std::size_t> (lane)]);
    }
} // namespace

void undo (bridge::Handle<MixHandle> mix)
{
    MIXWELL_ENGINE (mix_undo) (mix);
}

void redo (bridge::Handle<MixHandle> mix)
{
    MIXWELL_ENGINE (mix_redo) (mix);
}

std::vector<bool> laneCollapsedStates (bridge::Handle<MixHandle> mix)
{
    return laneStates (mix, [mix] (std::int64_t lane) { return MIXWELL_ENGINE (mix_laneCollapsedState) (mix, lane); });
}

std::vector<bool> laneMuteStates (bridge::Handle<MixHandle> mix)
{
    return laneStates (mix, [mix] (std::int64_t lane) { return MIXWELL_ENGINE (mix_laneMuteState) (mix, lane); });
}

std::vector<bool> laneSoloStates (bridge::Handle<MixHandle> mix)
{
    return laneStates (mix, [mix] (std::int64_t lane) { return MIXWELL_ENGINE (mix_laneSoloState) (mix, lane); });
}

void toggleMute (bridge::Handle<MixHandle> mix, std::span<const EditItem> selection)
{
    if (const auto lane = laneOfFirst (mix, selection))
        toggleMute (mix, *lane);
}

void toggleSolo (bridge::Handle<MixHandle> mix, std::span<const EditItem> selection, bool additive)
{
    if (const auto lane = laneOfFirst (mix, selection))
        toggleSolo (mix, *lane, additive);
}

void toggleMute (bridge::Handle<MixHandle> mix, std::int64_t lane)
{
    toggleLane (mix, lane, &laneMuteStates,
                [mix] (std::int64_t index, bool muted) { MIXWELL_ENGINE (mix_setLaneMuteState) (mix, index, muted); });
}

void toggleSolo (bridge::Handle<MixHandle> mix, std::int64_t lane, bool additive)
{
    // The engine's last flag is the reverse of `additive`: a plain solo passes true, an additive
    // one false.
    toggleLane (mix, lane, &laneSoloStates, [mix, additive] (std::int64_t index, bool soloed) {
        MIXWELL_ENGINE (mix_setLaneSoloState) (mix, index, soloed, ! additive);
    });
}

void setLaneCollapsed (bridge::Handle<MixHandle> mix, std::int64_t lane, bool collapsed)
{
    // A lane already in the wanted state returns early, so repeating the call adds no undo step.
    const auto states = laneCollapsedStates (mix);
    if (lane < 0 || lane >= static_cast<std::int64_t> (states.size()) || states[static_cast<std::size_t> (lane)] == collapsed)
        return;
    beginEditTransaction (mix, QString());
    MIXWELL_ENGINE (mix_setLaneCollapsedState) (mix, lane, collapsed);
}

bool collapseLanesToFit (bridge::Handle<MixHandle> mix, std::int64_t expandableLanes, std::optional<std::int64_t> keep)
{
    const auto states = laneCollapsedStates (mix);
    auto expanded = static_cast<std::int64_t> (std::count (states.begin(), states.end(), false));
    bool collapsedAny = false;
    // Collapses from the last lane upwards until few enough are expanded. With five expanded
    // lanes, room for three and lane 4 kept, lanes 3 and 2 collapse and 0, 1 and 4 stay open. The
    // kept lane still counts as expanded, so the limit can be missed when it is 0. An empty `keep`
    // equals no lane.
    for (auto lane = static_cast<std::int64_t> (states.size()) - 1; lane >= 0 && expanded > expandableLanes; --lane)
    {
        if (states[static_cast<std::size_t> (lane)] || lane == keep)
            continue;
        // Unlike `setLaneCollapsed`, this opens no transaction of its own.
        MIXWELL_ENGINE (mix_setLaneCollapsedState) (mix, lane, true);
        --expanded;
        collapsedAny = true;
    }
    return collapsedAny;
}

void removeLane (bridge::Handle<MixHandle> mix, std::int64_t lane)
{
    if (lane < 0 || lane >= MIXWELL_ENGINE (mix_numLanes) (mix))
        return;
    beginEditTransaction (mix, undoName::removeLane);
    MIXWELL_ENGINE (mix_removeLane) (mix, lane);
}
} // namespace editing
