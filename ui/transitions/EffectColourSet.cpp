/*
 * Maps an effect kind, and for some kinds a parameter, to one of ten fixed colour sets. The handle
 * overload turns engine objects into identifiers, the string overload chooses a name from them,
 * and named looks that up in a static table. All three return references into this table, so
 * callers share the sets and no set is built per call.
 */
#include "ui/transitions/EffectColourSet.h"

#include "ui/transitions/EffectParameterValues.h"

namespace transitions
{
namespace
{
    // QColor drops the alpha of a QRgb and starts opaque, so 0xRRGGBB literals work and the
    // opacity comes from the second argument alone.
    QColor rgb (QRgb hex, double alpha = 1.0)
    {
        QColor colour (hex);
        colour.setAlphaF (static_cast<float> (alpha));
        return colour;
    }

    using Two = std::array<QColor, 2>;
    using Four = std::array<QColor, 4>;
} // namespace

const EffectColourSet& EffectColourSet::named (Named set)
{
    // Rows follow the order of Named, whose value is the index: eqMid is 2 and takes the third
    // row. Reordering one without the other swaps colours silently, and a new name needs both a
    // row and a larger array size. The table is built once, on the first call.
    static const std::array<EffectColourSet, 10> sets {
        EffectColourSet { rgb (0x89E1FA), rgb (0x002847), Two { rgb (0x32C6EF, 0.6), rgb (0x2F6DD1, 0.051) }, std::nullopt },
        EffectColourSet { rgb (0xFDCC4C), rgb (0x5F3504, 0.098), std::nullopt,
                          Four { rgb (0xFF2600, 0.8), rgb (0xFF6600, 0.6), rgb (0xFDCC4C, 0.6), rgb (0xFCE24B, 0.102) } },
        EffectColourSet { rgb (0xFC954B), rgb (0x5F3504, 0.098), std::nullopt,
                          Four { rgb (0xFF2600, 0.8), rgb (0xC6632A, 0.6), rgb (0xFC954B, 0.6), rgb (0xEF6D56, 0.102) } },
        EffectColourSet { rgb (0xE7556B), rgb (0xD67181, 0.094), std::nullopt,
                          Four { rgb (0xFF0004, 0.8), rgb (0x8D1426, 0.6), rgb (0xB12338, 0.6), rgb (0xE31717, 0.102) } },
        EffectColourSet { rgb (0x7959F3), rgb (0x8449F2, 0.094), std::nullopt,
                          Four { rgb (0x8F4AF0, 0.6), rgb (0x551DA3, 0.455), rgb (0x8F4AF0, 0.6), rgb (0x551DA3, 0.102) } },
        EffectColourSet { rgb (0xFC954B), rgb (0x5F3504, 0.098), Two { rgb (0xFC954B, 0.6), rgb (0xEF6D56, 0.102) }, std::nullopt },
        EffectColourSet { rgb (0x4DAECB), rgb (0x002030, 0.098), Two { rgb (0x46899D, 0.6), rgb (0x2A72AD, 0.051) }, std::nullopt },
        EffectColourSet { rgb (0x4966F9), rgb (0x0E0BE2, 0.098), Two { rgb (0x3A5AF8, 0.6), rgb (0x0E0BE2, 0.051) }, std::nullopt },
        EffectColourSet { rgb (0x94AAB7), rgb (0x2D4D60, 0.098), Two { rgb (0x718E9F, 0.6), rgb (0x2D4D60, 0.102) }, std::nullopt },
        EffectColourSet { rgb (0xD5F04A), rgb (0x5F3504, 0.098), Two { rgb (0xD5F04A, 0.6), rgb (0x80A31D, 0.0) },
                          Four { rgb (0xD5F04A, 0.102), rgb (0x80A31D, 0.502), rgb (0xD5F04A, 0.6), rgb (0x80A31D, 0.0) } },
    };
    return sets[static_cast<std::size_t> (set)];
}

const EffectColourSet& effectKindColours (const QString& effectId, const std::optional<QString>& parameterId)
{
    using Named = EffectColourSet::Named;
    const auto set = [&] {
        if (effectId == QLatin1String ("volume"))
            return Named::volume;
        // An EQ parameter outside the three bands, or none, falls through to the test for stems
        // below and gets standard.
        if (effectId == QLatin1String ("eq") && parameterId)
        {
            if (*parameterId == QLatin1String ("hi"))
                return Named::eqHigh;
            if (*parameterId == QLatin1String ("mid"))
                return Named::eqMid;
            if (*parameterId == QLatin1String ("lo"))
                return Named::eqLow;
        }
        if (effectId == QLatin1String ("colorfilter"))
            return Named::colourFilter;
        // Past this line the effect is stems; without it, a parameter called "bass" of another
        // kind would get the stem's colours.
        if (effectId != QLatin1String ("stems"))
            return Named::standard;
        // Testing for a missing parameter first lets the later comparisons read the optional.
        if (! parameterId || *parameterId == QLatin1String ("vocals"))
            return Named::stemVocals;
        if (*parameterId == QLatin1String ("drums"))
            return Named::stemDrums;
        if (*parameterId == QLatin1String ("bass"))
            return Named::stemBass;
        if (*parameterId == QLatin1String ("other"))
            return Named::stemOther;
        return Named::standard;
    }();
    return EffectColourSet::named (set);
}

const EffectColourSet& effectKindColours (bridge::Handle<TransitionEffectHandle> effect, std::optional<bridge::Handle<EffectParameterHandle>> parameter)
{
    // Stays empty without a parameter, so a stems effect asked for as a whole gets the vocals set.
    std::optional<QString> parameterId;
    if (parameter)
        parameterId = parameterIdOf (*parameter);
    return effectKindColours (effectIdOf (effect), parameterId);
}
} // namespace transitions
