/*
 * Checks that generated songs can be repeated from their seeds and that the annotations agree with
 * the audio. A seed becomes a plan, the plan can be annotated without sound or rendered to stereo
 * samples, and a render carries its annotation along. Tests change fields of a plan before
 * rendering to force a case, and those that need thousands of songs stay with plans and
 * annotations. The last tests go on through network features and frame targets to a full beat
 * tracker.
 */
#include "engine/core/DataFolders.h"
#include "engine/mir/DownbeatDetector.h"
#include "engine/mir/PostprocessingChain.h"
#include "engine/mir/PreprocessingChain.h"
#include "engine/testing/TempFolder.h"
#include "tools/analysis_data/MusicGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <set>

using namespace kelvo;
using namespace kelvo::tools::analysis_data;

namespace
{
/** The first seed of `set` whose plan satisfies `wanted`. */
template <typename Predicate>
SongDescription firstPlan (SeedSet set, Predicate wanted)
{
    // Tries at most 5000 seeds, so a predicate that nothing meets ends in a failure instead of an
    // endless loop.
    const auto range = seedRange (set);
    for (uint64_t i = 0; i < 5000; ++i)
    {
        auto d = describeSong (musicGeneratorVersion, range.seed (i));
        if (wanted (d))
            return d;
    }
    // Records the failure without leaving, since a fatal assertion can't be used in a function
    // that returns a value. The caller then goes on with a plan that does not meet its predicate.
    ADD_FAILURE() << "no plan found";
    return describeSong (musicGeneratorVersion, range.first);
}

// Only ever lowers the length: a song of 12 s stays at 12 s when 20 s are asked for.
SongDescription shortened (SongDescription d, double seconds)
{
    d.durationSeconds = std::min (d.durationSeconds, seconds);
    return d;
}

/** Share of `annotated` matched one to one by `detected` within 70 ms, as an F measure. */
double beatF (const std::vector<double>& annotated, const std::vector<double>& detected)
{
    // Marks detections already taken, so one detection can't serve two beats. With 10 annotated, 8
    // detected and 7 matched the result is 14 / 18 = 0.78, so missed and surplus beats both cost.
    // An empty list on either side gives 0.
    std::vector<bool> used (detected.size(), false);
    double hits = 0.0;
    for (double t : annotated)
        for (size_t j = 0; j < detected.size(); ++j)
            if (! used[j] && std::abs (detected[j] - t) <= 0.07)
            {
                used[j] = true;
                hits += 1.0;
                break;
            }
    return annotated.empty() || detected.empty() ? 0.0 : 2.0 * hits / (double) (annotated.size() + detected.size());
}

// Compares bit patterns, which is stricter than comparing values: 0.0f and -0.0f count as
// different.
bool sameBytes (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}
} // namespace

TEST (MusicGenerator, ASeedGivesTheSameSongTwiceAndSeedsDiffer)
{
    for (auto set : { SeedSet::training, SeedSet::validation, SeedSet::heldOutInDistribution, SeedSet::heldOutOutOfPattern })
    {
        const auto seed = seedRange (set).seed (7);
        SCOPED_TRACE (seed);
        const auto plan = shortened (describeSong (musicGeneratorVersion, seed), 20.0);
        const auto first = render (plan);
        // Starts again from the seed rather than reusing the plan, so describeSong has to repeat
        // itself as well as render.
        const auto second = render (shortened (describeSong (musicGeneratorVersion, seed), 20.0));
        // Two empty renders would count as equal, so the comparison needs sound to begin with.
        ASSERT_FALSE (first.left.empty());
        EXPECT_TRUE (sameBytes (first.left, second.left));
        EXPECT_TRUE (sameBytes (first.right, second.right));
        ASSERT_EQ (first.annotation.beats.size(), second.annotation.beats.size());
        for (size_t i = 0; i < first.annotation.beats.size(); ++i)
            EXPECT_EQ (first.annotation.beats[i].seconds, second.annotation.beats[i].seconds);

        // The neighbouring seed shows that seeds lying close together don't give the same song.
        const auto other = render (shortened (describeSong (musicGeneratorVersion, seed + 1), 20.0));
        EXPECT_FALSE (sameBytes (first.left, other.left));
    }
}

TEST (MusicGenerator, ClicksLieWithinAMillisecondOfTheirBeats)
{
    struct Case
    {
        const char* name;
        int beatsPerBar;
        double bpm;
        // Natural logarithm of the tempo ratio over one minute: log (1.12) takes 63 BPM to 70.56
        // after 60 s, and -log (1.1) takes 190 down to about 172.7.
        double logDriftPerMinute;
        double swing;
    };
    const Case cases[] {
        { "3/4 steady", 3, 97.0, 0.0, 0.5 },
        { "4/4 steady", 4, 174.0, 0.0, 0.5 },
        { "4/4 drifting up", 4, 63.0, std::log (1.12), 0.5 },
        { "3/4 drifting down, swung", 3, 190.0, -std::log (1.1), 0.64 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // One fixed seed supplies the fields not set below. The assignments must come before
        // render(), which reads the finished plan.
        auto plan = describeSong (musicGeneratorVersion, 11);
        plan.durationSeconds = 60.0;
        plan.beatsPerBar = c.beatsPerBar;
        plan.startBpm = c.bpm;
        plan.logDriftPerMinute = c.logDriftPerMinute;
        plan.swing = c.swing;
        // One pickup beat makes the song open on the last position of a bar, so the second beat is
        // the first downbeat; the bar positions checked below rest on this.
        plan.pickupBeats = 1;
        plan.mode = RenderMode::click;
        const auto song = render (plan);
        const auto mono = song.monoMix();

        // An onset: the first sample above 0.1 after 10 ms below 0.01.
        std::vector<double> onsets;
        // Index of the last sample at or above 0.01. It starts at 0, so a click within the first
        // 441 samples would not be found.
        int64_t quietSince = 0;
        for (int64_t i = 0; i < (int64_t) mono.size(); ++i)
        {
            const auto level = std::abs (mono[(size_t) i]);
            // Has to come before quietSince is updated, or a loud sample would end its own quiet
            // gap and no onset would be found. Samples between 0.01 and 0.1 end the gap too, so a
            // click must jump from below 0.01 to above 0.1 within one sample.
            if (level > 0.1f && i - quietSince > 441)
                onsets.push_back ((double) i / generatorSampleRate);
            if (level >= 0.01f)
                quietSince = i;
        }

        // Points into the song's own beat list, which must not change while these pointers are in
        // use.
        std::vector<const AnnotatedBeat*> audible;
        for (const auto& beat : song.annotation.beats)
            if (beat.audible)
                audible.push_back (&beat);
        // Onsets and beats are paired by index below, so one missing or extra click would shift
        // all pairs after it; the test stops here instead.
        ASSERT_EQ (onsets.size(), audible.size());
        // Keeps the pairwise check from passing on a handful of clicks, and makes the second and
        // the last but one beat safe to index.
        ASSERT_GT (audible.size(), 40u);
        for (size_t i = 0; i < onsets.size(); ++i)
            EXPECT_NEAR (onsets[i], audible[i]->seconds, 0.001) << "beat " << i;

        // The annotation's bar positions and tempo follow the plan.
        EXPECT_EQ (song.annotation.beats.front().barPosition, c.beatsPerBar);
        EXPECT_EQ (song.annotation.beats[1].barPosition, 1);
        const auto& last = song.annotation.beats[song.annotation.beats.size() - 2];
        // Tempo follows an exponential from the first beat on: at 63 BPM with log (1.12) a beat 30
        // s later is expected at 63 · 1.12^0.5 = 66.67 BPM, give or take 0.33.
        const double expectedBpm = c.bpm * std::exp (c.logDriftPerMinute * (last.seconds - plan.firstBeatSeconds) / 60.0);
        EXPECT_NEAR (last.tempoBpm, expectedBpm, expectedBpm * 0.005);
    }
}

TEST (MusicGenerator, SilencesAreDigitalSilenceWithMusicAroundThem)
{
    // Noise and a room tail are the two ways sound could leak into a silence.
    const auto plan = firstPlan (SeedSet::training, [] (const SongDescription& d)
    {
        // Annotating is enough to judge a plan, so the search renders no audio.
        const auto a = annotate (d);
        return ! a.silences.empty() && d.noiseLevel > 0.0f && d.roomAmount > 0.0f && a.silences.front().end < 120.0;
    });
    const auto song = render (shortened (plan, plan.durationSeconds));
    ASSERT_FALSE (song.annotation.silences.empty());
    // -90 dB as a linear level, 10^-4.5 or about 0.0000316 of full scale.
    const double limit = std::pow (10.0, -90.0 / 20.0);
    for (const auto& silence : song.annotation.silences)
    {
        SCOPED_TRACE (silence.start);
        const auto first = (size_t) std::llround (silence.start * generatorSampleRate);
        // Rounding the end of a silence that closes the song could land past the last sample, so
        // it is capped to the buffer.
        const auto last = std::min ((size_t) std::llround (silence.end * generatorSampleRate), song.left.size());
        double energy = 0.0, peak = 0.0;
        for (size_t i = first; i < last; ++i)
        {
            energy += (double) song.left[i] * song.left[i] + (double) song.right[i] * song.right[i];
            peak = std::max ({ peak, (double) std::abs (song.left[i]), (double) std::abs (song.right[i]) });
        }
        EXPECT_LT (peak, limit);
        // The energy was summed over both channels, hence twice the number of samples.
        EXPECT_LT (std::sqrt (energy / (2.0 * (double) (last - first))), limit);

        // The second before the silence is music.
        double before = 0.0;
        // The indices are unsigned: without the test, a silence starting in the first second would
        // make first - 44100 wrap round to a huge number. The last 441 samples before the silence
        // are left out.
        for (size_t i = first > 44100 ? first - 44100 : 0; i + 441 < first; ++i)
            before = std::max (before, (double) std::abs (song.left[i]));
        EXPECT_GT (before, 0.01);
    }
}

TEST (MusicGenerator, SeedSetsAreDisjointAndOutOfPatternPoolsStayHeldOut)
{
    const SeedSet sets[] { SeedSet::training, SeedSet::validation, SeedSet::heldOutInDistribution, SeedSet::heldOutOutOfPattern };
    for (auto a : sets)
    {
        const auto range = seedRange (a);
        EXPECT_EQ (seedSetOf (range.first), a);
        EXPECT_EQ (seedSetOf (range.first + range.count - 1), a);
        // Looking only at the two ends is enough because all ordered pairs are tried. If range a
        // enclosed range b, a's ends would lie outside b, but the turn with the roles swapped
        // would find b's ends inside a.
        for (auto b : sets)
        {
            if (a != b)
            {
                EXPECT_FALSE (seedRange (b).contains (range.first) || seedRange (b).contains (range.first + range.count - 1));
            }
        }
    }
    // This seed lies in none of the four ranges, so asking for its set must throw rather than pick
    // a neighbour.
    EXPECT_THROW (seedSetOf (1'500'000), std::invalid_argument);
    EXPECT_THROW (describeSong (musicGeneratorVersion + 1, 0), std::invalid_argument);

    // No pattern, kit, timbre or progression of an out-of-pattern song appears in the other sets.
    auto signature = [] (const SongDescription& d)
    {
        // The order of the fields fixes the pool number k used below and in the failure messages:
        // 0 is the drum pattern, 4 the progression.
        return std::array<int, 5> { d.drumPattern, d.kit, d.bassTimbre, d.chordTimbre, d.progression };
    };
    std::array<std::set<int>, 5> seen, held;
    for (uint64_t i = 0; i < 400; ++i)
    {
        // i % 3 picks among the first three sets only, so the out-of-pattern set must stay last in
        // `sets`.
        const auto inside = signature (describeSong (musicGeneratorVersion, seedRange (sets[i % 3]).seed (i)));
        const auto outside = signature (describeSong (musicGeneratorVersion, seedRange (SeedSet::heldOutOutOfPattern).seed (i)));
        for (size_t k = 0; k < 5; ++k)
        {
            seen[k].insert (inside[k]);
            held[k].insert (outside[k]);
        }
    }
    for (size_t k = 0; k < 5; ++k)
    {
        // With a pool that always gave the same value the check for overlap would mean little, so
        // at least three values must turn up.
        EXPECT_GE (seen[k].size(), 3u) << "pool " << k;
        for (int value : held[k])
            EXPECT_EQ (seen[k].count (value), 0u) << "pool " << k << " value " << value;
    }
}

TEST (MusicGenerator, PlansCoverTempoMetreDriftSwingBreaksSilencesAndLengths)
{
    const auto range = seedRange (SeedSet::training);
    int bands[4] {}, waltzes = 0, drifting = 0, swung = 0, breaks = 0, silences = 0, loops = 0, pickups = 0, fills = 0;
    // Starting values beyond any song length, so the first plan replaces both.
    double shortest = 1e9, longest = 0.0;
    const int songs = 2000;
    for (int i = 0; i < songs; ++i)
    {
        const auto d = describeSong (musicGeneratorVersion, range.seed ((uint64_t) i));
        const auto a = annotate (d);
        ASSERT_GE (d.startBpm, 60.0);
        ASSERT_LE (d.startBpm, 200.0);
        for (const auto& beat : a.beats)
        {
            // One BPM wider at both ends than the range of start tempi, so drift may hardly carry
            // a beat out of 60 to 200.
            ASSERT_GE (beat.tempoBpm, 59.0);
            ASSERT_LE (beat.tempoBpm, 201.0);
        }
        // Log-even: four bands of equal width in log tempo.
        ++bands[std::min (3, (int) (4.0 * std::log (d.startBpm / 60.0) / std::log (200.0 / 60.0)))];
        waltzes += d.beatsPerBar == 3;
        drifting += a.drifting;
        swung += a.swung;
        pickups += d.pickupBeats > 0;
        loops += d.durationSeconds < 30.0;
        shortest = std::min (shortest, d.durationSeconds);
        longest = std::max (longest, d.durationSeconds);
        silences += ! a.silences.empty();
        for (const auto& s : a.sections)
        {
            // Breakdowns and fills are counted per section, while the counters above go up at most
            // once per song.
            breaks += s.kind == Section::Kind::breakdown;
            fills += s.endsWithFill;
        }
        // Sections tile the song, and every one after the first starts on a downbeat.
        ASSERT_FALSE (a.sections.empty());
        EXPECT_EQ (a.sections.front().span.start, 0.0);
        EXPECT_EQ (a.sections.back().span.end, d.durationSeconds);
        for (size_t k = 1; k < a.sections.size(); ++k)
        {
            // Equality, not closeness: a section must start at the very value where the one before
            // ends, and below at the very time of a beat in position 1, so these times can't be
            // worked out in ways that round differently.
            EXPECT_EQ (a.sections[k].span.start, a.sections[k - 1].span.end);
            const bool onDownbeat = std::any_of (a.beats.begin(), a.beats.end(), [&] (const AnnotatedBeat& b)
                                                 { return b.barPosition == 1 && b.seconds == a.sections[k].span.start; });
            EXPECT_TRUE (onDownbeat) << "seed " << d.seed << " section " << k;
        }
    }
    // Of 2000 songs each band should get 500 and may hold 376 to 624. The band edges lie near 81,
    // 110 and 148 BPM; 120 BPM gives 4 · log 2 / log (10 / 3) = 2.3 and so band 2. A tempo of
    // exactly 200 would give 4, which the cap puts into the last band.
    for (int band : bands)
    {
        EXPECT_GT (band, songs / 4 - songs / 16);
        EXPECT_LT (band, songs / 4 + songs / 16);
    }
    // More than 200 of the 2000 songs for each of these traits.
    for (int count : { waltzes, drifting, swung, silences, loops, pickups })
        EXPECT_GT (count, songs / 10);
    EXPECT_GT (breaks, songs / 10);
    EXPECT_GT (fills, songs / 10);
    EXPECT_LT (shortest, 5.0);
    EXPECT_GT (longest, 235.0);
}

TEST (MusicGenerator, FeaturesAndTargetsFollowTheSong)
{
    auto plan = firstPlan (SeedSet::training, [] (const SongDescription& d) { return ! annotate (d).silences.empty(); });
    // Cuts the song five seconds after its first silence, which keeps rendering short but leaves
    // counted frames behind the silence for the last check.
    plan.durationSeconds = std::min (plan.durationSeconds, annotate (plan).silences.front().end + 5.0);
    const auto song = render (plan);
    mir::PreprocessingChain chain (mir::getBeatDetectionParametersDirectory());
    const auto features = networkFeatures (song, chain);
    EXPECT_EQ (features.cols(), 314);
    // The features run at 100 frames a second; two frames of slack allow for how the ends are
    // framed.
    EXPECT_NEAR ((double) features.rows(), plan.durationSeconds * 100.0, 2.0);

    const auto targets = frameTargets (song.annotation, features.rows());
    ASSERT_EQ (targets.classes.size(), (size_t) features.rows());
    for (const auto& beat : song.annotation.beats)
    {
        const auto frame = (size_t) std::llround (beat.seconds * 100.0);
        // A beat close to the end can round to a frame past the last one, which has no target.
        if (frame >= targets.classes.size())
            continue;
        // Classes are 2 for a downbeat, 1 for another beat and 0 for none. A downbeat at 1.504 s
        // belongs to frame 150. A beat inside a silence gets class 0 and is also not counted, so
        // it is told apart from a frame that truly has no beat.
        EXPECT_EQ (targets.classes[frame], beat.audible ? (beat.barPosition == 1 ? 2 : 1) : 0) << beat.seconds;
        EXPECT_EQ (targets.counted[frame], beat.audible ? 1 : 0) << beat.seconds;
    }
    const auto& silence = song.annotation.silences.front();
    // The silence covers its first frame but not the one at its end: from 10.00 to 12.00 s the
    // frames 1000 to 1199 are not counted and 1200 is again.
    EXPECT_EQ (targets.counted[(size_t) std::llround (silence.start * 100.0)], 0);
    EXPECT_EQ (targets.counted[(size_t) std::llround (silence.end * 100.0) - 1], 0);
    EXPECT_EQ (targets.counted[(size_t) std::llround (silence.end * 100.0)], 1);
}

TEST (MusicGenerator, ATrainedNetworkHearsTheAnnotatedBeatsInTheMusic)
{
    // The click render shows the grid; this shows that the music itself sits on it. It needs
    // a trained network of the tracker's layout: the test-only reference set, when present.
    const auto shared = juce::SystemStats::getEnvironmentVariable ("MIXWELL_SHARED_DIR", {});
    // With the variable unset this path starts at the working directory itself, so the next line
    // tests the variable as well as the folder.
    const auto network = juce::File::getCurrentWorkingDirectory().getChildFile (shared).getChildFile ("analysis-reference/network");
    if (shared.isEmpty() || ! network.isDirectory())
        GTEST_SKIP() << "no reference network (MIXWELL_SHARED_DIR)";
    // Gathers links to both sets of files, because the detector takes a single folder. Declared
    // before the detector, so the links outlive it. The shipped folder is linked second, and a
    // file there replaces a link of the same name.
    kelvo::testing::TempFolder parameters;
    for (const auto& source : { network, mir::getBeatDetectionParametersDirectory() })
        for (const auto& file : source.findChildFiles (juce::File::findFiles, false, "*.kvd"))
            ASSERT_TRUE (file.createSymbolicLink (parameters.file (file.getFileName()), true));
    auto detector = mir::DownbeatDetector::createDownbeatDetector (parameters.path());

    // Steady held-out songs of both metres, away from the tempi a tracker may halve or double.
    int songs = 0, beatsTracked = 0, downbeatsTracked = 0;
    for (uint64_t i = 0; songs < 6; ++i)
    {
        auto plan = describeSong (musicGeneratorVersion, seedRange (SeedSet::heldOutInDistribution).seed (i));
        // Asks for 4/4 and 3/4 in turn, three songs of each. `songs` rises only at the end of a
        // full pass, so a skipped plan leaves the wanted metre as it was.
        if (plan.logDriftPerMinute != 0.0 || plan.startBpm < 80.0 || plan.startBpm > 135.0 || plan.beatsPerBar != (songs % 2 == 0 ? 4 : 3))
            continue;
        plan.durationSeconds = std::min (plan.durationSeconds, 30.0);
        const auto song = render (plan);
        const auto mono = song.monoMix();
        // One detector serves all six songs, so whatever the last one left behind has to be
        // cleared first.
        detector.reset();
        ASSERT_TRUE (detector.computeFeatures (mono.data(), mono.size()));
        detector.computeActivations();
        ASSERT_TRUE (detector.decode());
        // A reference to the detector's own results, so it must be read before the next song
        // resets them.
        const auto& found = detector.getPostprocessing().results;

        std::vector<double> beats, downbeats, foundBeats, foundDownbeats;
        for (const auto& beat : song.annotation.beats)
            if (beat.audible)
            {
                beats.push_back (beat.seconds);
                if (beat.barPosition == 1)
                    downbeats.push_back (beat.seconds);
            }
        for (size_t k = 0; k < found.beatTimes.size(); ++k)
        {
            foundBeats.push_back (found.beatTimes[k]);
            // Beat times and beat numbers run in parallel, and number 1 marks a downbeat just as
            // barPosition 1 does in the annotation.
            if (found.beatNumbers[k] == 1)
                foundDownbeats.push_back (found.beatTimes[k]);
        }
        // A shifted or stretched render would miss in every song; a tracker may still lose one.
        const double f = beatF (beats, foundBeats), downbeatF = beatF (downbeats, foundDownbeats);
        std::cout << "  seed " << plan.seed << ", " << plan.startBpm << " BPM, " << plan.beatsPerBar << " a bar: beat F " << f
                  << ", downbeat F " << downbeatF << "\n";
        beatsTracked += f >= 0.9 ? 1 : 0;
        downbeatsTracked += downbeatF >= 0.75 ? 1 : 0;
        ++songs;
    }
    // Five of the six songs must pass, counted apart for beats and downbeats, so the two may each
    // lose a different song.
    EXPECT_GE (beatsTracked, songs - 1);
    EXPECT_GE (downbeatsTracked, songs - 1);
}
