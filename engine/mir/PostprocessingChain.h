#pragma once

#include "engine/mir/ConstantBeatRegion.h"
#include "engine/mir/DownbeatDetector.h"
#include "engine/mir/HiddenMarkovModel.h"
#include "engine/mir/ParameterFile.h"

#include <vector>

namespace kelvo::mir
{
/** The beat decoder: decodes the network's activations with the hidden Markov model, picks
    one beat per stretch of beat states, and derives one tempo and one grid origin for the
    song from its stretches of constant tempo. The origin is a downbeat of the decoded bars,
    in whatever metre they were decoded: the first at or after 0 s. Used by one analysis
    worker at a time; copyable. */
class PostprocessingChain
{
public:
    /** Beats that end before this many seconds are a sample's: its grid takes the mean
        interval of all regions and the first beat. */
    static constexpr float sampleLimitSecs = 30.0f;

    PostprocessingChain() = default;
    explicit PostprocessingChain (HiddenMarkovModel model);

    /** Empties the results and the model's work space before an analysis. */
    void reset();

    /** Decodes activations (T × 3: no beat, beat, downbeat). True when `results`, `bpm` and
        `gridOriginSecs` hold a grid: a finite tempo above 0 and a finite origin. Writes
        "Sample beat grid" to the standard error stream when the sample rule sets the grid
        (beats ending before 30 s). */
    bool process (const Matrix& activations);

    /** The stretches of constant tempo among ascending beat times, consecutive ones sharing
        their boundary beat; empty for fewer than two beats. */
    static std::vector<ConstantBeatRegion> findConstantRegions (const std::vector<float>& beatTimes);

    /** The origin the song rule gives a grid of `period` seconds anchored on the decoded beat
        `referenceBeat` (the first beat of the reference region): the grid's phase there,
        moved onto the first decoded downbeat at or after 0 s. Needs the decoded `results`. */
    double songGridOrigin (double period, size_t referenceBeat) const;

    /** `origin` moved by whole beats of `period` onto the downbeat of the decoded bar that
        holds `referenceBeat`, then by whole bars of that bar's length to the first downbeat
        at or after 0 s. */
    double shiftOntoDownbeat (double origin, double period, size_t referenceBeat) const;

    /** The number of beats of the decoded bar that holds `beat`. */
    int decodedBeatsPerBar (size_t beat) const;

    DownbeatDetector::Results results;
    float gridOriginSecs = -1.0f;
    float bpm = -1.0f;
    HiddenMarkovModel hmm;

private:
    void pickBeats (const Matrix& activations);
    void estimateSampleGrid (const std::vector<ConstantBeatRegion>& regions);
    void estimateSongGrid (std::vector<ConstantBeatRegion>& regions);
};
} // namespace kelvo::mir
