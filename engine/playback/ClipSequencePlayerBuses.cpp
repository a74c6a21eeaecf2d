// The clip sequence player's effect buses: which transition each bus serves, and which layers
// feed it.

#include "engine/core/Log.h"
#include "engine/mix/Mix.h"
#include "engine/playback/ClipSequencePlayer.h"
#include "engine/playback/ClipSequencePlayerLocks.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace kelvo::mix
{
namespace
{
    using units::Beats;

    constexpr double routingLeadInSeconds = 0.01;

    // How far past a jump's target ready effect sets are kept: the loader's look-ahead.
    constexpr Beats effectsLookAhead { 4.0 };
    constexpr Beats untilTheEnd { std::numeric_limits<double>::max() };

    bool overlaps (juce::Range<Beats> a, juce::Range<Beats> b) noexcept
    {
        return a.getStart() < b.getEnd() && b.getStart() < a.getEnd();
    }

    struct StartingClip
    {
        int lane;
        Beats start;
    };
} // namespace

void ClipSequencePlayer::assignEffects (const EffectBlockSequence* sequence)
{
    if (sequence == effectBlockSequence)
        return;

    if (effectBlockSequence != nullptr)
    {
        std::optional<juce::ScopedWriteLock> listLock;
        if (effectsListLock != nullptr)
            listLock.emplace (*effectsListLock);
        const_cast<EffectBlockSequence*> (effectBlockSequence)->playerListeners.remove (this);
    }

    {
        // The loader reads the sequence and owns the spare sets; the guard keeps the render
        // thread out, so every set may be taken back here.
        const std::scoped_lock loaderLock (loaderMutex);
        effectBlockSequence = sequence;
        clearEffectSets();
    }

    effectsListLock = sequence != nullptr ? &sequence->getMix().lock : nullptr;

    for (auto& layer : layers)
        layer->bus = nullptr;

    const auto& out = sequenceTransport.outer;
    const BeatRange range { out.start, std::max (out.end, out.start) };
    const effect::Progress progress { range.getStart(), range.getEnd(), units::Tempo { tempo.load() } };

    for (auto& bus : buses)
    {
        if (const auto* transition = bus.getTransition())
        {
            const std::scoped_lock effectsLock (detail::effectsMutexOf (*transition));
            bus.unloadState();
        }

        bus.reset (progress);
        pendingBusResets[bus.index].reset();
    }

    if (sequence == nullptr)
        return;

    {
        std::optional<juce::ScopedWriteLock> listLock;
        if (effectsListLock != nullptr)
            listLock.emplace (*effectsListLock);
        const_cast<EffectBlockSequence*> (sequence)->playerListeners.add (this);
    }

    std::optional<juce::ScopedReadLock> readLock;
    if (effectsListLock != nullptr)
        readLock.emplace (*effectsListLock);
    activateBuses (range, true, Caller::mayWait);
}

//==============================================================================
bool ClipSequencePlayer::resetBus (EffectBlockBusProcessor& bus, const effect::Progress& progress, Caller caller)
{
    const auto* transition = bus.getTransition();

    if (transition == nullptr)
        return true;

    // The processors' curves and their places are exchanged under the transition's mutex.
    const detail::CallerLock lock (detail::effectsMutexOf (*transition), caller == Caller::mayWait);

    if (! lock)
    {
        pendingBusResets[bus.index] = progress;
        return false;
    }

    bus.reset (progress);
    pendingBusResets[bus.index].reset();
    return true;
}

bool ClipSequencePlayer::loadBus (EffectBlockBusProcessor& bus, const ClipTransition& transition,
                                  const effect::Progress* resetAt, Caller caller)
{
    // Leaving the old transition and joining the new one edit both transitions' processor
    // listeners, which the slot reactions and another player's buses use under the same
    // mutexes.
    const auto* old = bus.getTransition();
    const detail::TransitionPairLock lock (old != nullptr ? &detail::effectsMutexOf (*old) : nullptr,
                                           detail::effectsMutexOf (transition), caller == Caller::mayWait);
    if (! lock)
        return false;

    if (caller == Caller::mayWait)
    {
        // A thread that may allocate builds what the bus lacks in place.
        bus.loadState (transition);
        publishBusState (bus);
    }
    else
    {
        auto* ready = takeReadyEffectsFor (transition);
        const auto outcome = bus.loadState (transition, ready);

        // Published before the set goes back: the loader learns the bus serves the transition
        // no later than it learns the set was used.
        publishBusState (bus);

        if (ready != nullptr)
        {
            if (outcome != EffectBlockBusProcessor::LoadOutcome::installed)
                ready->unbind();

            retireEffects (*ready);
        }
    }

    pendingBusResets[bus.index].reset();

    if (resetAt != nullptr)
        bus.reset (*resetAt);

    return true;
}

//==============================================================================
void ClipSequencePlayer::publishBusState (EffectBlockBusProcessor& bus) noexcept
{
    const auto* waitingFor = bus.effectsPending() ? bus.getTransition() : nullptr;
    busServes[bus.index] = bus.effectsPending() ? nullptr : bus.getTransition();

    if (busWaitingFor[bus.index].exchange (waitingFor) == waitingFor || waitingFor == nullptr)
        return;

    // Built once in the constructor: tracing it allocates nothing.
    core::trace (bypassTraceLines[bus.index]);
    loader.trigger();
}

void ClipSequencePlayer::takePreparedEffects() noexcept
{
    BusEffectSet* set = nullptr;

    while (numReadyEffects < readyEffects.size() && preparedEffectsQueue.try_dequeue (set))
        readyEffects[numReadyEffects++] = set;
}

BusEffectSet* ClipSequencePlayer::takeReadyEffectsFor (const ClipTransition& transition) noexcept
{
    for (size_t i = 0; i < numReadyEffects; ++i)
    {
        if (readyEffects[i]->transition == &transition)
        {
            auto* set = readyEffects[i];
            readyEffects[i] = readyEffects[--numReadyEffects];
            return set;
        }
    }

    return nullptr;
}

void ClipSequencePlayer::retireEffects (BusEffectSet& set) noexcept
{
    // The queue has room for every set there is, so this never fails.
    [[maybe_unused]] const auto queued = retiredEffectsQueue.try_enqueue (&set);
    jassert (queued);
}

void ClipSequencePlayer::dropReadyEffectsOutside (BeatRange keep) noexcept
{
    for (size_t i = 0; i < numReadyEffects;)
    {
        auto* set = readyEffects[i];

        if (overlaps (set->transition->getRangeOnMixForRendering(), keep))
        {
            ++i;
            continue;
        }

        set->unbind();
        retireEffects (*set);
        readyEffects[i] = readyEffects[--numReadyEffects];
    }
}

void ClipSequencePlayer::installWaitingEffects (Caller caller) noexcept
{
    for (auto& bus : buses)
    {
        const auto* transition = bus.getTransition();

        if (transition == nullptr || ! bus.effectsPending())
            continue;

        const detail::CallerLock lock (detail::effectsMutexOf (*transition), caller == Caller::mayWait);

        if (! lock)
            continue;

        if (caller == Caller::mayWait)
        {
            bus.loadState (*transition);
            publishBusState (bus);
        }
        else if (auto* ready = takeReadyEffectsFor (*transition))
        {
            if (! bus.installEffects (*ready))
                ready->unbind();

            publishBusState (bus);
            retireEffects (*ready);
        }
    }
}

void ClipSequencePlayer::purgeEffectsOf (const ClipTransition& transition) noexcept
{
    // With the mix's write lock held: the render thread is out, and the loader hands sets over
    // only under the read lock, so this thread may take the render thread's ends for a moment.
    takePreparedEffects();

    for (size_t i = 0; i < numReadyEffects;)
    {
        auto* set = readyEffects[i];

        if (set->transition != &transition)
        {
            ++i;
            continue;
        }

        set->unbind();
        retireEffects (*set);
        readyEffects[i] = readyEffects[--numReadyEffects];
    }
}

void ClipSequencePlayer::clearEffectSets()
{
    // Caller holds loaderMutex and keeps the render thread out.
    BusEffectSet* set = nullptr;
    while (preparedEffectsQueue.try_dequeue (set)) {}
    while (retiredEffectsQueue.try_dequeue (set)) {}
    numReadyEffects = 0;

    spareEffectSets.clear();

    for (auto& each : effectSets)
    {
        each.clear();
        spareEffectSets.push_back (&each);
    }

    effectsHandedOver.clear();
    for (auto& serving : busServes)
        serving = nullptr;

    for (auto& waiting : busWaitingFor)
        waiting = nullptr;
}

void ClipSequencePlayer::prepareEffectSets (const EffectBlockSequence& sequence)
{
    // Loader, under loaderMutex and the mix's read lock: every set back from the render thread
    // is freed here, then sets are built for the buses that wait and the transitions ahead.
    BusEffectSet* returned = nullptr;

    while (retiredEffectsQueue.try_dequeue (returned))
    {
        const auto* transition = returned->transition;
        returned->clear();
        spareEffectSets.push_back (returned);

        if (const auto out = std::find (effectsHandedOver.begin(), effectsHandedOver.end(), transition); out != effectsHandedOver.end())
            effectsHandedOver.erase (out);
    }

    const auto& blocks = sequence.getBlocks();
    const auto inSequence = [&blocks] (const ClipTransition* transition) {
        return std::any_of (blocks.begin(), blocks.end(), [transition] (const auto& block) { return block.get() == transition; });
    };
    const auto contains = [] (const std::vector<const ClipTransition*>& list, const ClipTransition* transition) {
        return std::find (list.begin(), list.end(), transition) != list.end();
    };

    const auto from = Beats { rendering.load() ? publishedPlayhead.load() : nextPlayheadPositionHint.load() };
    const BeatRange ahead { from, from + effectsLookAhead };

    const auto build = [&] (const ClipTransition& transition) {
        if (spareEffectSets.empty())
            return;

        auto* set = spareEffectSets.back();
        {
            const std::scoped_lock effectsLock (detail::effectsMutexOf (transition));
            set->build (transition, spec);
        }

        if (! preparedEffectsQueue.try_enqueue (set))
        {
            set->clear();
            return;
        }

        spareEffectSets.pop_back();
        effectsHandedOver.push_back (&transition);
    };

    for (auto& waiting : busWaitingFor)
    {
        const auto* transition = waiting.load();

        if (transition == nullptr || ! inSequence (transition) || contains (effectsHandedOver, transition))
            continue;

        build (*transition);
    }

    for (const auto& block : blocks)
    {
        const auto* transition = block.get();

        const auto range = transition->getRangeOnMixForRendering();

        const auto served = std::any_of (busServes.begin(), busServes.end(),
                                         [transition] (const auto& serving) { return serving.load() == transition; });

        if (overlaps (range, ahead) && ! served && ! contains (effectsHandedOver, transition))
            build (*transition);
    }
}

void ClipSequencePlayer::applyPendingBusReset (EffectBlockBusProcessor& bus) noexcept
{
    if (auto& pending = pendingBusResets[bus.index])
    {
        bus.reset (*pending);
        pending.reset();
    }
}

bool ClipSequencePlayer::deactivateBus (EffectBlockBusProcessor& bus)
{
    return deactivateBus (bus, renderCaller());
}

bool ClipSequencePlayer::deactivateBus (EffectBlockBusProcessor& bus, Caller caller)
{
    if (const auto* transition = bus.getTransition())
    {
        const detail::CallerLock lock (detail::effectsMutexOf (*transition), caller == Caller::mayWait);

        if (! lock)
            return false;

        bus.unloadState();
    }

    pendingBusResets[bus.index].reset();
    busServes[bus.index] = nullptr;
    busWaitingFor[bus.index] = nullptr;

    // Only active layers are ever routed; the others had their bus cleared on the way out.
    for (auto* layer : activeLayers)
        if (layer->bus == &bus)
            layer->bus = nullptr;

    return true;
}

void ClipSequencePlayer::blockRemovedFromSequence (const EffectBlockSequence&, const ClipTransition& transition)
{
    // Message thread, with the mix's write lock held: no block renders now.
    purgeEffectsOf (transition);

    for (auto& bus : buses)
    {
        if (bus.getTransition() == &transition)
        {
            deactivateBus (bus, Caller::mayWait);
            return;
        }
    }
}

//==============================================================================
void ClipSequencePlayer::activateBusesAt (BeatRange range, bool jumped)
{
    activateBuses (range, jumped, renderCaller());
}

void ClipSequencePlayer::activateBuses (BeatRange range, bool jumped, Caller caller)
{
    const auto* sequence = effectBlockSequence;

    if (sequence == nullptr)
        return;

    const auto rs = range.getStart();
    const auto re = range.getEnd();
    const units::Tempo blockTempo { tempo.load() };
    const effect::Progress progress { rs, re, blockTempo };
    const Beats leadIn { routingLeadInSeconds * blockTempo.beatsPerMinute() / 60.0 };

    // Sets left behind by a jump, or by the playhead, go back to the loader.
    takePreparedEffects();
    dropReadyEffectsOutside (jumped ? BeatRange { rs, std::max (re, rs + effectsLookAhead) } : BeatRange { rs, untilTheEnd });

    // 1. Clips that start inside the block (up to 10 ms after its end).
    std::array<StartingClip, numLayers> starting {};
    size_t numStarting = 0;

    for (auto* layer : activeLayers)
    {
        layer->sitsOut = false;

        const auto* clip = layer->getClip();

        if (clip == nullptr)
            continue;

        const auto start = clip->getRangeOnMixForRendering().getStart();

        if (rs < start && start - leadIn < re && numStarting < starting.size())
            starting[numStarting++] = { clip->lane.get(), start };
    }

    // 2. The transitions that concern this block.
    TransitionList relevant;

    for (const auto& block : sequence->getBlocks())
    {
        const auto tr = block->getRangeOnMixForRendering();
        const auto lane = block->getLane();
        auto concerned = rs < tr.getEnd() && re > tr.getStart();

        for (size_t i = 0; i < numStarting && ! concerned; ++i)
            concerned = starting[i].lane == lane && tr.getStart() <= starting[i].start && starting[i].start < tr.getEnd();

        if (concerned)
            relevant.add (block.get());
    }

    // 3. Upkeep of the buses.
    for (auto& bus : buses)
    {
        const auto* transition = bus.getTransition();
        const auto isRelevant = transition != nullptr && relevant.contains (transition);

        if (jumped)
        {
            if (transition == nullptr || isRelevant)
                resetBus (bus, progress, caller);
            else
                deactivateBus (bus, caller);
        }
        else if (transition != nullptr && ! isRelevant && re < transition->getRangeOnMixForRendering().getStart())
        {
            deactivateBus (bus, caller);
        }
    }

    installWaitingEffects (caller);

    const auto busServing = [this] (const ClipTransition* transition) -> EffectBlockBusProcessor* {
        for (auto& bus : buses)
            if (bus.getTransition() == transition)
                return &bus;
        return nullptr;
    };

    // 4. and 5. Routing.
    for (size_t t = 0; t < relevant.size(); ++t)
    {
        const auto& transition = *relevant[t];
        const auto tr = transition.getRangeOnMixForRendering();
        const auto lane = transition.getLane();
        auto routed = false;

        for (auto* layer : activeLayers)
        {
            const auto* clip = layer->getClip();

            if (clip == nullptr || clip->lane.get() != lane)
                continue;

            const auto cr = clip->getRangeOnMixForRendering();

            if (! (cr.getEnd() > tr.getStart() && tr.getEnd() > cr.getStart()))
                continue;

            routed = true;

            if (layer->bus != nullptr)
            {
                // A busy switch waits a block: the layer stays with its current transition.
                if (layer->bus->getTransition() != &transition)
                    loadBus (*layer->bus, transition, nullptr, caller);

                continue;
            }

            auto* bus = busServing (&transition);

            if (bus == nullptr)
            {
                bus = busServing (nullptr);

                if (bus != nullptr && ! loadBus (*bus, transition, &progress, caller))
                {
                    // The transition is being edited: rather than play a block without its
                    // effects, the layer is silent until the bus can take it.
                    layer->sitsOut = true;
                    continue;
                }
            }

            // No bus free (more than eight transitions at once): the layer plays to its lane.
            layer->bus = bus;
        }

        if (routed)
            continue;

        if (auto* bus = busServing (&transition))
        {
            for (auto* layer : activeLayers)
                if (layer->bus == bus)
                    layer->bus = nullptr;
        }
        else if (auto* free = busServing (nullptr))
        {
            loadBus (*free, transition, &progress, caller);
        }
    }
}
} // namespace kelvo::mix
