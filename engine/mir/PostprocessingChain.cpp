/*
 * Turns activations into beats, one tempo and one grid origin. process runs the steps in a fixed
 * order: the hidden Markov model decodes a state path, pickBeats reduces it to times and bar
 * numbers in results, findConstantRegions splits the times into straight stretches, and one of two
 * estimators sets bpm and gridOriginSecs. Both estimators settle the tempo first, because the
 * origin is computed with the snapped beat period. The origin helpers read results, so they need
 * beats already picked.
 */
#include "engine/mir/PostprocessingChain.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace kelvo::mir
{
namespace
{
    // Has to match the feature frames, 441 samples at 44 100 Hz: frame 250 lies at 2.5 s.
    constexpr float frameDurationSecs = 0.01f;
    constexpr double regionStepTolerance = 0.02;
    constexpr double regionDriftTolerance = 0.025;
    constexpr double gridCheckTolerance = 0.04;
    constexpr double originSnapSecs = 0.01;
    constexpr double firstBeatTolerance = 0.1;

    // Moves a tempo to a whole number only when it is close enough: with bounds 0.3 and 0.7, 120.2
    // gives 120, 120.8 gives 121 and 120.5 stays.
    float snapBpm (float bpm, double below, double above)
    {
        const double floor = std::floor ((double) bpm);
        const double fraction = (double) bpm - floor;

        if (fraction < below)
            return (float) floor;
        if (fraction > above)
            return (float) (floor + 1.0);
        return bpm;
    }

    // The tolerance is relative, a tenth of the mean magnitude: 0.48 and 0.51 differ by 0.03,
    // within 0.0495, and count as equal.
    bool approximatelyEqual (double a, double b)
    {
        return std::abs (a - b) <= (std::abs (a) + std::abs (b)) * 0.5 * firstBeatTolerance;
    }

    // Steps a grid from b[first] and compares it with each beat. One error above 0.02 s is
    // forgiven unless it falls on the first step; a second one rejects the stretch. The signed
    // errors are also summed, so small deviations to the same side add up and reject it beyond
    // 0.025 s, while alternating ones cancel.
    bool fitsStraightGrid (const std::vector<float>& b, size_t first, size_t last, float interval)
    {
        float predicted = b[first];
        float drift = 0.0f;
        bool missed = false;

        for (size_t k = first + 1; k <= last; ++k)
        {
            predicted = predicted + interval;
            const float error = predicted - b[k];

            if (std::abs ((double) error) > regionStepTolerance)
            {
                if (k == first + 1 || missed)
                    return false;
                missed = true;
            }

            drift = drift + error;
            if (std::abs ((double) drift) > regionDriftTolerance)
                return false;
        }

        return true;
    }
} // namespace

PostprocessingChain::PostprocessingChain (HiddenMarkovModel model) : hmm (std::move (model))
{
}

void PostprocessingChain::reset()
{
    results = {};
    hmm.reset();
}

// Greedy: from each start it takes the longest stretch that fits. For 0, 0.5, 1.0, 1.6, 2.2 the
// stretches from beat 0 to beats 4 and 3 fail on their first step, beat 2 fits with 0.5 s, and the
// next region runs from beat 2 to 4 with 0.6 s.
std::vector<ConstantBeatRegion> PostprocessingChain::findConstantRegions (const std::vector<float>& b)
{
    std::vector<ConstantBeatRegion> regions;
    const auto n = b.size();
    if (n < 2)
        return regions;

    size_t first = 0;
    for (;;)
    {
        // The candidate ending at the next beat always passes, so this loop always ends.
        for (size_t last = n - 1; last > first; --last)
        {
            const float interval = (b[last] - b[first]) / (float) (last - first);
            if (last == first + 1 || fitsStraightGrid (b, first, last, interval))
            {
                regions.push_back ({ (int32_t) first, (int32_t) last, interval });
                break;
            }
        }

        const auto end = (size_t) regions.back().lastBeat;
        if (end == n - 1)
            return regions;
        first = end;
    }
}

void PostprocessingChain::pickBeats (const Matrix& activations)
{
    const auto& path = hmm.results.path;
    const auto frames = path.size();

    // Holds pairs of entry frame and exclusive end frame. A path that starts or ends inside a beat
    // gets 0 or the frame count as its missing partner, so the number of entries is even; beat
    // states in frames 2 to 4 give 2 and 5.
    std::vector<size_t> changes;
    auto isBeat = [&] (size_t t) { return hmm.observationPointers[path[t]] != 0; };

    if (isBeat (0))
        changes.push_back (0);
    for (size_t t = 1; t < frames; ++t)
        if (isBeat (t) != isBeat (t - 1))
            changes.push_back (t);
    if (isBeat (frames - 1))
        changes.push_back (frames);

    for (size_t i = 0; i + 1 < changes.size(); i += 2)
    {
        double strongest = -1.0;
        size_t beat = changes[i];

        for (size_t t = changes[i]; t < changes[i + 1]; ++t)
        {
            const auto row = (Eigen::Index) t;
            const double strength = std::max (activations (row, 1), activations (row, 2));
            // The strict comparison keeps the earliest frame on a tie.
            if (strength > strongest)
            {
                strongest = strength;
                beat = t;
            }
        }

        results.beatTimes.push_back ((float) beat * frameDurationSecs);
        results.beatNumbers.push_back (hmm.results.beatNumbers[beat]);
    }
}

int PostprocessingChain::decodedBeatsPerBar (size_t beat) const
{
    // The last number before the next downbeat; a bar cut short by the song's end is taken
    // to be as long as the longest bar decoded.
    const auto& numbers = results.beatNumbers;
    for (size_t k = beat + 1; k < numbers.size(); ++k)
        if (numbers[k] == 1)
            return std::max (1, (int) numbers[k - 1]);
    return std::max (1, (int) *std::max_element (numbers.begin(), numbers.end()));
}

double PostprocessingChain::shiftOntoDownbeat (double origin, double period, size_t referenceBeat) const
{
    // The grid's beat nearest the reference beat, moved back to the start of its decoded
    // bar, then by whole decoded bars to the first downbeat at or after 0 s.
    const double gridBeat = std::round (((double) results.beatTimes[referenceBeat] - origin) / period);
    const double downbeat = origin + (gridBeat - (double) (results.beatNumbers[referenceBeat] - 1)) * period;
    const double bar = decodedBeatsPerBar (referenceBeat) * period;
    // floor also brings a negative downbeat forward. With origin 0.3, period 0.5 and a beat at 3.8
    // s numbered 2 in a bar of 4, the grid beat is 7, the downbeat 3.3 and the result 1.3.
    const double first = downbeat - bar * std::floor (downbeat / bar);
    // A tiny negative downbeat can round up to a full bar here; that is the downbeat at 0.
    return first < bar ? first : 0.0;
}

double PostprocessingChain::songGridOrigin (double period, size_t referenceBeat) const
{
    const auto& b = results.beatTimes;
    const double x = b[referenceBeat];
    // Signed distance to the nearest multiple of the period, at most half a period either way:
    // with period 0.5, 10.2 s gives 0.2 and 10.4 s gives -0.1, which becomes 0.4 below.
    double phase = x - period * std::round (x / period);
    double origin;

    if (std::abs (phase) < originSnapSecs)
    {
        origin = 0.0;
    }
    else if (phase > 0.0)
    {
        origin = phase;
    }
    else
    {
        phase += period;
        const double d = (double) b[1] - (double) b[0];
        // When the song opens with a regular step and the phase falls near the second beat, the
        // first beat itself is the anchor. Reading b[1] relies on two beats, which a non-empty
        // region list guarantees.
        origin = approximatelyEqual (d, period) && approximatelyEqual (phase, b[1]) ? (double) b[0] : phase;
    }

    return shiftOntoDownbeat (origin, period, referenceBeat);
}

void PostprocessingChain::estimateSampleGrid (const std::vector<ConstantBeatRegion>& regions)
{
    core::logDebug ("Sample beat grid");

    float intervalSum = 0.0f;
    for (const auto& region : regions)
        intervalSum = intervalSum + region.beatInterval;
    // Each region counts once, however many beats it spans.
    const float mean = intervalSum / (float) regions.size();

    bpm = snapBpm (60.0f / mean, 0.30000001192092896, 0.699999988079071);
    gridOriginSecs = (float) shiftOntoDownbeat (results.beatTimes.front(), 60.0 / (double) bpm, 0);
}

void PostprocessingChain::estimateSongGrid (std::vector<ConstantBeatRegion>& regions)
{
    const auto& b = results.beatTimes;
    const auto reference = purgeInsignificantRegions (regions);
    const float referenceInterval = reference.beatInterval;

    // Tries the nearest whole tempo first: an interval of 0.4995 s is about 120.12 BPM, so 0.5 s
    // is tested.
    float interval = 60.0f / std::round (60.0f / referenceInterval);

    size_t current = 0;
    auto k = (size_t) regions.front().firstBeat;
    float predicted = b[k];
    while (k < (size_t) regions.back().lastBeat)
    {
        predicted = predicted + interval;
        // The prediction is not corrected between beats, so the error accumulates: 0.0005 s per
        // beat passes 0.04 s after about 80 beats, and the measured interval is used instead.
        if (std::abs ((double) (predicted - b[k + 1])) > gridCheckTolerance)
        {
            interval = referenceInterval;
            break;
        }

        ++k;
        // Restarts the prediction at the next region's first beat, so that neither error nor any
        // gap between regions carries over.
        if (k == (size_t) regions[current].lastBeat && current + 1 < regions.size())
        {
            ++current;
            k = (size_t) regions[current].firstBeat;
            predicted = b[k];
        }
    }

    bpm = snapBpm (60.0f / interval, 0.05, 0.95);
    gridOriginSecs = (float) songGridOrigin (60.0 / (double) bpm, (size_t) reference.firstBeat);
}

bool PostprocessingChain::process (const Matrix& activations)
{
    results = {};
    // -1 marks a missing grid; every early return below leaves both values at it.
    gridOriginSecs = -1.0f;
    bpm = -1.0f;

    jassert (activations.cols() == 3);
    if (activations.cols() != 3)
        return false;

    hmm.computeLogDensities (activations);
    hmm.decode();

    if (hmm.results.path.empty())
        return false;

    pickBeats (activations);
    if (results.beatTimes.empty() || results.beatNumbers.empty())
        return false;

    auto regions = findConstantRegions (results.beatTimes);
    if (regions.empty())
        return false;

    if (results.beatTimes.back() < sampleLimitSecs)
        estimateSampleGrid (regions);
    else
        estimateSongGrid (regions);

    // The beat map needs a finite tempo above 0 and a finite origin.
    if (! (std::isfinite (bpm) && bpm > 0.0f && std::isfinite (gridOriginSecs)))
    {
        gridOriginSecs = -1.0f;
        bpm = -1.0f;
        return false;
    }

    return true;
}
} // namespace kelvo::mir
