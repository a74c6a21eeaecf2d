#pragma once

#include "engine/mix/EffectState.h"

#include <memory>

namespace kelvo::effect
{
/** The nine effect kinds. */
enum class StateKind
{
    volume,
    filter,
    eq,
    stems,
    colorFilter,
    tapeStop,
    echo,
    noise,
    reverb
};

/** The kind's static spec. Any thread. */
const Spec& specOf (StateKind kind);

/** The node type a fresh state of the kind gets ("Volume", "Filter", …). Any thread. */
const char* nodeTypeNameOf (StateKind kind) noexcept;

/** The state of one effect kind: the kind's spec on an effect node. The kinds differ only in
    their spec, their processor and the node type of a fresh state, so one template serves all
    nine; each kind has its own class through the names below. Threads as for State.
*/
template <StateKind kind>
class KindState final : public State
{
public:
    /** On a fresh node of the kind's node type, attached nowhere until its owner adds it. */
    explicit KindState (core::UndoContext* undoContext) : KindState (juce::ValueTree { nodeType }, undoContext) {}

    /** On an existing effect node, completed without undo where parts are missing. */
    KindState (const juce::ValueTree& node, core::UndoContext* undoContext) : State (specOf (kind), node, undoContext) {}

    const Spec& effectSpec() const override { return specOf (kind); }
    /** Defined beside the processors, in the playback layer, for each of the kinds below. */
    std::unique_ptr<Processor> buildProcessor() const override;

    /** The node type of a fresh state of this kind. */
    static inline const juce::Identifier nodeType { nodeTypeNameOf (kind) };
};

/** The volume of the incoming or outgoing clip (fixed: every transition has one). */
using VolumeState = KindState<StateKind::volume>;
/** A resonant filter with a cutoff sweep (slot effect). */
using FilterState = KindState<StateKind::filter>;
/** The three-band EQ (fixed: every transition has one). */
using EQState = KindState<StateKind::eq>;
/** The level of each stem: bass, drums, vocals, other (the optional stem effect). */
using StemsState = KindState<StateKind::stems>;
/** The one-knob colour filter, low-pass one way and high-pass the other (fixed). */
using ColorFilterState = KindState<StateKind::colorFilter>;
/** The tape-stop slow-down (slot effect). */
using TapeStopState = KindState<StateKind::tapeStop>;
/** A tempo-synced or free echo (slot effect). */
using EchoState = KindState<StateKind::echo>;
/** A filtered noise riser (slot effect). */
using NoiseState = KindState<StateKind::noise>;
/** A reverb (slot effect). */
using ReverbState = KindState<StateKind::reverb>;
} // namespace kelvo::effect
