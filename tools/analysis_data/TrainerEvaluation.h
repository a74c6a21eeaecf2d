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

/** How one grid (one tempo, one origin on a downbeat) meets a song's annotation. */
struct GridScore
{
    /** F at ±70 ms of the grid's beats against the annotated beats, both taken within the
        annotated beats' span (±70 ms) and outside silences. */
    double beats = 0.0;
    /** Share of annotated downbeats within 70 ms of a bar line of the grid, bars of the
        annotated metre. */
    double barLines = 0.0;
};

/** The grid of `bpm` beats per minute with a downbeat at `originSecs` against the song's
    annotated beats; a tempo that is not above 0 scores 0. */
GridScore gridScore (const Annotation& annotation, double bpm, double originSecs);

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
    /** The decoder's own beats and downbeats (what the library does not keep). */
    DetectionScore beats, downbeats;
    bool acc1 = false, acc2 = false;
    /** The grid the library stores (the decoder's tempo and origin). */
    GridScore grid;
    /** The grid the decoder would give without rounding or snapping its tempo: the reference
        region's own interval (the mean interval for songs under 30 s), its origin by the
        same rule. */
    GridScore unsnappedGrid;
    /** Beats in the decoded bars (the largest beat number decoded); 0 without beats. */
    int decodedBeatsPerBar = 0;
    /** Whether the stored origin, moved by whole bars of the decoded metre, lies within 70 ms
        of a decoded downbeat. */
    bool originOnDecodedDownbeat = false;

    /** Decoded with the annotated metre, its downbeats (F ≥ 0.9) and its tempo (Acc1). */
    bool decodedRight() const
    {
        return decoded && decodedBeatsPerBar == beatsPerBar && downbeats.f >= 0.9 && acc1;
    }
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

/** The report's headline table for one set, by the same groups: the stored grid's beats and
    bar lines, beside the grid without tempo snapping and the decoder's own beats and
    downbeats, and a line with what snapping and the single tempo cost the steady and the
    drifting songs. */
std::string gridTables (const std::string& title, const std::vector<SongEvaluation>& songs);
} // namespace kelvo::tools::analysis_data
