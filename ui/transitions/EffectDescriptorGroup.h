#pragma once

#include "ui/transitions/ValueTextRule.h"

#include <QString>

#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace transitions
{
/** What the user reads about one effect parameter (or an effect kind): its name, its icon and
    how its value is written. */
struct ParameterDescriptor
{
    QString displayName;
    QString iconName; // the stem of its file in assets/icons
    ValueTextRule rule = ValueTextRule::plain;
};

/** One effect kind of the fixed table: the kind's own descriptor and its parameters, in the
    table's order, by their identifiers. The table is built once and never changes; any thread
    may read it once built (the first call builds it, on the GUI thread). */
struct EffectDescriptorGroup
{
    QString effectId;
    ParameterDescriptor kind;
    std::vector<std::pair<QString, ParameterDescriptor>> parameters;

    const ParameterDescriptor* parameter (const QString& parameterId) const;
};

/** Every kind, in the order volume, eq, colorfilter, stems, filter, echo, noise, tapestop, reverb. */
std::span<const EffectDescriptorGroup> effectDescriptorTable();

/** The group of an effect identifier, or null when the table does not hold it. */
const EffectDescriptorGroup* descriptorGroup (const QString& effectId);

/** The descriptor of a parameter, always looked up through its effect first ("mix" is echo's
    and reverb's), or null when either identifier is missing. */
const ParameterDescriptor* parameterDescriptorOf (const QString& effectId, const QString& parameterId);

/** The five kinds a transition's effect slots hold, in the "ADD FX" menu's order (filter, echo,
    noise, tapestop, reverb): identifier and kind descriptor. */
struct SlotKind
{
    QString effectId;
    const ParameterDescriptor* kind = nullptr;
};
std::vector<SlotKind> slotKinds();

/** The EQ band entries "lo", "mid", "hi" (the eq group's own); null for any other identifier. */
const ParameterDescriptor* eqBandDescriptor (const QString& parameterId);

/** "assets/icons/" + the icon name + ".svg". */
QString iconPath (const ParameterDescriptor& descriptor);
} // namespace transitions
