/*
 * Hands the caller's rebuild to an engine subscription and remembers which transition it watches.
 */
#include "ui/bridge/TransitionChangeBuilder.h"

namespace bridge
{
TransitionChangeBuilder::TransitionChangeBuilder (Handle<MixClipTransitionHandle> transition, std::function<void()> rebuild)
    : watched (transition)
{
    changes.subscribeToTransition (transition, std::move (rebuild));
}
} // namespace bridge
