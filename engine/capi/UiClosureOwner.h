#pragma once

#include "engine/capi/UiCallbackBridge.h"
#include "engine/core/OwnedListenerList.h"
#include "engine/mix/Clip.h"
#include "engine/mix/ClipTransition.h"
#include "engine/mix/GeneratorContext.h"
#include "engine/mix/Interval.h"
#include "engine/mix/Mix.h"

#include <array>
#include <memory>

namespace kelvo::capi
{
using SharedUiClosure = std::shared_ptr<UiScopedPersistentClosure>;

/** Base of every change forwarder: an owned listener of a model object that carries the
    object's events to UI closures. Unregistration finds forwarders by closure key. */
class UiClosureOwner
{
public:
    /** True when one of the forwarder's closures has the closure's key; the handle is not
        compared. */
    virtual bool containsClosure (UiClosure closure) const = 0;
    virtual ~UiClosureOwner() = default;
};

/** The closures of one forwarder, in registration order. Each event posts one share of one
    closure to the UI thread and touches nothing of the forwarder afterwards, since the closure
    may run inline and unregister it. Events may arrive on any thread; the closures are only
    read after construction. */
template <size_t count>
class UiClosureSlots
{
public:
    explicit UiClosureSlots (std::array<SharedUiClosure, count> made) : closures (std::move (made)) {}

    bool hasKey (int64_t key) const
    {
        for (const auto& closure : closures)
            if (closure->key() == key)
                return true;
        return false;
    }

    /** Runs closure `index` (0-based) on the UI thread. */
    void post (size_t index) const
    {
        kelvo_dispatchExecutionToUi ([share = closures[index]] { share->run(); });
    }

private:
    std::array<SharedUiClosure, count> closures;
};

/** Closure 1 after a change of name, duration or intensity, closure 2 after a range change. */
class StructureIntervalChangeForwarder final : public UiClosureOwner,
                                               public core::OwnedListener<mix::Interval::Listener>
{
public:
    explicit StructureIntervalChangeForwarder (std::array<SharedUiClosure, 2> closures) : slots (std::move (closures)) {}

    bool containsClosure (UiClosure closure) const override { return slots.hasKey (closure.key); }
    void structureIntervalChanged (mix::Interval&) override { slots.post (0); }
    void structureIntervalRangeOnMixChanged (mix::Interval&) override { slots.post (1); }

private:
    UiClosureSlots<2> slots;
};

/** Closure 1 after intervals or clips were added or removed, closure 2 after their ranges
    changed, closure 3 after a timeline change. */
class MixChangeForwarder final : public UiClosureOwner,
                                 public core::OwnedListener<mix::Mix::Listener>
{
public:
    explicit MixChangeForwarder (std::array<SharedUiClosure, 3> closures) : slots (std::move (closures)) {}

    bool containsClosure (UiClosure closure) const override { return slots.hasKey (closure.key); }
    void mixIntervalsAddedOrRemoved (const mix::Mix&) override { slots.post (0); }
    void mixIntervalRangesChanged (const mix::Mix&) override { slots.post (1); }
    void mixClipsAddedOrRemoved (const mix::Mix&) override { slots.post (0); }
    void mixClipPlayRangesChanged (const mix::Mix&) override { slots.post (1); }
    void mixTimelineChanged (const mix::Mix&) override { slots.post (2); }

private:
    UiClosureSlots<3> slots;
};

/** Closure 1 after a change of the clip. Closure 2 is only held: it never runs, but an
    unregistration with its key removes the forwarder. */
class MixClipChangeForwarder final : public UiClosureOwner,
                                     public core::OwnedListener<mix::Clip::Listener>
{
public:
    explicit MixClipChangeForwarder (std::array<SharedUiClosure, 2> closures) : slots (std::move (closures)) {}

    bool containsClosure (UiClosure closure) const override { return slots.hasKey (closure.key); }
    void mixClipChanged (mix::Clip&) override { slots.post (0); }

private:
    UiClosureSlots<2> slots;
};

/** The one closure after every kind of change of the transition. */
class MixClipTransitionChangeForwarder final : public UiClosureOwner,
                                               public core::OwnedListener<mix::ClipTransition::Listener>
{
public:
    explicit MixClipTransitionChangeForwarder (std::array<SharedUiClosure, 1> closures) : slots (std::move (closures)) {}

    bool containsClosure (UiClosure closure) const override { return slots.hasKey (closure.key); }

    void transitionActiveChanged (mix::ClipTransition&) override { dispatch(); }
    void transitionStemEffectChanged (mix::ClipTransition&) override { dispatch(); }
    void transitionSlotEffectChanged (mix::ClipTransition&, int) override { dispatch(); }
    void transitionAutomationAssignmentChanged (mix::ClipTransition&, const effect::ParameterAutomation&) override { dispatch(); }
    void transitionAutomationCurveChanged (mix::ClipTransition&, const effect::ParameterAutomation&) override { dispatch(); }
    void transitionEditedAutomationChanged (mix::ClipTransition&) override { dispatch(); }

    void dispatch() const { slots.post (0); }

private:
    UiClosureSlots<1> slots;
};

/** The one closure after each generated mix. */
class MixGeneratorContextChangeForwarder final : public UiClosureOwner,
                                                 public core::OwnedListener<mix::GeneratorContext::Listener>
{
public:
    explicit MixGeneratorContextChangeForwarder (std::array<SharedUiClosure, 1> closures) : slots (std::move (closures)) {}

    bool containsClosure (UiClosure closure) const override { return slots.hasKey (closure.key); }
    void newMixGenerated() override { slots.post (0); }

private:
    UiClosureSlots<1> slots;
};
} // namespace kelvo::capi
