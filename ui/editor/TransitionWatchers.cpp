/*
 * Keeps one change subscription per transition across canvas builds by mark and sweep: beginBuild
 * clears the marks, watch sets them, and endBuild drops what stayed unmarked.
 */
#include "ui/editor/TransitionWatchers.h"

namespace editor
{
TransitionWatchers::TransitionWatchers (std::function<void()> onChange) : changed (std::move (onChange)) {}

void TransitionWatchers::beginBuild()
{
    for (auto& [handle, entry] : watched)
        entry.seen = false;
}

void TransitionWatchers::watch (bridge::Handle<MixClipTransitionHandle> transition)
{
    if (! transition)
        return;
    auto& entry = watched[transition.get()];
    entry.seen = true;
    // A transition seen in an earlier build keeps its subscription instead of subscribing again.
    if (entry.subscription != nullptr)
        return;
    entry.subscription = std::make_unique<bridge::EngineSubscription> (guard);
    entry.subscription->subscribeToTransition (transition, [this] {
        if (changed)
            changed();
    });
}

void TransitionWatchers::endBuild()
{
    std::erase_if (watched, [] (const auto& item) { return ! item.second.seen; });
}
} // namespace editor
