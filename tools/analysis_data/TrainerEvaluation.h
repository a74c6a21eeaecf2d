#pragma once

#include "tools/analysis_data/MusicGenerator.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace kelvo::mir
{
class ActivationModel;
class PostprocessingChain;
} // namespace kelvo::mir

/** Measures of a beat network on generated songs with known beats, as the training program's
    report gives them. Pure functions; any thread. */
namespace kelvo::tools::analysis_data
{
struct DetectionScore
{
    double precision = 0.0;
    double recall = 0.0;
    double f = 0.0;
};

/** Precision, recall and F of `detected` against `annotated` (seconds, ascending), each
    annotation matched to at most one detection within ±`window` s. Two empty lists score 1;
    one empty list scores 0. */
DetectionScore detectionScore (const std::vector<double>& annotated, const std::vector<double>& detected,
                               double window = 0.07);

/** Whether a detected tempo is within 4 % of the annotated one; with `allowMultiples` also of
    its double, half, triple or third. */
bool tempoMatches (double detectedBpm, double annotatedBpm, bool allowMultiples);

/** One song's outcome. Beats inside silences are left out of both lists. */
struct SongEvaluation
{
    uint64_t seed = 0;
    double durationSeconds = 0.0;
    double annotatedBpm = 0.0;   ///< the median annotated beat tempo
    int beatsPerBar = 4;
    bool drifting = false, swung = false, hasBreak = false, hasSilence = false;
    bool decoded = false;        ///< the decoder found a grid
    double bpm = -1.0;
    DetectionScore beats, downbeats;
    bool acc1 = false, acc2 = false;
    /** Share of annotated downbeats within 70 ms of a bar line of the grid the library would
        store (origin and tempo, bars of the annotated metre). */
    double barLineHits = 0.0;
};

/** Runs the network and the decoder over the song's features (`features` from
    networkFeatures) and scores the outcome against its annotation. */
SongEvaluation evaluateSong (const Song& song, const mir::Matrix& features, mir::ActivationModel& model,
                             mir::PostprocessingChain& decoder);

/** Scores what `decoder` found in the song (its beats, bar numbers, tempo and grid origin)
    against the annotation; `decoded` is what its process() returned. For a decoder run by
    another driver, e.g. the engine's whole DownbeatDetector. */
SongEvaluation scoreDecodedSong (const Song& song, const mir::PostprocessingChain& decoder, bool decoded);

/** The Markdown tables of the report for one set: overall, then by tempo band, metre, swing,
    drift, breaks, silences and length. */
std::string evaluationTables (const std::string& title, const std::vector<SongEvaluation>& songs);
} // namespace kelvo::tools::analysis_data
