/*
 * Measures how well decoded beats, downbeats, tempo and the constant beat grid agree with a song's
 * annotation, and prints the averages as Markdown tables. evaluateSong runs the model and the
 * decoder and passes on to scoreDecodedSong, which reads the decoder's results and so must be
 * called while they still belong to the same song. Beats inside annotated silences are removed
 * from both sides before matching. The table functions work on finished evaluations and average
 * them over overlapping groups of songs.
 */
#include "tools/analysis_data/TrainerEvaluation.h"

#include "engine/mir/ActivationModel.h"
#include "engine/mir/ConstantBeatRegion.h"
#include "engine/mir/PostprocessingChain.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

namespace kelvo::tools::analysis_data
{
namespace
{
    // Spans include their start and exclude their end: with a silence from 10 to 12 s, a beat at
    // 10.0 is inside and one at 12.0 counts.
    bool insideSilence (double seconds, const std::vector<TimeSpan>& silences)
    {
        return std::any_of (silences.begin(), silences.end(),
                            [seconds] (const TimeSpan& span) { return seconds >= span.start && seconds < span.end; });
    }

    // Prints the share itself with three decimals and does not multiply it by 100: 0.98765 becomes
    // 0.988.
    std::string percent (double share)
    {
        std::ostringstream out;
        out.setf (std::ios::fixed);
        out.precision (3);
        out << share;
        return out.str();
    }

    /** The annotated beats and downbeats that count: audible and outside silences. */
    void countedBeats (const Annotation& annotation, std::vector<double>& beats, std::vector<double>* downbeats,
                       std::vector<double>* tempi)
    {
        // Values are appended in annotation order and the lists are not cleared first, so callers
        // pass empty ones. `downbeats` and `tempi` may be null when they are not wanted.
        for (const auto& beat : annotation.beats)
        {
            if (! beat.audible || insideSilence (beat.seconds, annotation.silences))
                continue;

            beats.push_back (beat.seconds);

            if (tempi != nullptr)
                tempi->push_back (beat.tempoBpm);

            if (downbeats != nullptr && beat.barPosition == 1)
                downbeats->push_back (beat.seconds);
        }
    }

    struct Group
    {
        std::string name;
        std::function<bool (const SongEvaluation&)> contains;
    };

    const std::vector<Group>& reportGroups()
    {
        // The groups overlap, so a song counts in several rows, and their order is the order of
        // the rows. gridTables picks three of them by name, so a renamed group would drop out of
        // its summary.
        static const std::vector<Group> groups {
            { "all", [] (const SongEvaluation&) { return true; } },
            { "steady", [] (const SongEvaluation& s) { return ! s.drifting; } },
            { "drifting", [] (const SongEvaluation& s) { return s.drifting; } },
            { "steady 4/4", [] (const SongEvaluation& s) { return ! s.drifting && s.beatsPerBar == 4; } },
            { "steady 3/4", [] (const SongEvaluation& s) { return ! s.drifting && s.beatsPerBar == 3; } },
            { "60–90 BPM", [] (const SongEvaluation& s) { return s.annotatedBpm < 90.0; } },
            { "90–130 BPM", [] (const SongEvaluation& s) { return s.annotatedBpm >= 90.0 && s.annotatedBpm < 130.0; } },
            { "130–200 BPM", [] (const SongEvaluation& s) { return s.annotatedBpm >= 130.0; } },
            { "3/4", [] (const SongEvaluation& s) { return s.beatsPerBar == 3; } },
            { "4/4", [] (const SongEvaluation& s) { return s.beatsPerBar == 4; } },
            { "straight", [] (const SongEvaluation& s) { return ! s.swung; } },
            { "swung", [] (const SongEvaluation& s) { return s.swung; } },
            { "with breaks", [] (const SongEvaluation& s) { return s.hasBreak; } },
            { "with silences", [] (const SongEvaluation& s) { return s.hasSilence; } },
            { "under 30 s", [] (const SongEvaluation& s) { return s.durationSeconds < 30.0; } },
            { "30 s or longer", [] (const SongEvaluation& s) { return s.durationSeconds >= 30.0; } },
        };
        return groups;
    }

    /** Means of `values` over the songs of `group`; n is the group's size. */
    std::vector<double> groupMeans (const std::vector<SongEvaluation>& songs, const Group& group, size_t& n,
                                    const std::vector<std::function<double (const SongEvaluation&)>>& values)
    {
        std::vector<double> sums (values.size(), 0.0);
        n = 0;

        for (const auto& song : songs)
        {
            if (! group.contains (song))
                continue;

            ++n;
            for (size_t v = 0; v < values.size(); ++v)
                sums[v] += values[v] (song);
        }

        // An empty group yields zeros instead of dividing by zero; callers tell it from a real
        // zero by `n` and skip the row.
        for (auto& sum : sums)
            sum = n == 0 ? 0.0 : sum / (double) n;
        return sums;
    }
} // namespace

DetectionScore detectionScore (const std::vector<double>& annotated, const std::vector<double>& detected, double window)
{
    // Nothing annotated and nothing detected counts as full agreement, so a song without countable
    // beats does not pull a mean down.
    if (annotated.empty() && detected.empty())
        return { 1.0, 1.0, 1.0 };

    if (annotated.empty() || detected.empty())
        return {};

    // Both lists ascend and matches are one to one: walk them together, pairing the nearest
    // detection in the window with each annotation.
    size_t matches = 0, next = 0;

    // Each annotation takes the first unused detection that is not too early, and a match uses
    // that detection up, so extra detections cost precision. With beats at 1.00 and 2.00,
    // detections at 1.05, 1.06 and 2.20 and a window of 0.07 there is one match: precision 1/3,
    // recall 1/2, F 0.4. Unsorted input would lose matches, because `next` only moves forward.
    for (const auto a : annotated)
    {
        while (next < detected.size() && detected[next] < a - window)
            ++next;

        if (next < detected.size() && std::abs (detected[next] - a) <= window)
        {
            ++matches;
            ++next;
        }
    }

    DetectionScore score;
    score.precision = (double) matches / (double) detected.size();
    score.recall = (double) matches / (double) annotated.size();
    // With no match precision and recall are both zero, and the formula would divide zero by zero.
    score.f = matches == 0 ? 0.0 : 2.0 * score.precision * score.recall / (score.precision + score.recall);
    return score;
}

bool tempoMatches (double detectedBpm, double annotatedBpm, bool allowMultiples)
{
    if (detectedBpm <= 0.0 || annotatedBpm <= 0.0)
        return false;

    // The factor 1 has to stay first, because without multiples the loop stops after it. The
    // tolerance is 4 % of the scaled tempo: for 120 BPM it accepts 115.2 to 124.8 and, with
    // multiples, also 57.6 to 62.4 around the half.
    for (const double factor : { 1.0, 2.0, 0.5, 3.0, 1.0 / 3.0 })
    {
        if (std::abs (detectedBpm - factor * annotatedBpm) <= 0.04 * factor * annotatedBpm)
            return true;

        if (! allowMultiples)
            break;
    }

    return false;
}

SongEvaluation evaluateSong (const Song& song, const mir::Matrix& features, mir::ActivationModel& model,
                             mir::PostprocessingChain& decoder)
{
    // The model leaves its output in `activations`, which the decoder then reads. The decoder is
    // reset first, since the caller may pass the same one for song after song.
    model.process (features);
    decoder.reset();
    const bool decoded = decoder.process (model.activations);
    return scoreDecodedSong (song, decoder, decoded);
}

GridScore gridScore (const Annotation& annotation, double bpm, double originSecs)
{
    // Written as a negation so that a NaN tempo is turned away too.
    if (! (bpm > 0.0) || ! std::isfinite (originSecs))
        return {};

    std::vector<double> beats, downbeats;
    countedBeats (annotation, beats, &downbeats, nullptr);

    constexpr double window = 0.07;
    const double period = 60.0 / bpm;
    std::vector<double> gridBeats;

    // The grid has no ends of its own, so it is laid only over the span of the counted beats,
    // widened by the window; lines outside it would count as false detections. At 120 BPM with the
    // origin at 0.1 s and a first beat at 1.12 s, k starts at ceil (1.9) = 2, the line at 1.1 s. k
    // is negative where the origin lies after the first beat.
    if (! beats.empty())
    {
        const auto first = (int64_t) std::ceil ((beats.front() - window - originSecs) / period);
        const auto last = (int64_t) std::floor ((beats.back() + window - originSecs) / period);

        for (auto k = first; k <= last; ++k)
        {
            // Each line is computed from the origin rather than from the line before, so rounding
            // errors do not add up.
            const double seconds = originSecs + (double) k * period;
            if (! insideSilence (seconds, annotation.silences))
                gridBeats.push_back (seconds);
        }
    }

    GridScore score;
    score.beats = detectionScore (beats, gridBeats, window).f;

    const double bar = annotation.beatsPerBar * period;
    size_t hits = 0;

    // The remainder is the signed distance to the nearest bar line. With 2 s bars from 0.1 s, a
    // downbeat at 4.05 s lies 0.05 s before the line at 4.1 s and is a hit.
    for (const auto d : downbeats)
        hits += std::abs (std::remainder (d - originSecs, bar)) <= window ? 1 : 0;

    score.barLines = downbeats.empty() ? 1.0 : (double) hits / (double) downbeats.size();
    return score;
}

SongEvaluation scoreDecodedSong (const Song& song, const mir::PostprocessingChain& decoder, bool decoded)
{
    const auto& annotation = song.annotation;
    SongEvaluation result;
    result.seed = song.description.seed;
    result.durationSeconds = (double) song.left.size() / generatorSampleRate;
    result.beatsPerBar = annotation.beatsPerBar;
    result.drifting = annotation.drifting;
    result.swung = annotation.swung;
    result.hasSilence = ! annotation.silences.empty();
    result.hasBreak = std::any_of (annotation.sections.begin(), annotation.sections.end(),
                                   [] (const Section& s) { return s.kind == Section::Kind::breakdown; });

    std::vector<double> beats, downbeats, tempi;
    countedBeats (annotation, beats, &downbeats, &tempi);

    if (! tempi.empty())
    {
        // Takes the median, the upper of the two middle values for an even count. This reorders
        // `tempi`, so its entries no longer correspond to those of `beats`.
        std::nth_element (tempi.begin(), tempi.begin() + (std::ptrdiff_t) (tempi.size() / 2), tempi.end());
        result.annotatedBpm = tempi[tempi.size() / 2];
    }

    result.decoded = decoded;

    const auto& decodedBeats = decoder.results;
    std::vector<double> detectedBeats, detectedDownbeats;

    for (size_t b = 0; b < decodedBeats.beatTimes.size(); ++b)
    {
        const double seconds = decodedBeats.beatTimes[b];

        // Annotated beats in silences are left out as well, so a decoder that keeps counting
        // through a silence is not penalised for it.
        if (insideSilence (seconds, annotation.silences))
            continue;

        detectedBeats.push_back (seconds);

        if (decodedBeats.beatNumbers[b] == 1)
            detectedDownbeats.push_back (seconds);
    }

    result.beats = detectionScore (beats, detectedBeats);
    result.downbeats = detectionScore (downbeats, detectedDownbeats);

    // The highest beat number seen is taken as the metre. All decoded beats are considered here,
    // those in silences included.
    if (! decodedBeats.beatNumbers.empty())
        result.decodedBeatsPerBar = *std::max_element (decodedBeats.beatNumbers.begin(), decodedBeats.beatNumbers.end());

    // A song that failed to decode keeps the beat scores computed so far, while tempo and grid
    // stay at their defaults.
    if (! result.decoded)
        return result;

    result.bpm = decoder.bpm;
    result.acc1 = tempoMatches (result.bpm, result.annotatedBpm, false);
    result.acc2 = tempoMatches (result.bpm, result.annotatedBpm, true);
    result.grid = gridScore (annotation, result.bpm, decoder.gridOriginSecs);

    const double decodedBar = result.decodedBeatsPerBar * 60.0 / result.bpm;
    // One decoded downbeat within 0.07 s of a bar line of the grid is enough, and the loop ends at
    // the first one found.
    for (size_t b = 0; b < decodedBeats.beatTimes.size() && ! result.originOnDecodedDownbeat; ++b)
        result.originOnDecodedDownbeat = decodedBeats.beatNumbers[b] == 1
                                         && std::abs (std::remainder ((double) decodedBeats.beatTimes[b] - decoder.gridOriginSecs, decodedBar)) <= 0.07;

    // The same grid with the tempo the beats gave, before it is rounded to whole beats per
    // minute and snapped.
    const auto& times = decodedBeats.beatTimes;
    auto regions = mir::PostprocessingChain::findConstantRegions (times);

    if (! regions.empty())
    {
        double period = 0.0, origin = 0.0;

        if (times.back() < mir::PostprocessingChain::sampleLimitSecs)
        {
            // Each region counts once, however many beats it has: intervals of 0.50 and 0.52 s
            // give a period of 0.51 s.
            float intervals = 0.0f;
            for (const auto& region : regions)
                intervals = intervals + region.beatInterval;
            period = (double) (intervals / (float) regions.size());
            origin = decoder.shiftOntoDownbeat (times.front(), period, 0);
        }
        else
        {
            // From the limit on, a single region stands for the song: its interval is the period
            // and its first beat is where the origin is sought.
            const auto reference = mir::purgeInsignificantRegions (regions);
            period = reference.beatInterval;
            origin = decoder.songGridOrigin (period, (size_t) reference.firstBeat);
        }

        result.unsnappedGrid = gridScore (annotation, 60.0 / period, origin);
    }

    return result;
}

std::string evaluationTables (const std::string& title, const std::vector<SongEvaluation>& songs)
{
    std::ostringstream out;
    out << "### " << title << "\n\n"
        << "| songs | n | beat P | beat R | beat F | downbeat F | Acc1 | Acc2 | failed decoding | bar lines |\n"
        << "|---|---|---|---|---|---|---|---|---|---|\n";

    for (const auto& group : reportGroups())
    {
        size_t n = 0;
        // The order of these functions must match the header's columns, and the one at index 6 is
        // printed differently below.
        const auto means = groupMeans (songs, group, n,
                                       { [] (const SongEvaluation& s) { return s.beats.precision; },
                                         [] (const SongEvaluation& s) { return s.beats.recall; },
                                         [] (const SongEvaluation& s) { return s.beats.f; },
                                         [] (const SongEvaluation& s) { return s.downbeats.f; },
                                         [] (const SongEvaluation& s) { return s.acc1 ? 1.0 : 0.0; },
                                         [] (const SongEvaluation& s) { return s.acc2 ? 1.0 : 0.0; },
                                         [] (const SongEvaluation& s) { return s.decoded ? 0.0 : 1.0; },
                                         [] (const SongEvaluation& s) { return s.grid.barLines; } });

        if (n == 0)
            continue;

        out << "| " << group.name << " | " << n;
        // Failed decodings are shown as a count. Multiplying the mean by n and rounding recovers
        // it: 2 of 7 songs average 0.2857, which gives 2 again.
        for (size_t v = 0; v < means.size(); ++v)
            out << " | " << (v == 6 ? std::to_string (std::llround (means[v] * (double) n)) : percent (means[v]));
        out << " |\n";
    }

    out << "\n";
    return out.str();
}

std::string gridTables (const std::string& title, const std::vector<SongEvaluation>& songs)
{
    // The summary below addresses these by index, so the order matters. Downbeats enter by recall
    // rather than F because the grid's bar line score is also a share of the annotated downbeats,
    // which makes the two comparable.
    const std::vector<std::function<double (const SongEvaluation&)>> values {
        [] (const SongEvaluation& s) { return s.grid.beats; },
        [] (const SongEvaluation& s) { return s.grid.barLines; },
        [] (const SongEvaluation& s) { return s.unsnappedGrid.beats; },
        [] (const SongEvaluation& s) { return s.unsnappedGrid.barLines; },
        [] (const SongEvaluation& s) { return s.beats.f; },
        [] (const SongEvaluation& s) { return s.downbeats.recall; },
    };

    std::ostringstream out;
    out << "### " << title << "\n\n"
        << "| songs | n | grid beats | grid bar lines | unsnapped beats | unsnapped bar lines | decoder beats | decoder bar lines |\n"
        << "|---|---|---|---|---|---|---|---|\n";

    for (const auto& group : reportGroups())
    {
        size_t n = 0;
        const auto means = groupMeans (songs, group, n, values);

        if (n == 0)
            continue;

        out << "| " << group.name << " | " << n;
        for (const auto mean : means)
            out << " | " << percent (mean);
        out << " |\n";
    }

    out << "\n";

    // A second pass puts the main groups into sentences, setting the stored grid against the
    // unsnapped one and the unsnapped one against the decoder's own beats.
    for (const auto& group : reportGroups())
    {
        if (group.name != "steady 4/4" && group.name != "steady 3/4" && group.name != "drifting")
            continue;

        size_t n = 0;
        const auto m = groupMeans (songs, group, n, values);

        if (n == 0)
            continue;

        // The sign is written separately so that a loss carries a true minus sign: 0.90 stored
        // against 0.95 without gives −0.050. Equal values print as +0.000.
        const auto change = [] (double stored, double without)
        {
            const auto text = percent (std::abs (stored - without));
            return (stored < without ? "−" : "+") + text;
        };
        out << "- " << group.name << " (" << n << " songs): bar lines " << percent (m[1]) << " stored, " << percent (m[3])
            << " without tempo snapping, " << percent (m[5]) << " at the decoder's own downbeats; beats " << percent (m[0])
            << ", " << percent (m[2]) << ", " << percent (m[4]) << ". Snapping changes bar lines by " << change (m[1], m[3])
            << " and beats by " << change (m[0], m[2]) << "; one tempo for the whole song, against the decoder's beats, by "
            << change (m[3], m[5]) << " and " << change (m[2], m[4]) << ".\n";
    }

    out << "\n";
    return out.str();
}
} // namespace kelvo::tools::analysis_data
