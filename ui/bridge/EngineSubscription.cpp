/*
 * Turns the engine's change callbacks into view refreshes that run at the next frame. A subscribe
 * call ends the old subscription, stores the new state with begin, then makes the closures and
 * registers them; begin must come before makeClosure, which reads what it stored. A closure that
 * runs requests a frame under its callback's identity, and that frame runs the refresh. Closures
 * and frames hold the refreshes weakly, so resetting them in unsubscribe silences whatever is
 * still on its way.
 */
#include "ui/bridge/EngineSubscription.h"

#include "toolkit/FrameClock.h"
#include "toolkit/UiObject.h"
#include "ui/bridge/Bound.h"

#include <utility>

namespace bridge
{
// Shared with the closures (weakly), so that a closure outliving the subscription finds nothing
// to run.
struct EngineSubscription::Refreshes
{
    // Sized for a mix, which uses all three; the other families leave empty functions in the slots
    // they do not need.
    std::array<Refresh, 3> byCallback;
};

EngineSubscription::EngineSubscription (std::weak_ptr<const void> viewGuard) : view (std::move (viewGuard))
{
    // The numbers come from the frame clock's own counter because each identity doubles as the key
    // of its callback's frame request. A number from elsewhere could match another requester's key
    // and disturb its frames.
    for (auto& identity : identities)
        identity = static_cast<std::int64_t> (toolkit::FrameClock::nextKey());
}

EngineSubscription::~EngineSubscription()
{
    unsubscribe();
}

bool EngineSubscription::isSubscribedTo (Family wanted, std::uintptr_t address) const noexcept
{
    // An address alone does not tell which kind of object it belongs to, so the family must match
    // too. Without a subscription the family is none, which no caller asks for, so a null handle's
    // address never matches.
    return family == wanted && subscribed == address;
}

void EngineSubscription::subscribeToMix (Handle<MixHandle> mix, Refresh itemsAddedOrRemoved, Refresh rangesChanged,
                                         Refresh timelineChanged, MixEnd end)
{
    // A repeated call keeps the refreshes given first and drops the new ones, so whatever a
    // refresh captures must stay valid for as long as the subscription lasts.
    if (isSubscribedTo (Family::mix, mix.address()))
        return;
    // Has to run before begin, which overwrites the address and count needed to end the old
    // subscription, and before the null test, so that a null handle still ends it.
    unsubscribe();
    if (mix.isNull())
        return;
    begin (Family::mix, mix.address(),
           { std::move (itemsAddedOrRemoved), std::move (rangesChanged), std::move (timelineChanged) }, 3,
           end == MixEnd::byFirst ? 0 : 1);
    // These locals keep the closures alive until the engine has been given their handles, since
    // the member array holds them only weakly.
    const auto first = makeClosure (0), second = makeClosure (1), third = makeClosure (2);
    MIXWELL_ENGINE (mix_registerChangeClosures) (mix, first->handle(), identities[0], second->handle(), identities[1],
                                                 third->handle(), identities[2]);
}

void EngineSubscription::subscribeToClip (Handle<MixClipHandle> clip, Refresh changed)
{
    if (isSubscribedTo (Family::clip, clip.address()))
        return;
    unsubscribe();
    if (clip.isNull())
        return;
    // The count is 2 although there is one refresh, because the engine call takes a pair of
    // callbacks. The second closure finds its slot empty and returns without requesting a frame.
    begin (Family::clip, clip.address(), { std::move (changed), Refresh {}, Refresh {} }, 2, 0);
    const auto first = makeClosure (0), second = makeClosure (1);
    MIXWELL_ENGINE (mixClip_registerChangeClosure) (clip, first->handle(), identities[0], second->handle(), identities[1]);
}

void EngineSubscription::subscribeToTransition (Handle<MixClipTransitionHandle> transition, Refresh changed)
{
    if (isSubscribedTo (Family::transition, transition.address()))
        return;
    unsubscribe();
    if (transition.isNull())
        return;
    begin (Family::transition, transition.address(), { std::move (changed), Refresh {}, Refresh {} }, 1, 0);
    const auto only = makeClosure (0);
    MIXWELL_ENGINE (mixClipTransition_registerChangeClosure) (transition, only->handle(), identities[0]);
}

void EngineSubscription::subscribeToInterval (Handle<StructureIntervalHandle> interval, Refresh changed, Refresh rangeChanged)
{
    if (isSubscribedTo (Family::interval, interval.address()))
        return;
    unsubscribe();
    if (interval.isNull())
        return;
    begin (Family::interval, interval.address(), { std::move (changed), std::move (rangeChanged), Refresh {} }, 2, 0);
    const auto first = makeClosure (0), second = makeClosure (1);
    MIXWELL_ENGINE (structureInterval_registerChangeClosure) (interval, first->handle(), identities[0], second->handle(),
                                                              identities[1]);
}

void EngineSubscription::unsubscribeFromMix (Handle<MixHandle> mix)
{
    if (isSubscribedTo (Family::mix, mix.address()))
        unsubscribe();
}

void EngineSubscription::unsubscribeFromClip (Handle<MixClipHandle> clip)
{
    if (isSubscribedTo (Family::clip, clip.address()))
        unsubscribe();
}

void EngineSubscription::unsubscribeFromTransition (Handle<MixClipTransitionHandle> transition)
{
    if (isSubscribedTo (Family::transition, transition.address()))
        unsubscribe();
}

void EngineSubscription::unsubscribeFromInterval (Handle<StructureIntervalHandle> interval)
{
    if (isSubscribedTo (Family::interval, interval.address()))
        unsubscribe();
}

void EngineSubscription::begin (Family newFamily, std::uintptr_t address, std::array<Refresh, 3> given, int count, int ending)
{
    family = newFamily;
    subscribed = address;
    closureCount = count;
    endingCallback = ending;
    // A new object for each subscription, never a refilled one: closures left from the previous
    // subscription point weakly to the old object and so cannot reach the new refreshes.
    refreshes = std::make_shared<Refreshes> (Refreshes { std::move (given) });
}

std::shared_ptr<toolkit::Closure> EngineSubscription::makeClosure (int index)
{
    const auto key = static_cast<toolkit::FrameClock::Key> (identities[static_cast<std::size_t> (index)]);
    // The closure captures this weak pointer and copies of the other values, not the subscription
    // itself, so it can run after the subscription is destroyed.
    std::weak_ptr<Refreshes> state = refreshes;
    auto closure = std::make_shared<toolkit::Closure> (view, [state, viewGuard = view, index, key] {
        const auto live = state.lock();
        if (live == nullptr || ! live->byCallback[static_cast<std::size_t> (index)])
            return;
        // Requests made under one key before the next frame lead to a single refresh, so three
        // reports in one command run it once.
        toolkit::FrameClock::shared().requestFrame (key, [state, viewGuard, index] {
            // Checked again because the view or the subscription may have ended between the report
            // and the frame. Holding owner also keeps the guarded object alive while the refresh
            // runs.
            const auto owner = viewGuard.lock();
            const auto current = state.lock();
            if (owner == nullptr || current == nullptr)
                return;
            // A copy: the refresh may end this subscription, and with it the stored function.
            const auto refresh = current->byCallback[static_cast<std::size_t> (index)];
            refresh();
        });
    });
    closures[static_cast<std::size_t> (index)] = closure;
    return closure;
}

bool EngineSubscription::engineHoldsCallbacks() const
{
    // The engine keeps all closures of a subscription together, so a single expired one means
    // its forwarder is gone (a closure it posted may outlive it for a moment, never all of them).
    for (int i = 0; i < closureCount; ++i)
        if (closures[static_cast<std::size_t> (i)].expired())
            return false;
    // With a count of 0 the loop finds nothing expired, so this test is what makes an ended
    // subscription answer false.
    return closureCount > 0;
}

void EngineSubscription::unsubscribe()
{
    if (family == Family::none)
        return;

    // The lock keeps the naming closure alive through the unregister call, during which the engine
    // may let go of its own hold.
    const auto ending = closures[static_cast<std::size_t> (endingCallback)].lock();
    if (ending != nullptr && engineHoldsCallbacks())
    {
        const auto identity = identities[static_cast<std::size_t> (endingCallback)];
        // The stored address carries no type, so the family decides which handle type it is turned
        // back into and which engine call fits.
        switch (family)
        {
            case Family::mix:
                MIXWELL_ENGINE (mix_unregisterChangeClosures) (Handle<MixHandle> (reinterpret_cast<MixHandle> (subscribed)),
                                                               ending->handle(), identity);
                break;
            case Family::clip:
                MIXWELL_ENGINE (mixClip_unregisterChangeClosure) (
                    Handle<MixClipHandle> (reinterpret_cast<MixClipHandle> (subscribed)), ending->handle(), identity);
                break;
            case Family::transition:
                MIXWELL_ENGINE (mixClipTransition_unregisterChangeClosure) (
                    Handle<MixClipTransitionHandle> (reinterpret_cast<MixClipTransitionHandle> (subscribed)),
                    ending->handle(), identity);
                break;
            case Family::interval:
                MIXWELL_ENGINE (structureInterval_unregisterChangeClosure) (
                    Handle<StructureIntervalHandle> (reinterpret_cast<StructureIntervalHandle> (subscribed)),
                    ending->handle(), identity);
                break;
            case Family::none:
                break;
        }
    }

    // Runs even when the engine was not called, since a refresh requested earlier may still be
    // waiting for its frame.
    for (int i = 0; i < closureCount; ++i)
        toolkit::FrameClock::shared().cancelFrame (static_cast<toolkit::FrameClock::Key> (identities[static_cast<std::size_t> (i)]));

    // Cleared last because the steps above read these fields. The identities stay, and the next
    // subscription registers under the same ones.
    family = Family::none;
    subscribed = 0;
    closureCount = 0;
    refreshes.reset();
    closures = {};
}
} // namespace bridge
