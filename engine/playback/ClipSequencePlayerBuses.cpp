// The clip sequence player's effect buses: which transition each bus serves, and which layers
// feed it.

#include "engine/mix/Mix.h"
#include "engine/playback/ClipSequencePlayer.h"
#include "engine/playback/ClipSequencePlayerLocks.h"

#include <algorithm>
#include <optional>

namespace kelvo::mix
{
namespace
{
    using units::Beats;

    constexpr double routingLeadInSeconds = 0.01;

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

    effectBlockSequence = sequence;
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

    bus.loadState (transition);
    pendingBusResets[bus.index].reset();

    if (resetAt != nullptr)
        bus.reset (*resetAt);

    return true;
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

    // Only active layers are ever routed; the others had their bus cleared on the way out.
    for (auto* layer : activeLayers)
        if (layer->bus == &bus)
            layer->bus = nullptr;

    return true;
}

void ClipSequencePlayer::blockRemovedFromSequence (const EffectBlockSequence&, const ClipTransition& transition)
{
    // Message thread, with the mix's write lock held: no block renders now.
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
    SmallPointerList<const ClipTransition> relevant;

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
