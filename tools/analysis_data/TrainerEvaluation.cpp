#include "tools/analysis_data/TrainerEvaluation.h"

#include "engine/mir/ActivationModel.h"
#include "engine/mir/PostprocessingChain.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

namespace kelvo::tools::analysis_data
{
namespace
{
    bool insideSilence (double seconds, const std::vector<TimeSpan>& silences)
    {
        return std::any_of (silences.begin(), silences.end(),
                            [seconds] (const TimeSpan& span) { return seconds >= span.start && seconds < span.end; });
    }

    std::string percent (double share)
    {
        std::ostringstream out;
        out.setf (std::ios::fixed);
        out.precision (3);
        out << share;
        return out.str();
    }
} // namespace

DetectionScore detectionScore (const std::vector<double>& annotated, const std::vector<double>& detected, double window)
{
    if (annotated.empty() && detected.empty())
        return { 1.0, 1.0, 1.0 };

    if (annotated.empty() || detected.empty())
        return {};

    // Both lists ascend and matches are one to one: walk them together, pairing the nearest
    // detection in the window with each annotation.
    size_t matches = 0, next = 0;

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
    score.f = matches == 0 ? 0.0 : 2.0 * score.precision * score.recall / (score.precision + score.recall);
    return score;
}

bool tempoMatches (double detectedBpm, double annotatedBpm, bool allowMultiples)
{
    if (detectedBpm <= 0.0 || annotatedBpm <= 0.0)
        return false;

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
    model.process (features);
    decoder.reset();
    const bool decoded = decoder.process (model.activations);
    return scoreDecodedSong (song, decoder, decoded);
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

    for (const auto& beat : annotation.beats)
    {
        if (! beat.audible || insideSilence (beat.seconds, annotation.silences))
            continue;

        beats.push_back (beat.seconds);
        tempi.push_back (beat.tempoBpm);

        if (beat.barPosition == 1)
            downbeats.push_back (beat.seconds);
    }

    if (! tempi.empty())
    {
        std::nth_element (tempi.begin(), tempi.begin() + (std::ptrdiff_t) (tempi.size() / 2), tempi.end());
        result.annotatedBpm = tempi[tempi.size() / 2];
    }

    result.decoded = decoded;

    std::vector<double> detectedBeats, detectedDownbeats;

    for (size_t b = 0; b < decoder.results.beatTimes.size(); ++b)
    {
        const double seconds = decoder.results.beatTimes[b];

        if (insideSilence (seconds, annotation.silences))
            continue;

        detectedBeats.push_back (seconds);

        if (decoder.results.beatNumbers[b] == 1)
            detectedDownbeats.push_back (seconds);
    }

    result.beats = detectionScore (beats, detectedBeats);
    result.downbeats = detectionScore (downbeats, detectedDownbeats);

    if (result.decoded)
    {
        result.bpm = decoder.bpm;
        result.acc1 = tempoMatches (result.bpm, result.annotatedBpm, false);
        result.acc2 = tempoMatches (result.bpm, result.annotatedBpm, true);

        const double bar = annotation.beatsPerBar * 60.0 / result.bpm;
        size_t hits = 0;

        for (const auto d : downbeats)
        {
            const double phase = std::fmod (d - (double) decoder.gridOriginSecs, bar);
            const double distance = std::min (std::abs (phase), bar - std::abs (phase));
            hits += distance <= 0.07 ? 1 : 0;
        }

        result.barLineHits = downbeats.empty() ? 1.0 : (double) hits / (double) downbeats.size();
    }

    return result;
}

std::string evaluationTables (const std::string& title, const std::vector<SongEvaluation>& songs)
{
    struct Group
    {
        std::string name;
        std::function<bool (const SongEvaluation&)> contains;
    };

    const std::vector<Group> groups {
        { "all", [] (const SongEvaluation&) { return true; } },
        { "steady", [] (const SongEvaluation& s) { return ! s.drifting; } },
        { "drifting", [] (const SongEvaluation& s) { return s.drifting; } },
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

    std::ostringstream out;
    out << "### " << title << "\n\n"
        << "| songs | n | beat P | beat R | beat F | downbeat F | Acc1 | Acc2 | failed decoding | bar lines |\n"
        << "|---|---|---|---|---|---|---|---|---|---|\n";

    for (const auto& group : groups)
    {
        double p = 0, r = 0, f = 0, df = 0, a1 = 0, a2 = 0, bars = 0;
        size_t n = 0, failed = 0;

        for (const auto& song : songs)
        {
            if (! group.contains (song))
                continue;

            ++n;
            p += song.beats.precision;
            r += song.beats.recall;
            f += song.beats.f;
            df += song.downbeats.f;
            a1 += song.acc1 ? 1 : 0;
            a2 += song.acc2 ? 1 : 0;
            bars += song.barLineHits;
            failed += song.decoded ? 0 : 1;
        }

        if (n == 0)
            continue;

        const auto mean = [n] (double sum) { return percent (sum / (double) n); };
        out << "| " << group.name << " | " << n << " | " << mean (p) << " | " << mean (r) << " | " << mean (f) << " | "
            << mean (df) << " | " << mean (a1) << " | " << mean (a2) << " | " << failed << " | " << mean (bars) << " |\n";
    }

    out << "\n";
    return out.str();
}
} // namespace kelvo::tools::analysis_data
