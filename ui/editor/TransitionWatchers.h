#pragma once

#include "ui/bridge/EngineSubscription.h"
#include "ui/bridge/Handle.h"

#include <functional>
#include <map>
#include <memory>

namespace editor
{
/** The change subscriptions of the transitions the canvas shows: a transition's view watches it
    while it is built, and the subscription goes with the first build that no longer shows it
    (the view went away or shows another transition). A change requests the canvas's rebuild.
    GUI thread. */
class TransitionWatchers
{
public:
    explicit TransitionWatchers (std::function<void()> changed);

    /** Starts a build: what the build does not watch is dropped at its end. */
    void beginBuild();
    /** Keeps (or makes) the subscription to `transition`. */
    void watch (bridge::Handle<MixClipTransitionHandle> transition);
    /** Ends the subscriptions of the transitions the build did not watch. */
    void endBuild();

    bool isWatching (bridge::Handle<MixClipTransitionHandle> transition) const { return watched.contains (transition.get()); }
    std::size_t size() const noexcept { return watched.size(); }

private:
    struct Entry
    {
        std::unique_ptr<bridge::EngineSubscription> subscription;
        bool seen = false;
    };

    std::function<void()> changed;
    std::shared_ptr<int> guard = std::make_shared<int> (0);
    std::map<MixClipTransitionHandle, Entry> watched;
};
} // namespace editor
