/*
 * Computes a beat tracker's triangular filterbanks and its bar decoder tables from the constants
 * below and writes them as array files. Filterbanks start from band centres that are moved to
 * spectrum bins; the decoder starts from tempoIntervals(), which barDecoderTables() expands into
 * numbered states and their incoming transitions. The state number, counted on across both bar
 * lengths, ties the tables together, so positions, tempi, observations and pointers must keep one
 * order. writeAnalysisData() runs both parts and stops with an exception at the first file that
 * fails.
 */
#include "tools/analysis_data/AnalysisData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>

namespace kelvo::tools::analysis_data
{
namespace
{
    constexpr double referenceFrequency = 440.0;
    constexpr double lowestFrequency = 30.0;
    constexpr double highestFrequency = 17000.0;

    constexpr double fastestBpm = 215.0;
    constexpr double slowestBpm = 55.0;
    constexpr size_t intervalCount = 60;
    // Going from interval 28 to 29 weighs exp(-100 / 28), about 0.028, against 1 for keeping the
    // tempo.
    constexpr double tempoChangeLambda = 100.0;
    const std::vector<int> beatsPerBar { 3, 4 };
    // A state is a beat (or, on the bar's first beat, a downbeat) in the first sixteenth of it.
    constexpr int64_t beatFractionDivisor = 16;

    template <typename T>
    mir::npy::Array<T> vectorArray (std::vector<T> values)
    {
        mir::npy::Array<T> array;
        // The length has to be read before the move below empties the vector.
        array.shape = { values.size() };
        array.values = std::move (values);
        return array;
    }

    /** The bin whose frequency is closest to `frequency`, the higher one of two as close. */
    int nearestBin (double frequency, int frameSize)
    {
        // At 1024 samples a bin is about 43.07 Hz wide, so 440 Hz lies at 10.2 bins and gives bin
        // 10. The search ends at frameSize / 2 - 1, the last row of a filterbank.
        const auto binWidth = sampleRate / frameSize;
        const auto bins = frameSize / 2;
        int best = 0;
        for (int j = 1; j < bins; ++j)
            if (std::abs (j * binWidth - frequency) <= std::abs (best * binWidth - frequency))
                best = j;
        return best;
    }

    template <typename T>
    void write (const juce::File& file, const mir::npy::Array<T>& array, juce::StringArray& written)
    {
        if (! mir::npy::write (file, array))
            throw std::runtime_error ((file.getFullPathName() + ": cannot be written").toStdString());
        written.add (file.getFileName());
    }
} // namespace

const std::vector<FilterbankLayout>& filterbankLayouts()
{
    // Built on the first call and kept until the program ends, so a caller may hold on to the
    // reference.
    static const std::vector<FilterbankLayout> layouts { { "fbl1.kvd", 1024, 3 },
                                                         { "fbl2.kvd", 2048, 6 },
                                                         { "fbl3.kvd", 4096, 12 } };
    return layouts;
}

mir::npy::Array<float> logarithmicFilterbank (int frameSize, int bandsPerOctave)
{
    // Rounding outwards can overshoot the range, and the check on the centre trims it. At 3 bands
    // an octave k runs from -12 to 16, but -12 gives 27.5 Hz and 16 about 17740 Hz, so both are
    // dropped.
    const auto lowestStep = static_cast<int> (std::floor (std::log2 (lowestFrequency / referenceFrequency) * bandsPerOctave));
    const auto highestStep = static_cast<int> (std::ceil (std::log2 (highestFrequency / referenceFrequency) * bandsPerOctave));
    // The set sorts the bins and merges equal ones, so consecutive bins differ and the divisions
    // below cannot meet zero. At 1024 samples the centres near 34.6, 43.7 and 55 Hz all fall on
    // bin 1.
    std::set<int> distinctBins;
    for (int k = lowestStep; k <= highestStep; ++k)
    {
        const auto centre = referenceFrequency * std::pow (2.0, static_cast<double> (k) / bandsPerOctave);
        if (centre >= lowestFrequency && centre <= highestFrequency)
            distinctBins.insert (nearestBin (centre, frameSize));
    }
    const std::vector<int> bins (distinctBins.begin(), distinctBins.end());
    const auto rows = static_cast<size_t> (frameSize / 2);
    // Each triangle spans three bins, so n bins carry n - 2 of them. Without the test the unsigned
    // subtraction would wrap for fewer than three.
    const auto bands = bins.size() >= 3 ? bins.size() - 2 : 0;

    mir::npy::Array<float> filterbank;
    filterbank.shape = { rows, bands };
    filterbank.values.assign (rows * bands, 0.0f);
    for (size_t band = 0; band < bands; ++band)
    {
        const auto start = bins[band], centre = bins[band + 1], stop = bins[band + 2];
        // For bins 10, 12 and 16 the height is 1/3 and the weights from bin 10 on are 0, 1/6, 1/3,
        // 1/4, 1/6 and 1/12, which add up to 1.
        const auto height = 2.0 / (stop - start);
        for (int j = start; j < stop; ++j)
        {
            const auto weight = j < centre ? height * (j - start) / (centre - start)
                                           : height * (1.0 - static_cast<double> (j - centre) / (stop - centre));
            filterbank.values[static_cast<size_t> (j) * bands + band] = static_cast<float> (weight);
        }
    }
    return filterbank;
}

std::vector<int64_t> tempoIntervals()
{
    const auto shortest = std::log2 (60.0 * framesPerSecond / fastestBpm);
    const auto longest = std::log2 (60.0 * framesPerSecond / slowestBpm);
    // Rounding merges neighbouring short intervals, so more points are spread until enough differ.
    for (size_t points = intervalCount;; ++points)
    {
        std::set<int64_t> intervals;
        for (size_t j = 0; j < points; ++j)
        {
            // Neighbouring points differ by about 2.3 % when there are 60, less than a frame at
            // the short end: 28.56 and 29.23 both round to 29.
            const auto exponent = shortest + (longest - shortest) * static_cast<double> (j) / static_cast<double> (points - 1);
            intervals.insert (std::llround (std::pow (2.0, exponent)));
        }
        // The set hands the intervals over in ascending order, on which the numbering of the
        // states rests.
        if (intervals.size() >= intervalCount)
            return { intervals.begin(), intervals.end() };
    }
}

DecoderTables barDecoderTables()
{
    const auto intervals = tempoIntervals();

    std::vector<double> positions;
    std::vector<int64_t> tempi;
    std::vector<uint32_t> observations;
    // For each state, its transitions in: (predecessor, probability).
    std::vector<std::vector<std::pair<uint32_t, double>>> incoming;

    // The tempo change weights from interval a to interval b, normalised over b.
    std::vector<std::vector<double>> tempoChange (intervals.size(), std::vector<double> (intervals.size()));
    for (size_t a = 0; a < intervals.size(); ++a)
    {
        double sum = 0.0;
        for (size_t b = 0; b < intervals.size(); ++b)
        {
            const auto ratio = static_cast<double> (intervals[b]) / static_cast<double> (intervals[a]);
            auto weight = std::exp (-tempoChangeLambda * std::abs (ratio - 1.0));
            // Cuts off far tempo changes: from interval 28 the longest one still reached is 38.
            // Zero weights get no transition further down.
            if (weight <= std::numeric_limits<double>::epsilon())
                weight = 0.0;
            tempoChange[a][b] = weight;
            sum += weight;
        }
        // The sum is at least 1, because keeping the interval weighs exp(0), so the division is
        // sound for each source.
        for (auto& weight : tempoChange[a])
            weight /= sum;
    }

    for (const auto beats : beatsPerBar)
    {
        const auto barStart = static_cast<uint32_t> (positions.size());
        // First state of each (beat, interval) of this bar.
        std::vector<std::vector<uint32_t>> firstStates (static_cast<size_t> (beats));
        for (int beat = 0; beat < beats; ++beat)
        {
            for (const auto interval : intervals)
            {
                firstStates[static_cast<size_t> (beat)].push_back (static_cast<uint32_t> (positions.size()));
                for (int64_t k = 0; k < interval; ++k)
                {
                    positions.push_back (beat + static_cast<double> (k) / static_cast<double> (interval));
                    tempi.push_back (interval);
                    // Interval 28 has its first 2 states on the beat (16 < 28, 32 is not),
                    // interval 109 its first 7.
                    const bool onBeat = k * beatFractionDivisor < interval;
                    observations.push_back (onBeat ? (beat == 0 ? 2u : 1u) : 0u);
                }
            }
        }
        incoming.resize (positions.size());
        for (int beat = 0; beat < beats; ++beat)
        {
            // Wraps round the bar: in a bar of 3, beat 0 follows beat 2.
            const auto previousBeat = static_cast<size_t> ((beat + beats - 1) % beats);
            for (size_t b = 0; b < intervals.size(); ++b)
            {
                const auto first = firstStates[static_cast<size_t> (beat)][b];
                for (int64_t k = 1; k < intervals[b]; ++k)
                    incoming[first + static_cast<uint32_t> (k)].push_back ({ first + static_cast<uint32_t> (k) - 1, 1.0 });
                // Only a beat's first state can be entered at another tempo, and only from the
                // last state of the previous beat.
                for (size_t a = 0; a < intervals.size(); ++a)
                    if (tempoChange[a][b] > 0.0)
                        incoming[first].push_back ({ firstStates[previousBeat][a] + static_cast<uint32_t> (intervals[a]) - 1,
                                                     tempoChange[a][b] });
            }
        }
        for (auto s = barStart; s < incoming.size(); ++s)
            std::sort (incoming[s].begin(), incoming[s].end());
    }

    DecoderTables tables;
    // The transitions into state s lie from pointers[s] up to, but not including, pointers[s + 1].
    // The leading 0 makes this hold for state 0 and gives the array one entry more than there are
    // states.
    std::vector<uint32_t> predecessors, pointers { 0 };
    std::vector<double> probabilities;
    for (const auto& transitions : incoming)
    {
        for (const auto& [predecessor, probability] : transitions)
        {
            predecessors.push_back (predecessor);
            probabilities.push_back (probability);
        }
        pointers.push_back (static_cast<uint32_t> (predecessors.size()));
    }
    tables.transitionStates = vectorArray (std::move (predecessors));
    tables.transitionPointers = vectorArray (std::move (pointers));
    tables.transitionProbabilities = vectorArray (std::move (probabilities));
    tables.observationPointers = vectorArray (std::move (observations));
    tables.statePositions = vectorArray (std::move (positions));
    tables.stateTempi = vectorArray (std::move (tempi));
    return tables;
}

// Files written before a failure stay in the folder, since nothing here removes them.
juce::StringArray writeAnalysisData (const juce::File& folder)
{
    if (! folder.createDirectory())
        throw std::runtime_error ((folder.getFullPathName() + ": cannot be created").toStdString());
    juce::StringArray written;
    for (const auto& layout : filterbankLayouts())
        write (folder.getChildFile (layout.fileName), logarithmicFilterbank (layout.frameSize, layout.bandsPerOctave), written);

    const auto tables = barDecoderTables();
    write (folder.getChildFile ("hts.kvd"), tables.transitionStates, written);
    write (folder.getChildFile ("htpt.kvd"), tables.transitionPointers, written);
    write (folder.getChildFile ("htpr.kvd"), tables.transitionProbabilities, written);
    write (folder.getChildFile ("hopt.kvd"), tables.observationPointers, written);
    write (folder.getChildFile ("hsp.kvd"), tables.statePositions, written);
    write (folder.getChildFile ("hst.kvd"), tables.stateTempi, written);
    return written;
}
} // namespace kelvo::tools::analysis_data
