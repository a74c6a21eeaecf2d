#pragma once

#include "engine/mir/Npy.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

/** The analysis parameter files this project produces itself: the beat tracker's three
    logarithmic filterbanks and the tables of its bar-position and tempo decoder. Everything is
    computed from fixed numbers, so every run gives the same bytes. Any thread. */
namespace kelvo::tools::analysis_data
{
/** Sample rate of the analysed audio and frames per second of the decoder. */
inline constexpr double sampleRate = 44100.0;
inline constexpr int framesPerSecond = 100;

/** One filterbank file: its name, the frame size it serves and its bands per octave. */
struct FilterbankLayout
{
    const char* fileName;
    int frameSize;
    int bandsPerOctave;
};

/** "fbl1.kvd" (1024 samples, 3 bands an octave), "fbl2.kvd" (2048, 6), "fbl3.kvd" (4096, 12). */
const std::vector<FilterbankLayout>& filterbankLayouts();

/** A (frameSize / 2) × bands matrix: band centres 440 · 2^(k / bandsPerOctave) Hz from 30 Hz to
    17 kHz, each moved to its nearest spectrum bin (bin j at j · sampleRate / frameSize Hz),
    duplicate bins dropped; every three consecutive bins carry one triangle of unit area, rising
    from the first, peaking on the second, reaching zero on the third. */
mir::npy::Array<float> logarithmicFilterbank (int frameSize, int bandsPerOctave);

/** The decoder's beat intervals in frames: 60 distinct rounded values, log-spaced from the
    interval of 215 BPM to that of 55 BPM (28 … 109). */
std::vector<int64_t> tempoIntervals();

/** The decoder's state space and transitions, as the six table files hold them.

    States: a bar of 3 beats, then a bar of 4; within a bar, beat b, then each interval i of
    tempoIntervals() ascending, then its i states at positions b + k / i. Transitions, listed
    by destination with predecessors ascending: within a beat to the next position with
    probability 1; from the last state of a beat to the first of the bar's next beat at any
    interval i', weighted exp(−100 · |i′ / i − 1|), weights at or below the double epsilon
    dropped, normalised over each source. A bar never changes its length. */
struct DecoderTables
{
    mir::npy::Array<uint32_t> transitionStates;   // "hts.kvd"
    mir::npy::Array<uint32_t> transitionPointers; // "htpt.kvd"
    mir::npy::Array<double> transitionProbabilities; // "htpr.kvd"
    mir::npy::Array<uint32_t> observationPointers; // "hopt.kvd": 2 downbeat, 1 beat, 0 none
    mir::npy::Array<double> statePositions;       // "hsp.kvd"
    mir::npy::Array<int64_t> stateTempi;          // "hst.kvd"
};

DecoderTables barDecoderTables();

/** Writes the nine files into `folder`, creating it. Returns the names written, or throws
    std::runtime_error naming the file that could not be written. */
juce::StringArray writeAnalysisData (const juce::File& folder);
} // namespace kelvo::tools::analysis_data
