/*
 * Maps an effect kind to its spec and node type name through one constant table indexed by the
 * enum value; for example, StateKind::eq is 2 and selects the "EQ" row.
 */
#include "engine/mix/KindState.h"

#include "engine/mix/EffectSpecs.h"

#include <array>

namespace kelvo::effect
{
namespace
{
    struct KindDescription
    {
        const Spec& (*spec)();
        const char* nodeTypeName;
    };

    // Indexed by StateKind.
    constexpr std::array<KindDescription, 9> descriptions { {
        { volume::spec, "Volume" },
        { filter::spec, "Filter" },
        { eq::spec, "EQ" },
        { stems::spec, "Stems" },
        { colorfilter::spec, "ColorFilter" },
        { tapestop::spec, "TapeStop" },
        { echo::spec, "Echo" },
        { noise::spec, "Noise" },
        { reverb::spec, "Reverb" },
    } };

    // Checks the number of rows, not their order, and counts on reverb being the last kind: 8 + 1
    // = 9.
    static_assert (descriptions.size() == static_cast<size_t> (StateKind::reverb) + 1, "one description per kind");

    const KindDescription& describe (StateKind kind) noexcept { return descriptions[static_cast<size_t> (kind)]; }
} // namespace

const Spec& specOf (StateKind kind)
{
    return describe (kind).spec();
}

// Usable while statics are being initialised, as KindState::nodeType needs, because the table is a
// compile-time constant.
const char* nodeTypeNameOf (StateKind kind) noexcept
{
    return describe (kind).nodeTypeName;
}
} // namespace kelvo::effect
