#pragma once

#include "ui/bridge/EngineSubscription.h"
#include "ui/bridge/Handle.h"

#include <functional>
#include <memory>

namespace bridge
{
/** Keeps a view in step with one clip transition: whenever the engine reports a change of it
    (an effect added, removed or bypassed, a value, curve or the edited automation changed), the
    view's rebuild runs at the next frame, once however many changes came. The registration goes
    with this object. GUI thread. */
class TransitionChangeBuilder
{
public:
    TransitionChangeBuilder (Handle<MixClipTransitionHandle> transition, std::function<void()> rebuild);

    Handle<MixClipTransitionHandle> transition() const noexcept { return watched; }
    const EngineSubscription& subscription() const noexcept { return changes; }

private:
    Handle<MixClipTransitionHandle> watched;
    std::shared_ptr<int> guard = std::make_shared<int> (0);
    EngineSubscription changes { guard };
};
} // namespace bridge
