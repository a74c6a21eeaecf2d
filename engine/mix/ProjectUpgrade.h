#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <utility>

namespace kelvo::mix::upgrade
{
/** The steps that bring the state tree of an older project file up to the current format, one
    version at a time. Each works in place on a tree that nothing listens to yet, without undo,
    and leaves stamping the new version to the caller. Any thread, on a tree no other thread
    touches. */

/** Version 1 to 2 of a "MixProject" tree: structure intervals lifted to the "Structure" node
    with a "rangeOnMix"; clips placed by "rangeOnMix", widened by their transitions' beats
    around the crossover point, with their "SourceFile" moved into the "AudioClip" and the
    audio clip's bounds widened in proportion. */
void from1To2 (juce::ValueTree& mixProject);

/** Version 2 to 3: the crossover ramps of both sides of every clip (upgradeTransitionProps). */
void from2To3 (juce::ValueTree& mixProject);

/** Version 3 to 4: every clip transition becomes an effect block under "EffectBlocks" with a
    range and lane of its own, its ramps turned into points in beats on the mix. Transitions of
    length 0 or less are dropped. */
void from3To4 (juce::ValueTree& mixProject);

/** Runs the steps that a tree's "format_version" calls for and stamps each new version, so a
    version-1 tree passes all three. Returns false, leaving the tree untouched, for a version
    above the current one. */
bool toCurrentVersion (juce::ValueTree& mixProject);

//==============================================================================
/** The per-side part of from1To2: turns the side's "Transition" "crossover" and "duration"
    into "crossoverValue", "length" and "crossoverPosition". Returns the beats before and after
    the crossover point, (0, 0) without a transition or a duration. */
std::pair<float, float> splitTransitionDuration (juce::ValueTree& side);

/** The value an automated parameter rests at, for old ramps that stood for it with a negative
    value. */
float neutralValueFor (const juce::String& effectId, const juce::String& targetId);

/** The per-ramp part of upgradeTransitionProps: the old single point becomes a "Point" child
    and negative "start" and "end" values become 0 or the neutral value, depending on the side. */
void normaliseCrossoverRamp (juce::ValueTree& ramp, bool isStartSide, float neutralValue);

/** The per-transition part of from3To4: gives the transition its range on the mix and lane
    and turns its ramps into points. */
void transitionToEffectBlock (juce::ValueTree& transition, float length, juce::Range<double> clipRange, int lane,
                              bool isStartSide);

/** The per-ramp part of from3To4: the ramp's "start" and "end" become points at its ends and
    every point's position moves from a fraction of the transition to beats on the mix. */
void rampToPoints (juce::ValueTree& ramp, double start, double end);

namespace internal2to3
{
    /** The version 2 to 3 rewrite of one transition: `side` holds a "Transition" child ("Start"
        or "Intro" where a clip begins, `isStartSide` true; "End" or "Outro" where it ends).
        Project files and transition presets share it. */
    void upgradeTransitionProps (juce::ValueTree& side, bool isStartSide);
} // namespace internal2to3
} // namespace kelvo::mix::upgrade
