#pragma once

#include "ui/bridge/Handle.h"

#include <cstdint>
#include <vector>

namespace editing
{
// The edits of the mix's tempo timeline that the canvas's tempo row makes. GUI thread, like
// every edit of the mix.

/** One tempo target as the timeline holds it now, with its index in timeline order. */
struct TempoTargetReading
{
    bridge::Handle<TempoTargetHandle> target;
    std::int64_t index = 0;
    double position = 0.0;
    double bpm = 0.0;
    /** Whether the tempo ramps into this target from the previous one. */
    bool ramp = false;
};

/** The timeline's targets in order, each read once. */
std::vector<TempoTargetReading> tempoTargetsOf (bridge::Handle<MixHandle> mix);

/** The tempo a box edit ends at: rounded to a whole number and kept within 40 … 240 BPM; a
    value that is not a number gives the lowest. Any thread. */
double boxTempo (double bpm);
inline constexpr double lowestBoxTempo = 40.0;
inline constexpr double highestBoxTempo = 240.0;

/** The mix's tempo at `beat` as a whole number, cut towards 0 (what a jump button offers); 0
    for a tempo that is not a finite number. */
double wholeTempoAt (bridge::Handle<MixHandle> mix, double beat);

/** Adds a target at `beat` with the tempo `bpm` and no ramp, as the step "Added Tempo target";
    nothing for a position or tempo that is not a finite number. */
void addTempoJump (bridge::Handle<MixHandle> mix, double beat, double bpm);

/** A tempo step of a target's box (+1 or −1) as one edit of its own, like a drag of the box:
    an unnamed undo step, the tempo `boxTempo` of bpm + step, then the clips retimed. Nothing
    (and no step) when that is the tempo the target has. */
void stepTempoTarget (bridge::Handle<MixHandle> mix, std::int64_t index, double step);

/** After a tempo edit, every clip that plays at its original speed gets the mix's tempo at its
    start as its own grid's tempo, unless it has it already: its local grid's BPM is set, the
    grid saved to the clip, the clip's listeners told, its bounds in seconds worked out again
    from its bounds in beats, and its audio asked to align its phase. Other clips, and a tempo
    that is not a finite number above 0, are left alone. */
void retimeClipsToTempo (bridge::Handle<MixHandle> mix);
} // namespace editing
