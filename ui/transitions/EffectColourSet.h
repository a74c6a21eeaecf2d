#pragma once

#include "ui/bridge/Handle.h"

#include <QColor>
#include <QString>

#include <array>
#include <optional>

namespace transitions
{
/** The colours every editor draws one effect (or one of its parameters) in: lines, labels and
    value texts in the main colour, the effect's area tinted, and the gradients that the view
    using them chooses where to put. Plain data. */
struct EffectColourSet
{
    QColor main;
    QColor tint;
    std::optional<std::array<QColor, 2>> twoStop;
    std::optional<std::array<QColor, 4>> fourStop;

    enum class Named
    {
        volume,
        eqHigh,
        eqMid,
        eqLow,
        colourFilter,
        stemVocals,
        stemDrums,
        stemBass,
        stemOther,
        standard
    };
    static const EffectColourSet& named (Named set);

    friend bool operator== (const EffectColourSet&, const EffectColourSet&) = default;
};

/** The set of an effect kind and, for the EQ and the stems effect, of one of its parameters
    (the engine's identifiers): "volume"; the EQ by band ("hi", "mid", "lo"; any other EQ
    parameter, or none, the default set); "colorfilter"; "stems" by stem (none is vocals,
    an unknown stem the default); any other kind the default set. Any thread. */
const EffectColourSet& effectKindColours (const QString& effectId, const std::optional<QString>& parameterId = std::nullopt);

/** The same for an engine effect and, optionally, one of its parameters. GUI thread. */
const EffectColourSet& effectKindColours (bridge::Handle<TransitionEffectHandle> effect,
                                          std::optional<bridge::Handle<EffectParameterHandle>> parameter = std::nullopt);
} // namespace transitions
