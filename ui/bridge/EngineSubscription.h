#pragma once

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/Handle.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace toolkit
{
class Closure;
}

namespace bridge
{
/** A view's subscription to the changes of one engine object: a mix, a clip, a clip transition
    or a structure interval.

    Each callback the view gives is a refresh the view runs at the next frame after the engine
    reports a change: the engine's call (inline mid-command, or delivered through the port) only
    requests that frame, so a command that changes an object several times refreshes its views
    once, and never while it is still running. An empty refresh does nothing (the callbacks a
    view has no use for).

    Identities: each of the (up to three) callbacks has one identity, drawn from the process's
    key counter when the subscription is made and kept for its life, so that unregistering names
    exactly what was registered, also after a move to another object.

    Closures: every subscribe makes fresh closures guarded by the view, held by the engine
    (persistent handles) and only weakly here. Once the engine has dropped them (the object was
    destroyed with its forwarders, a mix unloaded) the object's handle may be freed: ending then
    calls nothing. A closure the engine runs after the view or this subscription ended does
    nothing.

    GUI thread only. */
class EngineSubscription
{
public:
    using Refresh = std::function<void()>;

    /** Which callback names a mix subscription when it ends: the engine matches only the first
        two of the three (the editor's canvas ends by its second). */
    enum class MixEnd
    {
        byFirst,
        bySecond
    };

    /** `view` guards every callback: once it cannot be locked, nothing reaches the view. */
    explicit EngineSubscription (std::weak_ptr<const void> view);
    /** Ends the subscription. */
    ~EngineSubscription();

    EngineSubscription (const EngineSubscription&) = delete;
    EngineSubscription& operator= (const EngineSubscription&) = delete;

    /** Subscribes to `mix` (ending a subscription to another object first); subscribing again to
        the object already subscribed to changes nothing, and a null handle only ends the
        subscription. The same holds for each family. */
    void subscribeToMix (Handle<MixHandle> mix, Refresh itemsAddedOrRemoved, Refresh rangesChanged,
                         Refresh timelineChanged, MixEnd end = MixEnd::byFirst);
    /** The engine's second clip callback is kept with the subscription and never run: it is
        given a refresh that does nothing. */
    void subscribeToClip (Handle<MixClipHandle> clip, Refresh changed);
    void subscribeToTransition (Handle<MixClipTransitionHandle> transition, Refresh changed);
    void subscribeToInterval (Handle<StructureIntervalHandle> interval, Refresh changed, Refresh rangeChanged);

    /** Ends the subscription when it is to this object (a view never unsubscribes from an
        object it did not subscribe to); otherwise nothing. */
    void unsubscribeFromMix (Handle<MixHandle> mix);
    void unsubscribeFromClip (Handle<MixClipHandle> clip);
    void unsubscribeFromTransition (Handle<MixClipTransitionHandle> transition);
    void unsubscribeFromInterval (Handle<StructureIntervalHandle> interval);

    /** Unregisters from the object subscribed to, by the callback that names it (the first, or
        a mix's second), unless the engine already dropped the closures; drops refreshes that
        were requested and have not run. Nothing when not subscribed. */
    void unsubscribe();

    bool isSubscribed() const noexcept { return family != Family::none; }
    /** The address of the object subscribed to (0 when none). */
    std::uintptr_t subscribedAddress() const noexcept { return subscribed; }

    /** Whether the engine still holds this subscription's closures: false once it dropped them
        with their object, after which ending calls nothing. */
    bool engineHoldsCallbacks() const;

    /** The identity of callback `index` (0, 1 or 2), as the engine is given it. */
    std::int64_t identity (int index) const { return identities.at (static_cast<std::size_t> (index)); }

private:
    enum class Family
    {
        none,
        mix,
        clip,
        transition,
        interval
    };

    struct Refreshes;

    bool isSubscribedTo (Family, std::uintptr_t address) const noexcept;
    void begin (Family, std::uintptr_t address, std::array<Refresh, 3> refreshes, int closureCount, int endingCallback);
    std::shared_ptr<toolkit::Closure> makeClosure (int index);

    std::weak_ptr<const void> view;
    std::array<std::int64_t, 3> identities {};

    Family family = Family::none;
    std::uintptr_t subscribed = 0;
    int closureCount = 0;
    int endingCallback = 0;
    std::shared_ptr<Refreshes> refreshes;
    std::array<std::weak_ptr<toolkit::Closure>, 3> closures;
};
} // namespace bridge
