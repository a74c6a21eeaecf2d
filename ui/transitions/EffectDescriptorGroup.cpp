/*
 * Holds the fixed table of effect kinds and their parameters and answers lookups into it. The
 * table is built by the first call that needs it and then kept until the program ends, so the span
 * and the pointers handed out stay valid. A parameter is found in two steps, first the effect's
 * group and then the entry inside it, since identifiers such as "mix", "level", "sync" and "rate"
 * occur in more than one group. Both steps are linear searches that answer null when nothing
 * matches.
 */
#include "ui/transitions/EffectDescriptorGroup.h"

#include <algorithm>

namespace transitions
{
namespace
{
    using Rule = ValueTextRule;

    // An entry reads: identifier, the kind's own descriptor, then the parameters as pairs of
    // identifier and descriptor. The order written here is the order callers of
    // effectDescriptorTable see.
    std::vector<EffectDescriptorGroup> buildTable()
    {
        return {
            { "volume", { "Volume", "fader", Rule::plain }, { { "level", { "Volume", "fader", Rule::gainDecibels } } } },
            { "eq",
              { "EQ", "eq_mid", Rule::decibels },
              { { "lo", { "Low", "eq_low", Rule::decibels } },
                { "mid", { "Mid", "eq_mid", Rule::decibels } },
                { "hi", { "High", "eq_high", Rule::decibels } } } },
            { "colorfilter", { "Color", "filter_hp", Rule::plain }, { { "color", { "Color", "filter_hp", Rule::signedPercentage } } } },
            { "stems",
              { "Stems", "stems", Rule::gainDecibels },
              { { "vocals", { "Vocals", "stems_vocals", Rule::gainDecibels } },
                { "bass", { "Bass", "stems_bass", Rule::gainDecibels } },
                { "drums", { "Drums", "stems_drums", Rule::gainDecibels } },
                { "other", { "Other", "stems_other", Rule::gainDecibels } } } },
            { "filter",
              { "Filter", "filter_hp", Rule::plain },
              { { "cutoff", { "Cutoff", "filter_hp", Rule::plain } }, { "resonance", { "Resonance", "filter_hp", Rule::rangePercentage } } } },
            { "echo",
              { "Echo", "echo", Rule::plain },
              { { "sync", { "Sync", "echo", Rule::plain } },
                { "rate", { "Rate", "echo", Rule::plain } },
                { "feedback", { "Feedback", "echo", Rule::percentage } },
                { "mix", { "Mix", "echo", Rule::percentage } } } },
            { "noise",
              { "Noise", "noise", Rule::plain },
              { { "pitch", { "Pitch", "noise", Rule::plain } },
                { "level", { "Level", "noise", Rule::plain } },
                { "sync", { "Sync", "noise", Rule::plain } },
                { "rate", { "Rate", "noise", Rule::plain } } } },
            { "tapestop", { "Tape Stop", "tapestop", Rule::plain }, { { "speed", { "Speed", "tapestop", Rule::percentage } } } },
            { "reverb",
              { "Reverb", "reverb", Rule::plain },
              { { "mix", { "Mix", "reverb", Rule::percentage } }, { "size", { "Size", "reverb", Rule::percentage } } } },
        };
    }

    const std::vector<EffectDescriptorGroup>& table()
    {
        // A function-local static is initialised once, even if several threads arrive together.
        // Nothing resizes the vector afterwards, which is what keeps pointers into it valid.
        static const auto built = buildTable();
        return built;
    }
} // namespace

const ParameterDescriptor* EffectDescriptorGroup::parameter (const QString& parameterId) const
{
    // The comparison is exact and case-sensitive. The result points into this group's own vector,
    // so it lives as long as the group does.
    const auto found = std::find_if (parameters.begin(), parameters.end(), [&] (const auto& entry) { return entry.first == parameterId; });
    return found != parameters.end() ? &found->second : nullptr;
}

std::span<const EffectDescriptorGroup> effectDescriptorTable()
{
    return table();
}

const EffectDescriptorGroup* descriptorGroup (const QString& effectId)
{
    const auto& groups = table();
    const auto found = std::find_if (groups.begin(), groups.end(), [&] (const auto& group) { return group.effectId == effectId; });
    return found != groups.end() ? &*found : nullptr;
}

const ParameterDescriptor* parameterDescriptorOf (const QString& effectId, const QString& parameterId)
{
    const auto* group = descriptorGroup (effectId);
    return group != nullptr ? group->parameter (parameterId) : nullptr;
}

std::vector<SlotKind> slotKinds()
{
    std::vector<SlotKind> kinds;
    // The result of descriptorGroup is dereferenced without a null test, so these five identifiers
    // must stay in buildTable. Rename or remove a group there and this list has to follow.
    for (const auto* id : { "filter", "echo", "noise", "tapestop", "reverb" })
        kinds.push_back ({ id, &descriptorGroup (id)->kind });
    return kinds;
}

const ParameterDescriptor* eqBandDescriptor (const QString& parameterId)
{
    // A parameter added to the eq group stays out of this lookup until it is named in this test as
    // well.
    if (parameterId != QLatin1String ("lo") && parameterId != QLatin1String ("mid") && parameterId != QLatin1String ("hi"))
        return nullptr;
    return parameterDescriptorOf ("eq", parameterId);
}

QString iconPath (const ParameterDescriptor& descriptor)
{
    return QStringLiteral ("assets/icons/") + descriptor.iconName + QStringLiteral (".svg");
}
} // namespace transitions
