/*
 * Treats the two transitions around a clip's end as one unit for presets. atClipEnd decides which
 * of them belong to the pair; one that doesn't is left as a null handle, and the other methods
 * work with whichever side remains. Renaming goes through renameTransitionPreset, so the pair
 * follows the same rules as the preset list.
 */
#include "ui/transitions/TransitionPair.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/ClipTransitionPresetLibraryService.h"
#include "ui/bridge/EngineText.h"
#include "ui/transitions/TransitionPresetPickerHooks.h"

#include <algorithm>

namespace transitions
{
namespace
{
    /** None for a transition without a hint (an empty text). */
    std::optional<QString> hintOf (bridge::Handle<MixClipTransitionHandle> transition)
    {
        QString hint = bridge::EngineText (MIXWELL_ENGINE (mixClipTransition_presetIdHint) (transition)).text();
        if (hint.isEmpty())
            return std::nullopt;
        return hint;
    }

    // A missing side gives no value at all, without a call to the engine, and is passed on to the
    // preset in that form.
    std::optional<QString> stateOf (bridge::Handle<MixClipTransitionHandle> transition)
    {
        if (transition.isNull())
            return std::nullopt;
        return bridge::EngineText (MIXWELL_ENGINE (mixClipTransition_stateXml) (transition)).text();
    }
} // namespace

TransitionPair TransitionPair::atClipEnd (double clipStart, double clipEnd, bridge::Handle<MixClipTransitionHandle> outgoing,
                                          bridge::Handle<MixClipTransitionHandle> incoming)
{
    const auto overlaps = [&] (bridge::Handle<MixClipTransitionHandle> transition) {
        if (transition.isNull())
            return false;
        const auto range = MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (transition);
        // Both comparisons are strict, so ranges that merely touch don't overlap. For a clip from
        // 32 to 64, a transition from 60 to 72 is kept and one from 64 to 72 is dropped.
        return range.start < clipEnd && clipStart < range.end;
    };
    TransitionPair pair;
    if (overlaps (outgoing))
        pair.out = outgoing;
    if (overlaps (incoming))
        pair.in = incoming;
    return pair;
}

std::optional<QString> TransitionPair::presetHint() const
{
    if (canSave())
    {
        const auto first = hintOf (out);
        // A hint on one side only counts as a difference. Two missing hints compare equal, and
        // `first` is then empty as well.
        return first == hintOf (in) ? first : std::nullopt;
    }
    if (! out.isNull())
        return hintOf (out);
    if (! in.isNull())
        return hintOf (in);
    return std::nullopt;
}

bridge::Handle<ClipTransitionPresetHandle> TransitionPair::save (bridge::Handle<ClipTransitionPresetLibraryHandle> library) const
{
    double start = 0.0, end = 0.0;
    // Marks that a range has been taken. Without it the initial 0 would enter the minimum and
    // stretch the length back to the start of the mix. Ranges 60 to 68 and 64 to 76 give 60 to 76,
    // a length of 16 beats.
    bool any = false;
    for (const auto transition : { out, in })
    {
        if (transition.isNull())
            continue;
        const auto range = MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (transition);
        start = any ? std::min (start, range.start) : range.start;
        end = any ? std::max (end, range.end) : range.end;
        any = true;
    }
    // A preset's intro is placed on the incoming song and its outro on the outgoing one.
    return bridge::createPreset (library, QString::fromLatin1 (newPresetName), stateOf (in), stateOf (out), end - start, false);
}

bool TransitionPair::rename (bridge::Handle<ClipTransitionPresetHandle> preset, const QString& newName) const
{
    // The hint has to be compared before renaming, because the rename can give the preset a new id
    // and the old hint would then no longer match it.
    const auto hint = presetHint();
    const bool wasHint = hint.has_value() && *hint == bridge::presetId (preset);
    if (! renameTransitionPreset (preset, newName))
        return false;
    // Both sides are updated: wasHint implies that each transition present carried this preset's
    // id.
    if (wasHint)
        for (const auto transition : { out, in })
            if (! transition.isNull())
                MIXWELL_ENGINE (mixClipTransition_setPresetHint) (transition, preset);
    return true;
}
} // namespace transitions
