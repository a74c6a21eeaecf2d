/*
 * Splits a song where one variance model for a stretch of frames costs more than two, then grades
 * the pieces by mean energy. findBoundaries drives the search: a coarse pass over growing windows
 * fills changePoints, a finer pass moves or drops each point, and the points, framed by the first
 * and last frame, become boundaries that are spaced out and merged. The searches and the merge all
 * weigh splits with ColumnSums and parameterCount, so that count is set before the first of them.
 * computeSegments then works from boundaries and the energy curve.
 */
#include "engine/mir/PhraseSegmentation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace kelvo::mir
{
namespace
{
    /** Per row the sum and the sum of squares of a run of columns, grown to the right in
        ascending column order so that a carried-on run sums exactly as a fresh one. */
    class ColumnSums
    {
    public:
        // Holds the matrix by reference and the sums by value, so a copy carries on from the same
        // totals without disturbing the original.
        explicit ColumnSums (const FeatureRows& m) : matrix (m), sums (m.size(), 0.0f), squares (m.size(), 0.0f) {}

        void add (int firstColumn, int lastColumn)
        {
            // Four rows at a time: their eight running sums are independent, so they add up in
            // parallel while every row still sums its columns in ascending order.
            size_t r = 0;
            // Ten rows take two rounds here, rows 0 to 7, and leave rows 8 and 9 to the loop
            // below.
            for (; r + 4 <= matrix.size(); r += 4)
            {
                const float* rows[4] = { matrix[r].data(), matrix[r + 1].data(), matrix[r + 2].data(), matrix[r + 3].data() };
                float sum[4], square[4];
                for (size_t k = 0; k < 4; ++k)
                {
                    sum[k] = sums[r + k];
                    square[k] = squares[r + k];
                }
                for (int c = firstColumn; c <= lastColumn; ++c)
                    for (size_t k = 0; k < 4; ++k)
                    {
                        const float x = rows[k][c];
                        sum[k] += x;
                        square[k] += x * x;
                    }
                for (size_t k = 0; k < 4; ++k)
                {
                    sums[r + k] = sum[k];
                    squares[r + k] = square[k];
                }
            }
            for (; r < matrix.size(); ++r)
            {
                const float* row = matrix[r].data();
                float sum = sums[r], square = squares[r];
                for (int c = firstColumn; c <= lastColumn; ++c)
                {
                    sum += row[c];
                    square += row[c] * row[c];
                }
                sums[r] = sum;
                squares[r] = square;
            }
            // One count serves all rows, so it grows once per call; a last column below the first
            // adds nothing to the sums or the count.
            count += std::max (0, lastColumn - firstColumn + 1);
        }

        // A row's variance is the mean of its squares less the square of its mean. The determinant
        // of a diagonal covariance is the product of the variances, so its log is the sum of their
        // logs.
        float logDeterminant() const
        {
            if (matrix.empty() || count == 0)
                return 0.0f;

            const float reciprocal = 1.0f / static_cast<float> (count);
            float result = 0.0f;
            for (size_t r = 0; r < matrix.size(); ++r)
            {
                const float mean = sums[r] * reciprocal;
                const float variance = squares[r] * reciprocal - mean * mean;
                // A constant row has variance 0, whose log is minus infinity, and rounding can
                // push the difference below 0; the fixed -5 keeps the sum finite.
                result += variance > 0.00001f ? std::log (variance) : -5.0f;
            }
            return result;
        }

    private:
        const FeatureRows& matrix;
        std::vector<float> sums, squares;
        int count = 0;
    };

    // A negative score favours the split. With 2 rows (parameterCount 4) and 600 frames the
    // penalty is 5 * 4 * ln 600, about 128; two halves at -10 against a whole at -9 give 0.5 *
    // (-3000 - 3000 + 5400 + 128), about -236, so the split wins.
    float splitScore (int leftLength, float left, int rightLength, float right, int length, float whole, float penalty)
    {
        return 0.5f * (static_cast<float> (leftLength) * left + static_cast<float> (rightLength) * right
                       - static_cast<float> (length) * whole + penalty);
    }

    /** The change point search over windows that share their first column and grow to the
        right. The sums of every side but a new candidate's right side carry on from the
        previous window in the same column order, so each window gets exactly the scores of a
        search from scratch, for a cost that grows with the song rather than its square. */
    class GrowingWindowSearch
    {
    public:
        GrowingWindowSearch (const FeatureRows& m, int first, int minSide, float weight, float parameters)
            : matrix (m), firstColumn (first), minSideLength (minSide), penaltyWeight (weight),
              parameterCount (parameters), whole (m), end (first - 1)
        {
        }

        /** What searchChangeIndex gives for columns firstColumn ... lastColumn with the first
            column as offset; lastColumn never decreases from one call to the next. */
        int search (int lastColumn)
        {
            const int n = lastColumn - firstColumn + 1;
            const int m = minSideLength;
            // Returning here leaves end as it was, so the next call also adds the columns this one
            // skipped.
            if (matrix.empty() || m <= 0 || n - m < m)
                return 0;

            // Only columns new since the last call are added; end starts one before firstColumn,
            // so the first call takes the whole window. The existing right sides must grow before
            // end moves on.
            whole.add (end + 1, lastColumn);
            for (auto& right : rights)
                right.add (end + 1, lastColumn);
            end = lastColumn;

            const float penalty = penaltyWeight * parameterCount * std::log (static_cast<float> (n));
            const float wholeDeterminant = whole.logDeterminant();
            float bestScore = std::numeric_limits<float>::infinity();
            int bestSplit = 0;
            size_t i = 0;
            // Candidate i has (i + 1) * m columns on its left, and the bound leaves at least m on
            // its right: n = 1000 and m = 300 give l = 299 and 599, as 899 would leave only 100.
            for (int l = m - 1; l < n - m; l += m, ++i)
            {
                // A candidate is added once the window is long enough for it. Its left side is the
                // previous candidate's plus m columns and is final from then on; its right side is
                // summed up to lastColumn here and extended by the loop above in later calls. Both
                // lists grow together, so i indexes either.
                if (i == lefts.size())
                {
                    ColumnSums left = i == 0 ? ColumnSums (matrix) : lefts.back();
                    left.add (firstColumn + l - m + 1, firstColumn + l);
                    lefts.push_back (left);
                    ColumnSums right (matrix);
                    right.add (firstColumn + l + 1, lastColumn);
                    rights.push_back (right);
                }
                const float score = splitScore (l + 1, lefts[i].logDeterminant(), n - l - 1, rights[i].logDeterminant(),
                                                 n, wholeDeterminant, penalty);
                if (score < bestScore)
                {
                    bestScore = score;
                    bestSplit = l;
                }
            }
            // The best score is still infinity when no candidate beat it, which also ends as 0,
            // the value searchChangePoints takes for no change.
            return bestScore > 0.0f ? 0 : firstColumn + bestSplit;
        }

    private:
        const FeatureRows& matrix;
        const int firstColumn, minSideLength;
        const float penaltyWeight, parameterCount;
        ColumnSums whole;
        int end;
        std::vector<ColumnSums> lefts, rights;
    };

    // The first row speaks for all of them, so every row must have the same length.
    int columnCount (const FeatureRows& matrix)
    {
        return matrix.empty() ? 0 : static_cast<int> (matrix.front().size());
    }
} // namespace

FeatureRows subarray (const FeatureRows& matrix, int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    // Also keeps a negative row count from reaching reserve as a huge size_t.
    if (lastRow < firstRow || lastColumn < firstColumn)
        return {};

    FeatureRows result;
    result.reserve (static_cast<size_t> (lastRow - firstRow + 1));
    for (int r = firstRow; r <= lastRow; ++r)
    {
        const auto& row = matrix[static_cast<size_t> (r)];
        // The indices must lie within the matrix; the + 1 turns the inclusive last column into an
        // end iterator.
        result.emplace_back (row.begin() + firstColumn, row.begin() + lastColumn + 1);
    }
    return result;
}

PhraseSegmentation::PhraseSegmentation (const std::vector<float>& curve, const FeatureRows& rows, double frameRate)
    : energyCurve (curve), features (rows), framesPerSecond (frameRate)
{
}

float PhraseSegmentation::computeDeterminant (const FeatureRows& matrix)
{
    return computeDeterminant (matrix, 0, columnCount (matrix) - 1);
}

float PhraseSegmentation::computeDeterminant (const FeatureRows& matrix, int firstColumn, int lastColumn)
{
    ColumnSums sums (matrix);
    sums.add (firstColumn, lastColumn);
    return sums.logDeterminant();
}

int PhraseSegmentation::searchChangeIndex (const FeatureRows& matrix, int minSideLength, int offset) const
{
    return searchChangeIndex (matrix, 0, columnCount (matrix) - 1, minSideLength, offset);
}

// The left side carries on from one candidate to the next, but each right side is summed afresh,
// so the work grows with candidates times columns. refineChangePoints keeps that small with
// windows of at most 600 frames.
int PhraseSegmentation::searchChangeIndex (const FeatureRows& matrix, int firstColumn, int lastColumn,
                                           int minSideLength, int offset) const
{
    const int n = matrix.empty() ? 0 : std::max (0, lastColumn - firstColumn + 1);
    const int m = minSideLength;
    if (m <= 0 || n - m < m)
        return 0;

    const float penalty = penaltyWeight * parameterCount * std::log (static_cast<float> (n));
    const float whole = computeDeterminant (matrix, firstColumn, lastColumn);

    ColumnSums left (matrix);
    int leftEnd = firstColumn - 1;
    float bestScore = std::numeric_limits<float>::infinity();
    int bestSplit = 0;
    for (int l = m - 1; l < n - m; l += m)
    {
        left.add (leftEnd + 1, firstColumn + l);
        leftEnd = firstColumn + l;

        const float right = computeDeterminant (matrix, firstColumn + l + 1, lastColumn);
        const float score = splitScore (l + 1, left.logDeterminant(), n - l - 1, right, n, whole, penalty);
        if (score < bestScore)
        {
            bestScore = score;
            bestSplit = l;
        }
    }
    return bestScore > 0.0f ? 0 : offset + bestSplit;
}

void PhraseSegmentation::findBoundaries()
{
    const int frames = columnCount (features);
    boundaries.clear();
    changePoints.clear();

    // Too short to hold a change; below two frames the one segment is [0, 0].
    if (frames < minFrames)
    {
        boundaries = { 0.0f, static_cast<float> (std::max (0, frames - 1)) };
        return;
    }

    // Must precede both searches and the merge, whose penalties scale with it: 24 rows give 48,
    // and a 1000-frame window then has a penalty of 5 * 48 * ln 1000, about 1658.
    parameterCount = 2.0f * static_cast<float> (features.size());
    searchChangePoints (frames);
    refineChangePoints (frames);

    boundaries.reserve (changePoints.size() + 2);
    boundaries.push_back (0.0f);
    boundaries.insert (boundaries.end(), changePoints.begin(), changePoints.end());
    boundaries.push_back (static_cast<float> (frames - 1));

    enforceSpacing();
    mergeUnchangedSegments (frames);
}

void PhraseSegmentation::searchChangePoints (int frames)
{
    // Without a change the window keeps its start and grows; after one it starts again a
    // minimum side length behind it.
    int start = 0, end = -1;
    // The search has const and reference members and cannot be assigned, so a new start means
    // reset and then emplace.
    std::optional<GrowingWindowSearch> window;
    do
    {
        end = std::min (end + searchWindowFrames, frames - 1);
        if (! window.has_value())
            window.emplace (features, start, minSegmentFrames, penaltyWeight, parameterCount);

        const int index = window->search (end);
        if (index != 0)
        {
            changePoints.push_back (static_cast<float> (index));
            // A change at 599 gives start 899 and end 898, so the next window is 899 to 1898,
            // again 1000 frames. The end may step back, but start moves forward with every change,
            // so the loop finishes.
            start = index + minSegmentFrames;
            end = index + minSegmentFrames - 1;
            window.reset();
        }
    } while (end < frames - 1);
}

void PhraseSegmentation::refineChangePoints (int frames)
{
    for (size_t i = 0; i < changePoints.size();)
    {
        // A point at 700 is searched from 400 to 999, or to 899 in a song of 900 frames; near the
        // beginning the window starts at 0 and keeps its length.
        const int start = std::max (0, static_cast<int> (changePoints[i] - static_cast<float> (refineWindowFrames / 2)));
        const int end = start + refineWindowFrames > frames ? frames - 1 : start + refineWindowFrames - 1;
        const int index = searchChangeIndex (features, start, end, refineMinSegmentFrames, start);
        // No split pays for its penalty here, so the coarse point stays where it is.
        if (index == 0)
        {
            ++i;
            continue;
        }

        // The point before has already been refined, while the one after is still coarse; staying
        // between them keeps changePoints ascending.
        const float previous = i == 0 ? 0.0f : changePoints[i - 1];
        const float next = i + 1 < changePoints.size() ? changePoints[i + 1] : static_cast<float> (frames - 1);
        const auto refined = static_cast<float> (index);
        if (previous <= refined && refined <= next)
        {
            changePoints[i] = refined;
            ++i;
        }
        else
        {
            // The next point slides into position i, so i must not advance.
            changePoints.erase (changePoints.begin() + static_cast<std::ptrdiff_t> (i));
        }
    }
}

void PhraseSegmentation::enforceSpacing()
{
    auto& b = boundaries;
    const auto minimum = static_cast<float> (minFrames);
    if (b.size() <= 2)
        return;

    // The first boundary is 0, so b[1] is itself the length of the first segment.
    while (b.size() >= 2 && b[1] < minimum)
        b.erase (b.begin() + 1);

    // A segment that is too short joins the shorter of its neighbours, the preceding one on a tie.
    for (size_t i = 2; i + 1 < b.size();)
    {
        if (b[i] - b[i - 1] >= minimum)
        {
            ++i;
            continue;
        }
        // For 0, 100, 105, 300 the middle segment has 5 frames; the one after has 195 and the one
        // before 100, so 100 is erased and 0, 105, 300 remain. i stays, so the segment now ending
        // at b[i] is checked next.
        const bool joinPreceding = b[i + 1] - b[i] >= b[i - 1] - b[i - 2];
        b.erase (b.begin() + static_cast<std::ptrdiff_t> (joinPreceding ? i - 1 : i));
    }

    // The last segment has no following neighbour and is left out of the loop. Erasing its start
    // rather than its end keeps the final frame in the list.
    if (b.size() >= 3 && b[b.size() - 1] - b[b.size() - 2] < minimum)
        b.erase (b.end() - 2);
}

void PhraseSegmentation::mergeUnchangedSegments (int frames)
{
    auto& b = boundaries;
    if (b.size() >= 3)
    {
        int start = 0;
        for (size_t j = 1; j + 1 < b.size();)
        {
            const int end = static_cast<int> (b[j + 1]);
            const int length = end - start + 1;
            const float width = b[j] - b[j - 1];
            const int leftEnd = start + static_cast<int> (width);
            const int rightStart = start + static_cast<int> (width + 1.0f);

            const float whole = computeDeterminant (features, start, end);
            // The clamp keeps the sums inside the stretch under test; a right side that begins
            // past end has no columns and counts as 0.
            const float left = computeDeterminant (features, start, std::min (leftEnd, end));
            const float right = computeDeterminant (features, rightStart, end);
            const auto l = static_cast<float> (length);
            const float gain = 0.5f * ((l - width) * right + width * left - l * whole
                                       + std::log (l) * penaltyWeight * parameterCount);
            // The sign reads as in splitScore: above 0, two models do not save enough to pay the
            // penalty, so the boundary goes. start stays, and the joined stretch is then tested
            // against the next segment.
            if (gain > 0.0f)
            {
                b.erase (b.begin() + static_cast<std::ptrdiff_t> (j));
            }
            else
            {
                start = static_cast<int> (b[j] + 1.0f);
                ++j;
            }
        }
    }

    const auto last = static_cast<float> (frames - 1);
    // Whatever the earlier steps left, the list closes on the final frame, without a duplicate.
    if (b.empty() || b.back() != last)
        b.push_back (last);
}

std::vector<PhraseSegmentation::Segment> PhraseSegmentation::computeSegments()
{
    const size_t count = boundaries.size() < 2 ? 0 : boundaries.size() - 1;
    energies.assign (count, 0.0f);
    energyClasses.assign (count, 0);

    for (size_t i = 0; i < count; ++i)
    {
        const auto first = static_cast<size_t> (std::max (0.0f, boundaries[i]));
        // A segment's energy excludes its end boundary: 0, 599, 1799 averages frames 0 to 598 and
        // 599 to 1798. The limit to the curve's size stops reads past a shorter curve.
        const auto end = std::min (static_cast<size_t> (std::max (0.0f, boundaries[i + 1])), energyCurve.size());
        double sum = 0.0;
        for (size_t t = first; t < end; ++t)
            sum += energyCurve[t];
        // A segment without frames (a song of one frame) has no energy rather than a NaN.
        energies[i] = end > first ? static_cast<float> (sum / static_cast<double> (end - first)) : 0.0f;
    }

    energyThreshold = 0.0f;
    // Without segments minmax_element returns end iterators, which must not be dereferenced.
    if (count > 0)
    {
        const auto [lowest, highest] = std::minmax_element (energies.begin(), energies.end());
        // Energies 0.2, 0.4 and 0.7 give 0.2 + 0.5 * 0.56 = 0.48, so only the last is high. With a
        // single segment the threshold equals its energy, and the strict comparison below makes it
        // class 0.
        energyThreshold = *lowest + (*highest - *lowest) * 0.56f;
    }

    std::vector<Segment> segments;
    segments.reserve (count);
    for (size_t i = 0; i < count; ++i)
    {
        energyClasses[i] = energies[i] > energyThreshold ? 1 : 0;
        const double start = boundaries[i] / framesPerSecond;
        const double end = std::max (boundaries[i], boundaries[i + 1]) / framesPerSecond;
        segments.push_back ({ start, end, energyClasses[i], energies[i] });
    }
    return segments;
}
} // namespace kelvo::mir
