#pragma once

#include <vector>

namespace kelvo::mir
{
/** Rows of values, row-major: the band-major feature matrix has one row per band and one
    value per frame in each row. */
using FeatureRows = std::vector<std::vector<float>>;

/** A copy of rows firstRow ... lastRow and columns firstColumn ... lastColumn (all inclusive);
    empty when a last index is below its first one. */
FeatureRows subarray (const FeatureRows& matrix, int firstRow, int lastRow, int firstColumn, int lastColumn);

/** Divides a song into segments where the statistics of its band-major features change, and
    rates each segment by the mean of an energy curve. A change point is where one Gaussian
    model of diagonal covariance for a stretch of frames explains it worse than one model for
    each side, by the Bayesian information criterion.

    Made for one run of the phrase analysis and used by one worker thread; it reads the energy
    curve and the features it was given, which must outlive it and stay unchanged. */
class PhraseSegmentation
{
public:
    struct Segment
    {
        double startSeconds = 0.0;
        double endSeconds = 0.0;
        int energyClass = 0; ///< 1 for a high-energy segment, else 0
        float energy = 0.0f;
    };

    /** `energyCurve` and every row of `features` hold one value per frame, at
        `framesPerSecond`. */
    PhraseSegmentation (const std::vector<float>& energyCurve, const FeatureRows& features, double framesPerSecond);

    /** The log-determinant of the diagonal covariance of the matrix's columns: per row the
        log of its variance, or -5 for a variance of 0.00001 or less; 0 without rows or
        columns. */
    static float computeDeterminant (const FeatureRows& matrix);

    /** The same for columns firstColumn ... lastColumn of `matrix`, summed where they stand
        in ascending column order, which gives the value of computeDeterminant on their copy. */
    static float computeDeterminant (const FeatureRows& matrix, int firstColumn, int lastColumn);

    /** The best split of the matrix's columns into a left side 0 ... l and a right side, with
        l + 1 a multiple of `minSideLength` and each side at least that long: offset + l when
        it lowers the criterion, else 0 (also when the matrix is shorter than two sides). */
    int searchChangeIndex (const FeatureRows& matrix, int minSideLength, int offset) const;

    /** The same on columns firstColumn ... lastColumn of `matrix` without copying them. */
    int searchChangeIndex (const FeatureRows& matrix, int firstColumn, int lastColumn, int minSideLength,
                           int offset) const;

    /** Fills `boundaries`: the first frame, the change points found and the last frame. */
    void findBoundaries();

    /** Rates the segments between `boundaries` and returns them; fills `energies`,
        `energyClasses` and `energyThreshold`. Call after findBoundaries. */
    std::vector<Segment> computeSegments();

    /** The refinement step of findBoundaries on `changePoints` (parameterCount set) for a
        song of `frames` frames: each point moves to the best change in the 6 s around it, or
        is dropped when that change lies before the point refined before it or after the
        next point. */
    void refineChangePoints (int frames);

    /** The clean-up step of findBoundaries on `boundaries`: drops a second boundary closer than
        `minFrames` to the start, joins a shorter segment to the shorter of its neighbours (the
        preceding one on a tie) and a too short last segment to the one before it. */
    void enforceSpacing();

    const std::vector<float>& energyCurve;
    const FeatureRows& features;
    const double framesPerSecond;
    /** Frame indices, ascending: the first 0, the last the final frame. */
    std::vector<float> boundaries;
    std::vector<int> energyClasses;
    std::vector<float> energies;
    float energyThreshold = 0.0f;
    std::vector<float> changePoints;

    const int searchWindowFrames = 1000;
    const int refineWindowFrames = 600;
    const int minSegmentFrames = 300;
    const int refineMinSegmentFrames = 50;
    const float penaltyWeight = 5.0f;
    /** The fewest frames segmented at all, and the least distance between boundaries. */
    const int minFrames = 10;
    /** The means and variances of the model, 2 per feature row; set by findBoundaries. */
    float parameterCount = 0.0f;

private:
    void searchChangePoints (int frames);
    void mergeUnchangedSegments (int frames);
};
} // namespace kelvo::mir
