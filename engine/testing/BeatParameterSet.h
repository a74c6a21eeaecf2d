#pragma once

#include <juce_core/juce_core.h>

namespace kelvo::testing
{
/** A tiny hand-set parameter folder for the beat tracker, small enough to write in every test
    that analyses a song, that finds the beats of a click track between 100 and 150 BPM.

    One band per filterbank (the mean of all bins but the first), so a click shows as one
    jump of the smallest frame's band; a network of one unit per direction and layer that
    answers that jump, and only it, with "beat" (beat and downbeat equally likely); decoder
    tables of 4-beat bars over intervals of 40 to 60 frames. */
struct BeatParameterSet
{
    static constexpr int smallestInterval = 40;
    static constexpr int largestInterval = 60;
    static constexpr int beatsPerBar = 4;

    /** Writes every parameter file of the beat tracker into `folder` (created if needed), and
        flat key templates under which every song that is not silent is in A major ("11B");
        false when a file could not be written. */
    static bool write (const juce::File& folder);

    /** Writes a mono 44.1 kHz WAV file of `seconds` with a single-sample click of 0.9 at every
        beat of `bpm` from `firstClickSecs` on (each click on the nearest sample). */
    static bool writeClickTrack (const juce::File& file, double bpm, double firstClickSecs, double seconds);
};
} // namespace kelvo::testing
