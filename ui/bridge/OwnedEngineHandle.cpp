/*
 * Makes engine objects that the UI owns for a while, and hands them over to a parent. A maker
 * binds the family's release function, calls the engine and wraps the result in an
 * `OwnedEngineHandle`. A hand-over works the other way: it empties the holder, gives the object to
 * the parent, then asks the parent whether it kept it. After that call the object's address serves
 * only for comparison, since a refused object has been destroyed.
 */
#include "ui/bridge/OwnedEngineHandle.h"

#include "ui/bridge/Utf8Arg.h"

#include <cstdint>
#include <cstdio>

namespace bridge
{
namespace detail
{
    void reportBadRelease (std::string_view noun, bool alreadyReleased)
    {
        // The flag comes from the holder: set by a successful `release`, clear in a default or
        // moved-from holder. Releasing one clip holder two times returns the object first, then
        // the null handle with the "released twice" line. The noun is printed with an explicit
        // length because a `string_view` need not end in NUL.
        if (alreadyReleased)
            std::fprintf (stderr, "Mixwell: an owned %.*s handle was released twice\n", static_cast<int> (noun.size()), noun.data());
        else
            std::fprintf (stderr, "Mixwell: an empty owned %.*s handle was released\n", static_cast<int> (noun.size()), noun.data());
    }
} // namespace detail

namespace
{
    // The maker runs only once the release function is known, so that nothing is made that the
    // UI could not free.
    template <typename Tag, typename Maker>
    OwnedEngineHandle<Tag> make (Maker&& maker)
    {
        // `adopt` binds too, but its argument, the maker's result, is evaluated before its body
        // runs. Without this line the object would exist before a missing release function was
        // noticed.
        detail::bindRelease<Tag>();
        return OwnedEngineHandle<Tag>::adopt (maker());
    }

    // Whether the count-and-index list of a parent holds the object, compared by address alone:
    // a refused object is gone and is never read.
    template <typename Tag, typename Count, typename At>
    bool listHolds (Handle<Tag> object, Count&& count, At&& at)
    {
        // The count is read once, and a count of 0 or less skips the loop and answers false. The
        // cost is up to one engine call for each entry.
        const std::int64_t size = count();
        for (std::int64_t i = 0; i < size; ++i)
            if (at (i) == object)
                return true;
        return false;
    }
} // namespace

OwnedEngineHandle<MixClipHandle> clipFromStateXml (const QString& xml, Handle<MixHandle> mix)
{
    // The `Utf8Arg` temporary lives until the end of the full expression, so the text stays valid
    // throughout the engine call. Capturing by reference is fine because `make` runs the lambda
    // before it returns.
    return make<MixClipHandle> ([&] { return MIXWELL_ENGINE (mixClip_fromStateXml) (Utf8Arg (xml), mix); });
}

OwnedEngineHandle<MixClipTransitionHandle> clipTransitionFromStateXml (const QString& xml, Handle<MixHandle> mix)
{
    return make<MixClipTransitionHandle> ([&] { return MIXWELL_ENGINE (mixClipTransition_fromStateXml) (Utf8Arg (xml), mix); });
}

OwnedEngineHandle<MixClipTransitionHandle> constructClipTransition (Handle<MixHandle> mix)
{
    return make<MixClipTransitionHandle> ([&] { return MIXWELL_ENGINE (mixClipTransition_construct) (mix); });
}

OwnedEngineHandle<TempoTargetHandle> tempoTargetFromStateXml (const QString& xml, Handle<MixHandle> timeline)
{
    return make<TempoTargetHandle> ([&] { return MIXWELL_ENGINE (mixTempoTarget_fromStateXml) (Utf8Arg (xml), timeline); });
}

OwnedEngineHandle<StructureIntervalHandle> structureIntervalFromStateXml (const QString& xml, Handle<StructureHandle> structure)
{
    return make<StructureIntervalHandle> (
        [&] { return MIXWELL_ENGINE (structureInterval_fromStateXml) (Utf8Arg (xml), structure); });
}

OwnedEngineHandle<TransitionEffectHandle> transitionEffectFromUniqueId (const QString& uniqueId,
                                                                        Handle<MixClipTransitionHandle> transition)
{
    return make<TransitionEffectHandle> (
        [&] { return MIXWELL_ENGINE (transitionEffect_fromUniqueId) (Utf8Arg (uniqueId), transition); });
}

Handle<MixClipHandle> addClipToMix (Handle<MixHandle> mix, OwnedEngineHandle<MixClipHandle>&& clip)
{
    // Releasing comes before the engine call, so the caller's holder no longer frees an object
    // that the parent now owns or has destroyed. Passing the holder as an rvalue reference does
    // not empty it; this call does.
    const auto object = clip.release();
    if (object.isNull())
        return {};
    MIXWELL_ENGINE (mix_addClip) (mix, object);
    // The mix can be asked about a clip directly, so no list has to be walked here.
    return MIXWELL_ENGINE (mix_containsClip) (mix, object) ? object : Handle<MixClipHandle> {};
}

Handle<MixClipTransitionHandle> addEffectBlockToMix (Handle<MixHandle> mix, OwnedEngineHandle<MixClipTransitionHandle>&& transition)
{
    const auto object = transition.release();
    if (object.isNull())
        return {};
    MIXWELL_ENGINE (mix_addEffectBlock) (mix, object);
    // With three blocks and the new one last, indexes 0, 1 and 2 are compared and the last
    // matches. For a refused block no entry matches, and the caller gets the null handle.
    const bool held = listHolds (
        object, [&] { return MIXWELL_ENGINE (mix_nrOfEffectBlocks) (mix); },
        [&] (std::int64_t i) { return MIXWELL_ENGINE (mix_effectBlock) (mix, i); });
    return held ? object : Handle<MixClipTransitionHandle> {};
}

Handle<TempoTargetHandle> addTempoTargetToTimeline (Handle<MixHandle> timeline, OwnedEngineHandle<TempoTargetHandle>&& target)
{
    const auto object = target.release();
    if (object.isNull())
        return {};
    MIXWELL_ENGINE (mixTimeline_addTempoTarget) (timeline, object);
    // The list must be read from the same timeline that took the target, or an accepted target
    // would look refused.
    const bool held = listHolds (
        object, [&] { return MIXWELL_ENGINE (mixTimeline_nrOfTempoTargets) (timeline); },
        [&] (std::int64_t i) { return MIXWELL_ENGINE (mixTimeline_tempoTarget) (timeline, i); });
    return held ? object : Handle<TempoTargetHandle> {};
}

Handle<StructureIntervalHandle> addIntervalToMix (Handle<MixHandle> mix, OwnedEngineHandle<StructureIntervalHandle>&& interval)
{
    const auto object = interval.release();
    if (object.isNull())
        return {};
    MIXWELL_ENGINE (mix_addInterval) (mix, object);
    // Asked after the interval was added, so the count already includes it if the mix kept it.
    const bool held = listHolds (
        object, [&] { return MIXWELL_ENGINE (mix_numIntervals) (mix); },
        [&] (std::int64_t i) { return MIXWELL_ENGINE (mix_interval) (mix, i); });
    return held ? object : Handle<StructureIntervalHandle> {};
}

Handle<TransitionEffectHandle> addStemEffectToTransition (Handle<MixClipTransitionHandle> transition,
                                                          OwnedEngineHandle<TransitionEffectHandle>&& effect)
{
    const auto object = effect.release();
    if (object.isNull())
        return {};
    MIXWELL_ENGINE (mixClipTransition_addStemEffect) (transition, object);
    // A transition has one stem effect, so reading it back settles the matter. The object is known
    // not to be null here, so an empty place can't pass for a match.
    return MIXWELL_ENGINE (mixClipTransition_stemEffect) (transition) == object ? object : Handle<TransitionEffectHandle> {};
}

Handle<TransitionEffectHandle> addSlotEffectToTransition (Handle<MixClipTransitionHandle> transition, std::int64_t slotIndex,
                                                          OwnedEngineHandle<TransitionEffectHandle>&& effect)
{
    const auto object = effect.release();
    if (object.isNull())
        return {};
    MIXWELL_ENGINE (mixClipTransition_addSlotEffect) (transition, slotIndex, object);
    // Must read the same slot that was written; whatever else is found there, null included,
    // counts as a refusal.
    return MIXWELL_ENGINE (mixClipTransition_slotEffect) (transition, slotIndex) == object ? object : Handle<TransitionEffectHandle> {};
}
} // namespace bridge
