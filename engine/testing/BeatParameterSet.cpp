#include "engine/testing/BeatParameterSet.h"

#include "engine/mir/Npy.h"
#include "engine/testing/AudioFileFixtures.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace kelvo::testing
{
namespace
{
    constexpr float openGate = 20.0f;   // sigmoid (20) is 1 in float precision
    constexpr float closedGate = -20.0f;

    bool writeFloats (const juce::File& file, std::vector<uint64_t> shape, std::vector<float> values)
    {
        return mir::npy::write (file, mir::npy::Array<float> { std::move (shape), std::move (values) });
    }

    /** One direction of one unit that forgets at once: its output follows tanh (tanh (x · k + b)) of
        the current frame alone. */
    bool writeDirection (const juce::File& folder, const juce::String& prefix, const std::vector<float>& inputWeights,
                         float cellBias)
    {
        const auto width = static_cast<uint64_t> (inputWeights.size());
        const auto file = [&] (const juce::String& suffix) { return folder.getChildFile (prefix + suffix + ".kvd"); };
        const std::vector<float> zeros (inputWeights.size(), 0.0f);

        bool ok = writeFloats (file ("cb"), { 1 }, { cellBias }) && writeFloats (file ("ck"), { width, 1 }, inputWeights)
                  && writeFloats (file ("cr"), { 1, 1 }, { 0.0f });

        for (const auto& [gate, bias] : { std::pair { "i", openGate }, std::pair { "o", openGate }, std::pair { "f", closedGate } })
        {
            const juce::String g (gate);
            ok = ok && writeFloats (file (g + "b"), { 1 }, { bias }) && writeFloats (file (g + "k"), { width, 1 }, zeros)
                 && writeFloats (file (g + "r"), { 1, 1 }, { 0.0f }) && writeFloats (file (g + "p"), { 1 }, { 0.0f });
        }
        return ok;
    }

    bool writeFilterbanks (const juce::File& folder)
    {
        bool ok = true;
        int index = 1;
        for (const uint64_t bins : { 512u, 1024u, 2048u })
        {
            std::vector<float> band (bins, 1.0f / static_cast<float> (bins - 1));
            band[0] = 0.0f; // the DC bin carries no onset
            ok = ok && writeFloats (folder.getChildFile ("fbl" + juce::String (index++) + ".kvd"), { bins, 1 }, band);
        }
        return ok;
    }

    bool writeNetwork (const juce::File& folder)
    {
        // Feature columns: log band and difference of each frame size; only the smallest frame's
        // difference counts. The bias puts "no onset" at -0.7 and a full-scale click at +0.7.
        const std::vector<float> firstLayer { 0.0f, 10.0f, 0.0f, 0.0f, 0.0f, 0.0f };
        const std::vector<float> laterLayers { 2.0f, 2.0f };

        bool ok = true;
        for (const char* direction : { "f", "b" })
        {
            ok = ok && writeDirection (folder, juce::String ("fl") + direction, firstLayer, -1.5f);
            ok = ok && writeDirection (folder, juce::String ("sl") + direction, laterLayers, 0.0f);
            ok = ok && writeDirection (folder, juce::String ("tl") + direction, laterLayers, 0.0f);
        }

        // Beat and downbeat rise together with the third layer's two units; no beat stays at 0.
        return ok && writeFloats (folder.getChildFile ("dld.kvd"), { 2, 3 }, { 0.0f, 10.0f, 10.0f, 0.0f, 10.0f, 10.0f })
               && writeFloats (folder.getChildFile ("dlb.kvd"), { 3 }, { 0.0f, 0.0f, 0.0f });
    }

    bool writeDecoder (const juce::File& folder)
    {
        constexpr int bars = BeatParameterSet::beatsPerBar;
        constexpr int first = BeatParameterSet::smallestInterval;
        constexpr int last = BeatParameterSet::largestInterval;

        // States of interval i: positions b + k / i for beat b of the bar and frame k of the beat.
        std::vector<uint32_t> firstStateOf;
        std::vector<double> positions;
        std::vector<int64_t> tempi;
        std::vector<uint32_t> observations;
        for (int i = first; i <= last; ++i)
        {
            firstStateOf.push_back (static_cast<uint32_t> (positions.size()));
            for (int b = 0; b < bars; ++b)
                for (int k = 0; k < i; ++k)
                {
                    positions.push_back (b + static_cast<double> (k) / i);
                    tempi.push_back (i);
                    observations.push_back (k * 16 < i ? (b == 0 ? 2u : 1u) : 0u);
                }
        }

        // A beat's last frame moves on to the next beat at any interval, a change of tempo the
        // less likely the larger it is; every other frame moves on within its beat.
        std::vector<double> changeProbability ((size_t) (last - first + 1) * (size_t) (last - first + 1));
        for (int from = first; from <= last; ++from)
        {
            double sum = 0.0;
            for (int to = first; to <= last; ++to)
                sum += std::exp (-100.0 * std::abs (static_cast<double> (to) / from - 1.0));
            for (int to = first; to <= last; ++to)
                changeProbability[(size_t) ((from - first) * (last - first + 1) + (to - first))] =
                    std::exp (-100.0 * std::abs (static_cast<double> (to) / from - 1.0)) / sum;
        }

        std::vector<uint32_t> pointers { 0 };
        std::vector<uint32_t> sources;
        std::vector<double> probabilities;
        for (int i = first; i <= last; ++i)
            for (int b = 0; b < bars; ++b)
                for (int k = 0; k < i; ++k)
                {
                    const auto state = firstStateOf[(size_t) (i - first)] + (uint32_t) (b * i + k);
                    if (k > 0)
                    {
                        sources.push_back (state - 1);
                        probabilities.push_back (1.0);
                    }
                    else
                    {
                        const int previousBeat = (b + bars - 1) % bars;
                        for (int from = first; from <= last; ++from)
                        {
                            sources.push_back (firstStateOf[(size_t) (from - first)] + (uint32_t) (previousBeat * from + from - 1));
                            probabilities.push_back (changeProbability[(size_t) ((from - first) * (last - first + 1) + (i - first))]);
                        }
                    }
                    pointers.push_back (static_cast<uint32_t> (sources.size()));
                }

        const auto n = static_cast<uint64_t> (positions.size());
        const auto m = static_cast<uint64_t> (sources.size());
        using namespace mir::npy;
        return write (folder.getChildFile ("hts.kvd"), Array<uint32_t> { { m }, sources })
               && write (folder.getChildFile ("htpt.kvd"), Array<uint32_t> { { n + 1 }, pointers })
               && write (folder.getChildFile ("htpr.kvd"), Array<double> { { m }, probabilities })
               && write (folder.getChildFile ("hopt.kvd"), Array<uint32_t> { { n }, observations })
               && write (folder.getChildFile ("hsp.kvd"), Array<double> { { n }, positions })
               && write (folder.getChildFile ("hst.kvd"), Array<int64_t> { { n }, tempi });
    }

    /** Key templates that match every song equally, so that the key stage of a job finds its
        files and names the first candidate, A major ("11B"), for any song that is not silent. */
    bool writeKeyTemplates (const juce::File& folder)
    {
        const mir::npy::Array<double> flat { { 12, 72 }, std::vector<double> (12 * 72, 1.0) };
        return mir::npy::write (folder.getChildFile ("coefmaj.kvd"), flat) && mir::npy::write (folder.getChildFile ("coefmin.kvd"), flat);
    }
} // namespace

bool BeatParameterSet::write (const juce::File& folder)
{
    return folder.createDirectory() && writeFilterbanks (folder) && writeNetwork (folder) && writeDecoder (folder)
           && writeKeyTemplates (folder);
}
} // namespace kelvo::testing

namespace kelvo::testing
{
bool BeatParameterSet::writeClickTrack (const juce::File& file, double bpm, double firstClickSecs, double seconds)
{
    constexpr double rate = 44100.0;
    std::vector<juce::int64> frames;
    for (int beat = 0; firstClickSecs + beat * 60.0 / bpm < seconds; ++beat)
        frames.push_back (static_cast<juce::int64> (std::lround ((firstClickSecs + beat * 60.0 / bpm) * rate)));

    return file.getParentDirectory().createDirectory()
           && audiofixtures::writeWithJuce (file, audiofixtures::clicks (frames, 0.9f), rate, 1,
                                            static_cast<int> (std::lround (seconds * rate)));
}
} // namespace kelvo::testing
