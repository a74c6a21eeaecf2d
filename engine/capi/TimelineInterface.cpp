/*
 * Lets C callers read and edit the tempo targets of a mix, and convert between beats, seconds and
 * tempo through the map the timeline builds from them. Targets are kept in order of position, and
 * the index functions rely on that order. Writing a target's property also reaches the timeline's
 * tree listener, so an edit either leaves the follow-up to the listener or holds it off with
 * ignoreTreeChanges and does that work itself. The ramp, move and remove functions look a target
 * handle up in the timeline before using it. A target built from XML belongs to the caller until
 * it is freed or given to mixTimeline_addTempoTarget.
 */
#include "engine/capi/CallerOwnedObjects.h"
#include "engine/capi/EngineText.h"
#include "engine/capi/kelvo_timeline.h"

#include "engine/core/Log.h"
#include "engine/mix/Mix.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

using kelvo::mix::Mix;
using kelvo::mix::TempoTarget;
using kelvo::mix::Timeline;
using kelvo::units::Beats;
using kelvo::units::Seconds;
using kelvo::units::Tempo;

namespace
{
Mix* mixOf (MixHandle handle) { return reinterpret_cast<Mix*> (handle); }
// The handle is tested first because taking the address of a member through a null mix would
// already be undefined.
Timeline* timelineOf (MixHandle handle) { return handle == nullptr ? nullptr : &mixOf (handle)->timeline; }
TempoTarget* targetOf (TempoTargetHandle handle) { return reinterpret_cast<TempoTarget*> (handle); }
TempoTargetHandle handleOf (TempoTarget* target) { return reinterpret_cast<TempoTargetHandle> (target); }

// Gives nullptr for an index outside the list, which the callers pass on as a null handle or treat
// as nothing to do.
TempoTarget* targetAt (Timeline& timeline, int64_t index)
{
    if (index < 0 || static_cast<uint64_t> (index) >= timeline.getNumTargets())
        return nullptr;
    return &timeline.getTarget (static_cast<size_t> (index));
}

// Compares addresses only and never reads through target, so the pointer need not lead to a live
// object for the question to be asked.
bool contains (const Timeline& timeline, const TempoTarget* target)
{
    const auto& targets = timeline.getTargets();
    return std::any_of (targets.begin(), targets.end(), [target] (const auto& t) { return t.get() == target; });
}

/** Every conversion divides by the tempo, so a tempo that is not a finite number above 0 is
    refused with the same line the timeline logs. */
bool isUsableTempo (double bpm)
{
    if (kelvo::units::isUsableTempo (kelvo::units::Tempo { bpm }))
        return true;
    kelvo::core::logError ("Refused tempo target with invalid tempo: " + juce::String (bpm));
    return false;
}

/** Writes one property of a target while the timeline's tree listener stands aside, then
    announces the change itself. */
template <typename Write>
void writeQuietlyThenNotify (Timeline& timeline, Write&& write)
{
    {
        // The inner block ends the hold before the notification, so whoever reacts to it finds the
        // tree listener working again.
        const juce::ScopedValueSetter<bool> ignoring (timeline.getTargetsSync().ignoreTreeChanges, true);
        write();
    }
    timeline.notifyTimelineChanged();
}
} // namespace

int64_t mixTimeline_nrOfTempoTargets (MixHandle handle)
{
    const auto* timeline = timelineOf (handle);
    return timeline == nullptr ? 0 : static_cast<int64_t> (timeline->getNumTargets());
}

TempoTargetHandle mixTimeline_tempoTarget (MixHandle handle, int64_t index)
{
    auto* timeline = timelineOf (handle);
    return timeline == nullptr ? nullptr : handleOf (targetAt (*timeline, index));
}

TempoTargetHandle mixTimeline_addNewTempoTarget (MixHandle handle, double position, double bpm, bool ramp)
{
    auto* timeline = timelineOf (handle);
    if (timeline == nullptr || ! std::isfinite (position))
        return nullptr;
    // Only the position is checked here. The tempo goes to the timeline as given, and whatever
    // pointer addTempoTarget returns becomes the handle.
    return handleOf (timeline->addTempoTarget (Beats { position }, Tempo { bpm }, ramp));
}

void mixTimeline_addTempoTarget (MixHandle handle, TempoTargetHandle targetHandle)
{
    // From here the local owns the target. A null result means there was nothing to take, and the
    // call ends without touching the mix.
    auto given = kelvo::capi::CallerOwnedObjects::takeForMix (handle, targetOf (targetHandle), "tempo target");
    if (given == nullptr)
        return;

    // Taken in every case from here on: a target that cannot go in is destroyed.
    auto* mix = mixOf (handle);
    // A target carries the undo context of the mix it was built for, so one made for another mix
    // is turned away: its later edits would be recorded in the wrong history. A position that is
    // not finite has no place in the order.
    if (given->getUndoContext() != &mix->undoContext || ! std::isfinite (given->position.get().count()))
        return;
    // mixTempoTarget_fromStateXml builds a target without looking at the type of the state it got,
    // so the type is checked here, before the node can join the timeline's tree.
    if (! given->getState().hasType (TempoTarget::typeId()))
    {
        kelvo::core::logError ("Refused to add tempo target: its state is not a tempo target");
        return;
    }
    mix->timeline.insertTempoTarget (std::move (given));
}

void mixTimeline_addTempoRamp (MixHandle handle, double endBeat, double lengthBeats, double bpm)
{
    auto* mix = mixOf (handle);
    // Every check comes before the removal below, so a refused call leaves the timeline as it was.
    if (mix == nullptr || ! isUsableTempo (bpm) || ! std::isfinite (endBeat) || ! std::isfinite (lengthBeats))
        return;

    auto& timeline = mix->timeline;
    const auto start = endBeat - lengthBeats;

    // One mixTimelineChanged for the removal and both additions.
    const Mix::ScopedBatchEditToken batch (*mix);
    // With endBeat 64 and lengthBeats 16 this clears beats 48 to 64, without closing the gap and
    // without a notification of its own. A negative length puts the start after the end, and the
    // max turns that into a range of no length.
    timeline.removeTempoTargetRange ({ Beats { start }, Beats { std::max (endBeat, start) } }, false, false);
    // Read after the removal, so the targets just cleared no longer shape the tempo the ramp
    // starts from.
    const auto startTempo = timeline.readTempoMap()->tempoAt (Beats { start });
    timeline.addTempoTarget (Beats { start }, startTempo, false);

    // The end target goes right after the start one, before any target that already sits at
    // the end, so the ramp leads up to it: it is added at the start (after the start target)
    // and then moved, which keeps the order since nothing is left between the two.
    auto* end = timeline.addTempoTarget (Beats { start }, Tempo { bpm }, true);
    // With the listener active, the new position would trigger a re-sort, which could disturb the
    // order just built. The hold is declared after the batch token and so is released before the
    // batch ends.
    const juce::ScopedValueSetter<bool> ignoring (timeline.getTargetsSync().ignoreTreeChanges, true);
    end->position.setValue (Beats { endBeat }, end->position.effectiveUndoManager());
}

// Moves a target no further than its neighbours, so its index stays the same and no sort is
// needed. mixTimeline_moveTempoTarget is the one that may pass other targets.
void mixTimeline_changeTempoTargetPosition (MixHandle handle, int64_t index, double position)
{
    auto* timeline = timelineOf (handle);
    auto* target = timeline == nullptr ? nullptr : targetAt (*timeline, index);
    if (target == nullptr || std::isnan (position))
        return;

    const auto i = static_cast<size_t> (index);
    // The first target is bounded below by beat 0 and the last has no upper bound. Between
    // neighbours at 16 and 32, a request for 40 gives 32 and one for 10 gives 16.
    const auto lo = i == 0 ? 0.0 : timeline->getTarget (i - 1).position.get().count();
    const auto hi = i + 1 < timeline->getNumTargets() ? timeline->getTarget (i + 1).position.get().count()
                                                      : std::numeric_limits<double>::infinity();
    // std::clamp requires the lower bound not to exceed the upper one, which fails when the target
    // after the first sits before beat 0. Here the lower bound wins in that case.
    const auto clamped = position < lo ? lo : std::min (position, std::max (hi, lo));

    writeQuietlyThenNotify (*timeline, [target, clamped] {
        target->position.setValue (Beats { clamped }, target->position.effectiveUndoManager());
    });
}

void mixTimeline_changeTempoTargetTempo (MixHandle handle, int64_t index, double bpm)
{
    auto* timeline = timelineOf (handle);
    auto* target = timeline == nullptr ? nullptr : targetAt (*timeline, index);
    if (target == nullptr || ! isUsableTempo (bpm))
        return;

    // A tempo has no influence on the order, so the notification is all that has to follow the
    // write.
    writeQuietlyThenNotify (*timeline, [target, bpm] {
        target->tempo.setValue (Tempo { bpm }, target->tempo.effectiveUndoManager());
    });
}

void mixTimeline_changeTempoTargetRamp (MixHandle handle, TempoTargetHandle targetHandle, bool ramp)
{
    auto* timeline = timelineOf (handle);
    auto* target = targetOf (targetHandle);
    if (timeline == nullptr || ! contains (*timeline, target))
        return;

    writeQuietlyThenNotify (*timeline, [target, ramp] {
        target->ramp.setValue (ramp, target->ramp.effectiveUndoManager());
    });
}

// Moves a target to any finite beat, past others if need be: moving the first of 16, 32 and 48 to
// 40 leaves 32, 40 and 48, so indexes obtained earlier may now name other targets.
void mixTimeline_moveTempoTarget (MixHandle handle, TempoTargetHandle targetHandle, double position, bool notify)
{
    auto* timeline = timelineOf (handle);
    auto* target = targetOf (targetHandle);
    if (timeline == nullptr || ! contains (*timeline, target) || ! std::isfinite (position))
        return;

    {
        const juce::ScopedValueSetter<bool> ignoring (timeline->getTargetsSync().ignoreTreeChanges, true);
        target->position.setValue (Beats { position }, target->position.effectiveUndoManager());
    }
    // Sorting does not depend on notify, because the listener was held off and the index searches
    // need the order. With notify false, announcing the change is left to the caller.
    timeline->sort();
    if (notify)
        timeline->notifyTimelineChanged();
}

void mixTimeline_removeTempoTarget (MixHandle handle, TempoTargetHandle targetHandle)
{
    auto* timeline = timelineOf (handle);
    auto* target = targetOf (targetHandle);
    if (timeline == nullptr || ! contains (*timeline, target))
        return;

    // Removing the target's node is what the tree listener turns into removing the target.
    auto state = timeline->getState();
    // The index is looked up in the tree itself and not taken from the target list; a negative one
    // means the node is not a child, and nothing is removed. The removal goes through the undo
    // manager, so it can be undone.
    const auto childIndex = state.indexOf (target->getState());
    if (childIndex >= 0)
        state.removeChild (childIndex, kelvo::core::effectiveUndoManager (timeline->getUndoContext()));
}

void mixTimeline_removeTempoTargetRange (MixHandle handle, bool closeGap, bool notify, double start, double end)
{
    auto* timeline = timelineOf (handle);
    if (timeline == nullptr || std::isnan (start) || std::isnan (end))
        return;
    // A reversed range shrinks to no length at its start: 40 to 32 becomes 40 to 40. Infinite
    // bounds are let through, so an end of infinity leaves the range open towards the end of the
    // mix.
    timeline->removeTempoTargetRange ({ Beats { start }, Beats { std::max (start, end) } }, closeGap, notify);
}

void mixTimeline_translateTempoTargetsFrom (MixHandle handle, double fromBeat, double byBeats)
{
    auto* timeline = timelineOf (handle);
    // Only NaN is refused as the starting beat, but the shift must be finite, since an infinite
    // one would leave targets without a usable position.
    if (timeline == nullptr || std::isnan (fromBeat) || ! std::isfinite (byBeats))
        return;
    timeline->translateTempoTargetsFrom (Beats { fromBeat }, Beats { byBeats }, true);
}

double mixTimeline_tempoAtBeat (MixHandle handle, double beat)
{
    const auto* timeline = timelineOf (handle);
    // Each conversion asks for the tempo map anew, so the results of separate calls may belong to
    // different states of the timeline if it is edited in between.
    return timeline == nullptr ? 0.0 : timeline->readTempoMap()->tempoAt (Beats { beat }).beatsPerMinute();
}

double mixTimeline_elapsedSecsByBeat (MixHandle handle, double beat)
{
    const auto* timeline = timelineOf (handle);
    return timeline == nullptr ? 0.0 : timeline->readTempoMap()->secondsAt (Beats { beat }).count();
}

double mixTimeline_elapsedBeatsBySec (MixHandle handle, double seconds)
{
    const auto* timeline = timelineOf (handle);
    return timeline == nullptr ? 0.0 : timeline->readTempoMap()->beatsAt (Seconds { seconds }).count();
}

int64_t mixTimeline_indexOfNextTargetAfter (MixHandle handle, double beat)
{
    const auto* timeline = timelineOf (handle);
    if (timeline == nullptr)
        return 0;
    const auto& targets = timeline->getTargets();
    const auto after = std::find_if (targets.begin(), targets.end(),
                                     [beat] (const auto& t) { return t->position.get().count() > beat; });
    // With targets at 0, 16 and 32, beat 16 gives 2, as a target exactly on the beat does not
    // count. Beat 40 gives 0, which stands for no later target as well as for the first one.
    return after == targets.end() ? 0 : static_cast<int64_t> (after - targets.begin());
}

MixIndexRange mixTimeline_indexRangeOfTempoTargetsWithin (MixHandle handle, double start, double end)
{
    const auto* timeline = timelineOf (handle);
    if (timeline == nullptr)
        return { 0, 0 };

    // An end before the start leaves nothing to match, and the result is then the empty range.
    const auto hi = std::max (start, end);
    int64_t first = -1, last = -1;
    const auto& targets = timeline->getTargets();
    for (size_t i = 0; i < targets.size(); ++i)
    {
        const auto position = targets[i]->position.get().count();
        if (start <= position && position < hi)
        {
            if (first < 0)
                first = static_cast<int64_t> (i);
            last = static_cast<int64_t> (i);
        }
    }
    // The end index is one past the last match: with targets at 0, 16, 32 and 48, beats 16 to 48
    // give 1 and 3, leaving out the target on 48. Two indexes can describe the matches only
    // because the targets are in order.
    return first < 0 ? MixIndexRange { 0, 0 } : MixIndexRange { first, last + 1 };
}

double mixTempoTarget_positionInBeats (TempoTargetHandle handle)
{
    const auto* target = targetOf (handle);
    return target == nullptr ? 0.0 : target->position.get().count();
}

double mixTempoTarget_bpm (TempoTargetHandle handle)
{
    const auto* target = targetOf (handle);
    return target == nullptr ? 0.0 : target->tempo.get().beatsPerMinute();
}

bool mixTempoTarget_isRamp (TempoTargetHandle handle)
{
    const auto* target = targetOf (handle);
    return target != nullptr && target->ramp.get();
}

// Also serves a target the caller still holds, where only the property changes. The position is
// not limited by the neighbours, so the target's index in a timeline may change.
void mixTempoTarget_setPositionInBeats (TempoTargetHandle handle, double position)
{
    auto* target = targetOf (handle);
    if (target == nullptr || ! std::isfinite (position))
        return;
    // A target in a timeline is re-sorted and announced by the timeline's tree listener.
    target->position.setValue (Beats { position }, target->position.effectiveUndoManager());
}

const char* mixTempoTarget_stateXml (TempoTargetHandle handle)
{
    const auto* target = targetOf (handle);
    if (target == nullptr)
        return nullptr;
    const auto state = target->getState();
    return kelvo::capi::ownedStateXml (state);
}

TempoTargetHandle mixTempoTarget_fromStateXml (const char* xml, MixHandle handle)
{
    auto* mix = mixOf (handle);
    if (mix == nullptr)
        return nullptr;

    const auto state = kelvo::capi::stateFromCaller (xml, TempoTarget::typeId());
    // The mix only lends its undo context here; the target is not yet in the timeline.
    // mixTimeline_addTempoTarget later compares that same context with the one of the mix it is
    // given.
    return handleOf (kelvo::capi::CallerOwnedObjects::adopt (new TempoTarget (state, &mix->undoContext)));
}

// Meant for targets the caller still owns. One that mixTimeline_addTempoTarget has taken is no
// longer the caller's to free, even if it was then turned away.
void mixTempoTarget_free (TempoTargetHandle handle)
{
    kelvo::capi::CallerOwnedObjects::free (targetOf (handle));
}
