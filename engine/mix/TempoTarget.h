#pragma once

#include "engine/core/CachedProperty.h"
#include "engine/core/Units.h"

#include <juce_data_structures/juce_data_structures.h>

namespace kelvo::mix
{
/** A point on the mix's beat timeline with a tempo, reached either by a step at the point or by
    a linear ramp from the previous target (when `ramp` is set). A view over one "TempoTarget"
    node; the timeline owns it. Message thread only.

    A stored "tempo" is read as it is, including 0 or a negative value from a damaged file: code
    that divides by the tempo must guard against that (units::isUsableTempo); the timeline
    writes one error line for each such target it loads.
*/
class TempoTarget
{
public:
    static const juce::Identifier& typeId(); // "TempoTarget"

    /** A view over an existing node; absent properties read as position 0, tempo 0, no ramp. */
    TempoTarget (const juce::ValueTree& node, core::UndoContext* undoContext);

    /** A fresh node with the three values written (without undo). */
    TempoTarget (units::Beats position, units::Tempo tempo, bool ramp, core::UndoContext* undoContext);

    TempoTarget (const TempoTarget&) = delete;
    TempoTarget& operator= (const TempoTarget&) = delete;

    juce::ValueTree getState() const noexcept { return state; }
    core::UndoContext* getUndoContext() const noexcept { return undoContext; }

private:
    juce::ValueTree state;
    core::UndoContext* undoContext;

public:
    core::CachedProperty<units::Beats> position;
    core::CachedProperty<units::Tempo> tempo;
    core::CachedProperty<bool> ramp;
};
} // namespace kelvo::mix
