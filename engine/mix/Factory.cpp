/*
 * Picks the State subclass whose spec identifier equals the node's "id", builds it on that node
 * and links it to its transition. A new kind needs a row in the table here, or its nodes yield
 * null.
 */
#include "engine/mix/Factory.h"

#include "engine/mix/EffectSpecs.h"

#include "engine/mix/ClipTransition.h"
#include "engine/mix/KindState.h"
#include "engine/mix/MixIdentifiers.h"

namespace kelvo::effect
{
namespace
{
    // Gives every kind's constructor the same signature, so that the table can hold plain function
    // pointers.
    template <typename Kind>
    std::unique_ptr<State> make (const juce::ValueTree& node, core::UndoContext* undoContext)
    {
        return std::make_unique<Kind> (node, undoContext);
    }

    using Maker = std::unique_ptr<State> (*) (const juce::ValueTree&, core::UndoContext*);

    struct Kind
    {
        // A reference to the static Spec, so building the table on each call copies no parameter
        // lists.
        const Spec& spec;
        Maker make;
    };
} // namespace

std::unique_ptr<State> Factory::buildFromState (const juce::ValueTree& node, mix::ClipTransition& transition)
{
    const Kind kinds[] = {
        { volume::spec(), make<VolumeState> },       { filter::spec(), make<FilterState> },
        { eq::spec(), make<EQState> },               { stems::spec(), make<StemsState> },
        { colorfilter::spec(), make<ColorFilterState> }, { tapestop::spec(), make<TapeStopState> },
        { echo::spec(), make<EchoState> },           { noise::spec(), make<NoiseState> },
        { reverb::spec(), make<ReverbState> },
    };

    const auto id = node.getProperty (mix::ids::id).toString();

    for (const auto& kind : kinds)
    {
        if (id == kind.spec.uniqueId)
        {
            auto state = kind.make (node, transition.getUndoContext());
            state->setParentTransition (&transition);
            return state;
        }
    }

    // An unknown or missing identifier ends here, so callers must handle null.
    return {};
}
} // namespace kelvo::effect
