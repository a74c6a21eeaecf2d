#pragma once

#include "ui/kit/Notifier.h"

#include <functional>
#include <string>
#include <vector>

namespace kit
{
/** Holds what a view keeps beyond one drawing (listenings, engine subscriptions, registered
    scroll areas, back-references, timers, controllers, settings to save) and lets go of it at
    the two moments a view must: a new configuration and the view's end.

    Each resource is a `Binding`: a slot name, the stage it belongs to, the identity of its
    source, and an `acquire` that takes the resource and returns its release. `reconfigure`
    compares the new bindings with the held ones slot by slot, by source identity, and moves
    only what changed; `end` releases everything stage by stage in `Stage` order. GUI thread
    only; not reentrant (an acquire or release must not call back into the same scope). */
class ViewScope
{
public:
    /** Teardown order: every listener first, the auto-scroll areas before back-references, and
        settings saved last, once nothing else can change them. */
    enum class Stage
    {
        listeners,
        subscriptions,
        scrollAreas,
        backReferences,
        timers,
        controllers,
        settings
    };

    using Release = std::function<void()>;

    struct Binding
    {
        std::string slot;
        Stage stage = Stage::listeners;
        /** Identity of the source (a notifier, an engine handle's address); compared, never
            dereferenced. Resources without a source (timers, controllers) give none. */
        const void* source = nullptr;
        std::function<Release()> acquire;
    };

    using Config = std::vector<Binding>;

    ViewScope() = default;
    explicit ViewScope (Config config);
    ~ViewScope();

    ViewScope (const ViewScope&) = delete;
    ViewScope& operator= (const ViewScope&) = delete;

    /** Keeps each slot whose source is the same; moves a slot whose source differs (the old
        release first, then the new acquire); releases slots the new configuration lacks;
        acquires new slots. Scroll areas are always released here and only held again when
        `registerScrollAreas` is called (after the next frame, once the new area is laid out).
        Does nothing once the scope has ended. */
    void reconfigure (Config config);

    /** Acquires the scroll areas that the last configuration names and that are not held. */
    void registerScrollAreas();

    /** Releases every held resource in stage order (within a stage, in configuration order).
        A second call does nothing; the destructor calls it. */
    void end();

    bool ended() const { return hasEnded; }
    bool holds (const std::string& slot) const;

    /** A binding that listens to `notifier` with `listener` while held. The notifier must
        outlive the binding's acquire; outliving the release is not needed. */
    static Binding listening (std::string slot, Notifier& notifier, std::function<void()> listener);

private:
    struct Held
    {
        Binding binding;
        Release release;
        bool acquired = false;
    };

    void acquire (Held& held);
    static void release (Held& held);

    std::vector<Held> held;
    bool hasEnded = false;
};
} // namespace kit
