/*
 * Removes edit items from a mix, reads their state and finds which transition or effect holds a
 * given part. Removal branches on the item's kind, and effects and automations go to functions of
 * their own. Parents are found by searching downwards from the mix through its transitions, their
 * effects and the automations of those effects. Both the removal of an effect and the lane lookup
 * rest on that search.
 */
#include "ui/editing/ItemRemoval.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineText.h"
#include "ui/editing/TransactionScope.h"
#include "ui/editing/MixEditorState.h"

#include <QDebug>

#include <vector>

namespace editing
{
namespace
{
    // Slots are numbered 0 to 2. The search and the removal share this count, so an effect found
    // in a slot is also within reach of the removal loop.
    constexpr std::int64_t slotCount = 3;

    // A transition's effects in the order they are searched; absent ones left out.
    std::vector<bridge::Handle<TransitionEffectHandle>> effectsOf (bridge::Handle<MixClipTransitionHandle> transition)
    {
        std::vector<bridge::Handle<TransitionEffectHandle>> effects {
            MIXWELL_ENGINE (mixClipTransition_volumeEffect) (transition),
            MIXWELL_ENGINE (mixClipTransition_eqEffect) (transition),
            MIXWELL_ENGINE (mixClipTransition_colorFilterEffect) (transition),
            MIXWELL_ENGINE (mixClipTransition_stemEffect) (transition),
        };
        for (std::int64_t slot = 0; slot < slotCount; ++slot)
            effects.push_back (MIXWELL_ENGINE (mixClipTransition_slotEffect) (transition, slot));
        // An absent effect comes back as a null handle. Dropping these here lets the searches
        // compare and query the remaining handles without a null test of their own.
        std::erase_if (effects, [] (auto effect) { return effect.isNull(); });
        return effects;
    }

    std::vector<bridge::Handle<MixClipTransitionHandle>> transitionsOf (bridge::Handle<MixHandle> mix)
    {
        std::vector<bridge::Handle<MixClipTransitionHandle>> transitions;
        const auto count = MIXWELL_ENGINE (mix_nrOfEffectBlocks) (mix);
        // A null block is skipped, so the result can be shorter than the engine's count and its
        // indices are not block indices.
        for (std::int64_t i = 0; i < count; ++i)
            if (const auto transition = MIXWELL_ENGINE (mix_effectBlock) (mix, i))
                transitions.push_back (transition);
        return transitions;
    }

    // Single clips and the clips of a song both come through here, so they leave the mix with the
    // same engine flags.
    void removeClip (bridge::Handle<MixHandle> mix, bridge::Handle<MixClipHandle> clip)
    {
        MIXWELL_ENGINE (mix_removeClip) (mix, clip, false, true);
    }
} // namespace

void removeItem (const EditItem& item, bridge::Handle<MixHandle> mix)
{
    switch (item.kind())
    {
        case EditItem::Kind::interval:
            MIXWELL_ENGINE (mix_removeInterval) (mix, item.interval(), false);
            break;
        case EditItem::Kind::tempoTarget:
            // Tempo targets belong to the mix's timeline, so the timeline is fetched first and
            // asked to remove it.
            MIXWELL_ENGINE (mixTimeline_removeTempoTarget) (MIXWELL_ENGINE (mix_timeline) (mix), item.tempoTarget());
            break;
        case EditItem::Kind::clip:
            removeClip (mix, item.clip());
            break;
        case EditItem::Kind::song:
            // Only the transitions and clips listed in the item's song are removed, one engine
            // call for each. No transaction is opened here, so the caller must have one open for
            // them to undo together.
            for (const auto transition : item.song().transitions)
                MIXWELL_ENGINE (mix_removeEffectBlock) (mix, transition);
            for (const auto clip : item.song().clips)
                removeClip (mix, clip);
            break;
        case EditItem::Kind::clipTransition:
            MIXWELL_ENGINE (mix_removeEffectBlock) (mix, item.clipTransition());
            break;
        case EditItem::Kind::transitionEffect:
            removeTransitionEffect (item.transitionEffect(), mix);
            break;
        case EditItem::Kind::automation:
            removeAutomation (item.automation(), mix);
            break;
    }
}

QString stateXmlOf (const EditItem& item)
{
    switch (item.kind())
    {
        case EditItem::Kind::interval:
            return bridge::EngineText (MIXWELL_ENGINE (structureInterval_stateXml) (item.interval()));
        case EditItem::Kind::tempoTarget:
            return bridge::EngineText (MIXWELL_ENGINE (mixTempoTarget_stateXml) (item.tempoTarget()));
        case EditItem::Kind::clip:
            return bridge::EngineText (MIXWELL_ENGINE (mixClip_stateXml) (item.clip()));
        case EditItem::Kind::clipTransition:
            return bridge::EngineText (MIXWELL_ENGINE (mixClipTransition_stateXml) (item.clipTransition()));
        // Songs, transition effects and automations end here, so an empty string means that the
        // kind has no state to give, not that reading failed.
        default:
            return {};
    }
}

std::optional<bridge::Handle<MixClipTransitionHandle>> transitionOfEffect (bridge::Handle<TransitionEffectHandle> effect,
                                                                           bridge::Handle<MixHandle> mix)
{
    // Walks all transitions in block order and stops at the first match. The lists are built anew
    // on each call, so nothing cached can go stale after an edit.
    for (const auto transition : transitionsOf (mix))
        for (const auto held : effectsOf (transition))
            if (held == effect)
                return transition;
    return std::nullopt;
}

std::optional<bridge::Handle<TransitionEffectHandle>> effectOfAutomation (bridge::Handle<EffectParameterAutomationHandle> automation,
                                                                          bridge::Handle<MixHandle> mix)
{
    for (const auto transition : transitionsOf (mix))
        for (const auto effect : effectsOf (transition))
        {
            // Automations are reached only through their effect, so each one is compared by index
            // until the handle matches.
            const auto count = MIXWELL_ENGINE (transitionEffect_numAutomations) (effect);
            for (std::int64_t i = 0; i < count; ++i)
                if (MIXWELL_ENGINE (transitionEffect_automation) (effect, i) == automation)
                    return effect;
        }
    return std::nullopt;
}

void removeTransitionEffect (bridge::Handle<TransitionEffectHandle> effect, bridge::Handle<MixHandle> mix)
{
    const auto transition = transitionOfEffect (effect, mix);
    if (! transition)
    {
        qDebug().noquote() << "remove transition effect: couldn't find parent transition";
        return;
    }
    // The stem effect has a removal call of its own and sits in no slot, so it is recognised by
    // its id before the slots are searched.
    if (bridge::borrowedText (MIXWELL_ENGINE (transitionEffect_uniqueId) (effect)) == QLatin1String ("stems"))
    {
        MIXWELL_ENGINE (mixClipTransition_removeStemEffect) (*transition);
        return;
    }
    // Volume, EQ and colour filter effects are found by the parent search but match no slot, so
    // the loop ends without a change. The return after a removal keeps the handle from being
    // compared again once its effect is gone.
    for (std::int64_t slot = 0; slot < slotCount; ++slot)
    {
        const auto held = MIXWELL_ENGINE (mixClipTransition_slotEffect) (*transition, slot);
        if (held && held == effect)
        {
            MIXWELL_ENGINE (mixClipTransition_removeSlotEffect) (*transition, slot);
            return;
        }
    }
}

void removeAutomation (bridge::Handle<EffectParameterAutomationHandle> automation, bridge::Handle<MixHandle> mix)
{
    // The id is read while the automation is still assigned, because the step's name needs it. The
    // transaction is opened before the unassign so that the change falls inside the named step.
    const auto parameter = MIXWELL_ENGINE (effectParameterAutomation_target) (automation);
    const auto id = bridge::borrowedText (MIXWELL_ENGINE (effectParameterSpec_uniqueId) (MIXWELL_ENGINE (effectParameter_spec) (parameter)));
    beginEditTransaction (mix, QString::fromUtf8 (undoName::removedAutomationPrefix) + id);
    MIXWELL_ENGINE (effectParameterAutomation_unassign) (automation);
}

std::optional<std::int64_t> laneOfEditItem (const EditItem& item, bridge::Handle<MixHandle> mix)
{
    if (item.kind() != EditItem::Kind::automation)
        return laneOfItem (item);
    // An automation knows no lane here, so it takes two searches: automation to effect, then
    // effect to transition, whose lane index is the answer. Either one failing gives no lane.
    const auto effect = effectOfAutomation (item.automation(), mix);
    if (! effect)
        return std::nullopt;
    const auto transition = transitionOfEffect (*effect, mix);
    if (! transition)
        return std::nullopt;
    return MIXWELL_ENGINE (mixClipTransition_laneIndex) (*transition);
}
} // namespace editing
