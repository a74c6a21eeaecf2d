/*
 * Runs the default key and beat detectors over held-out material and holds averaged scores to
 * fixed floors. Both large tests take the same path: fix the list of songs, let four threads
 * render and analyse them into result slots sized beforehand, join, then add up on the main
 * thread, so the figures don't depend on which thread finishes first. The material is synthesised
 * from fixed seeds, so a run can be repeated song by song. A small table test pins the credit that
 * the weighted key score is built from.
 */
#include "engine/mir/DownbeatDetector.h"
#include "engine/mir/KeyDetection.h"
#include "engine/mir/PostprocessingChain.h"
#include "tools/analysis_data/KeyEvaluation.h"
#include "tools/analysis_data/KeyProfileBuilder.h"
#include "tools/analysis_data/MusicGenerator.h"
#include "tools/analysis_data/RecordingLikeMaterial.h"
#include "tools/analysis_data/TrainerEvaluation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

using namespace kelvo;
using namespace kelvo::tools::analysis_data;

// Each kind of material is a function from an index to an annotated key name and mono samples,
// plus its two floors. Four threads call that function at once, so a new one must not write to
// shared state.
TEST (HeldOutKeyEvaluation, ShippedProfilesFindTheKeysOfHeldOutSongs)
{
    // 48 held-out songs and 48 held-out recording-like pieces, every key twice, their first
    // 30 s or 15 s: what the key stage sees of a song.
    struct Material
    {
        const char* name;
        std::function<std::pair<std::string, std::vector<float>> (int)> piece;
        // Floors as shares of the 48 pieces. 0.85 exact asks for 41 right keys, since 40 / 48 is
        // only 0.833. 0.90 weighted asks for 43.2 points, so with 41 exact the other seven must
        // still bring 2.2, for example five fifths at 0.5 each.
        double exact, weighted;
    };
    const Material materials[] {
        { "generated songs", [] (int i)
          {
              auto plan = describeSong (musicGeneratorVersion, seedRange (SeedSet::heldOutInDistribution).seed (4000 + (uint64_t) i));
              // The seed's own key is overwritten before rendering, which spreads the keys evenly.
              // i = 17 gives tonic 5 and 17 / 12 = 1, so F minor; i = 41 gives F minor again from
              // another seed.
              plan.tonicPitchClass = i % 12;
              plan.isMinor = (i / 12) % 2 == 1;
              plan.durationSeconds = std::min (plan.durationSeconds, 30.0);
              const auto song = render (plan);
              return std::pair { song.annotation.keyName, song.monoMix() };
          },
          0.85, 0.90 },
        { "recording-like pieces", [] (int i)
          {
              const bool minor = (i / 12) % 2 == 1;
              return std::pair { keyNameOf (i % 12, minor), recordingLikeMaterial (i % 12, minor, recordingLikeHeldOutSeed + 50'000 + (uint64_t) i, 15.0) };
          },
          0.85, 0.91 },
    };
    for (const auto& material : materials)
    {
        SCOPED_TRACE (material.name);
        constexpr int songs = 48;
        // Sized before the threads start: each index is written by one thread, so the elements
        // need no lock as long as the vectors never grow.
        std::vector<std::string> annotated (songs), detected (songs);
        std::vector<std::thread> workers;
        for (int t = 0; t < 4; ++t)
            workers.emplace_back ([&, t]
            {
                // One detector per thread, reused for its twelve pieces; thread t takes t, t + 4,
                // t + 8 and so on.
                mir::KeyDetection detector;
                for (int i = t; i < songs; i += 4)
                {
                    const auto [key, mono] = material.piece (i);
                    annotated[(size_t) i] = key;
                    detected[(size_t) i] = detector.detectKey (mono);
                }
            });
        for (auto& worker : workers)
            worker.join();

        double exact = 0.0, weighted = 0.0;
        std::map<std::string, int> named;
        for (int i = 0; i < songs; ++i)
        {
            // "SILENCE" is counted like a key name here, so a detector that often gives up trips
            // the limit below too.
            ++named[detected[(size_t) i]];
            exact += annotated[(size_t) i] == detected[(size_t) i] ? 1.0 : 0.0;
            weighted += keyCredit (annotated[(size_t) i], detected[(size_t) i]);
            if (annotated[(size_t) i] != detected[(size_t) i])
                std::cout << "  " << annotated[(size_t) i] << " found as " << detected[(size_t) i] << "\n";
        }
        std::cout << "  " << material.name << ": key exact " << exact / songs << ", weighted " << weighted / songs << " over "
                  << songs << "\n";
        EXPECT_GE (exact / songs, material.exact);
        EXPECT_GE (weighted / songs, material.weighted);
        // Every key is annotated twice: none may be named more than four times.
        for (const auto& [key, count] : named)
            EXPECT_LE (count, 4) << key;
    }

    // Silence is no key, and neither are the silences of a song alone.
    mir::KeyDetection detector;
    EXPECT_EQ (detector.detectKey (std::vector<float> (44100 * 10, 0.0f)), "SILENCE");
    EXPECT_EQ (detector.detectKey ({}), "SILENCE");
}

TEST (HeldOutKeyEvaluation, CreditFollowsTheKeyRelations)
{
    // Fifths in both directions earn credit only within the same mode: C heard as G gets 0.5, but
    // C heard as Gm gets nothing. The figures are compared exactly, so keyCredit has to return
    // these very values, not sums that come close.
    const struct
    {
        const char *annotated, *detected;
        double credit;
    } cases[] {
        { "C", "C", 1.0 },  { "C", "G", 0.5 },   { "C", "F", 0.5 },  { "Am", "Em", 0.5 }, { "Am", "Dm", 0.5 },
        { "C", "Am", 0.3 }, { "Am", "C", 0.3 },  { "Gb", "Ebm", 0.3 }, { "C", "Cm", 0.2 }, { "Bbm", "Bb", 0.2 },
        { "C", "D", 0.0 },  { "C", "Em", 0.0 },  { "Am", "G", 0.0 }, { "C", "SILENCE", 0.0 }, { "C", "Gm", 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (keyCredit (c.annotated, c.detected), c.credit) << c.annotated << " / " << c.detected;
}

TEST (HeldOutBeatEvaluation, ShippedNetworkTracksHeldOutSongsThroughTheWholeDetector)
{
    // The first 24 steady 4/4 songs and the first 16 songs in 3/4 of the held-out
    // in-distribution set, whole, each through the engine's detector built from the shipped
    // files as the beat stages drive it.
    std::vector<uint64_t> seeds;
    int steadyFourFour = 0, threeFour = 0;
    // Has no upper bound and ends only when both quotas are full, so it relies on the seed range
    // holding enough songs of each kind.
    for (uint64_t i = 0; steadyFourFour < 24 || threeFour < 16; ++i)
    {
        const auto seed = seedRange (SeedSet::heldOutInDistribution).seed (i);
        const auto plan = describeSong (musicGeneratorVersion, seed);
        // The counters are raised inside the condition below and may run past their quota: the
        // 17th song in 3/4 compares 16 < 16, is left out and still counts. A drifting 4/4 song
        // stops at `steady` and leaves its counter alone. Songs in 3/4 are taken with or without
        // drift.
        const bool steady = plan.logDriftPerMinute == 0.0;
        if (plan.beatsPerBar == 3 ? threeFour++ < 16 : (steady && steadyFourFour++ < 24))
            seeds.push_back (seed);
    }

    const size_t songs = seeds.size();
    std::vector<SongEvaluation> results (songs);
    // Hands out indices one by one, so a thread that drew short songs takes more of them. Each
    // index goes to one thread, and a thread stops at the first index past the end.
    std::atomic<size_t> next { 0 };
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back ([&]
        {
            for (size_t i; (i = next.fetch_add (1)) < songs;)
            {
                const auto song = render (musicGeneratorVersion, seeds[i]);
                auto detector = mir::DownbeatDetector::createDefaultDownbeatDetector();
                detector.reset();
                const auto mono = song.monoMix();
                // False here skips activations and decoding, but the song is still scored below,
                // so its slot is filled and it counts as undecoded.
                bool decoded = detector.computeFeatures (mono.data(), mono.size());
                if (decoded)
                {
                    detector.computeActivations();
                    // Comes after the activations and before decoding, so decode() has to manage
                    // with what this call leaves.
                    detector.releaseIntermediateResults();
                    decoded = detector.decode();
                }
                results[i] = scoreDecodedSong (song, detector.getPostprocessing(), decoded);
            }
        });
    for (auto& worker : workers)
        worker.join();

    double beatF = 0.0, downbeatF = 0.0, acc1 = 0.0, acc2 = 0.0, fourFourBars = 0.0, threeFourBars = 0.0;
    int steady = 0, undecoded = 0, threeFourRight = 0;
    for (const auto& result : results)
    {
        undecoded += result.decoded ? 0 : 1;
        if (result.beatsPerBar == 3)
        {
            // Dividing by the quota of 16 while adding gives the mean directly; the 24 below does
            // the same for 4/4. Changing a quota in the seed loop means changing its divisor here.
            threeFourBars += result.grid.barLines / 16.0;
            // Where the decoder found the bars, the stored grid's bars are the decoder's.
            if (result.decodedRight())
            {
                ++threeFourRight;
                EXPECT_TRUE (result.originOnDecodedDownbeat) << "seed " << result.seed;
            }
        }
        else
            fourFourBars += result.grid.barLines / 24.0;
        // Drifting songs have already added their bar lines above and only stay out of the tempo
        // and beat averages.
        if (result.drifting)
            continue;
        ++steady;
        beatF += result.beats.f;
        downbeatF += result.downbeats.f;
        acc1 += result.acc1 ? 1.0 : 0.0;
        acc2 += result.acc2 ? 1.0 : 0.0;
        if (! result.acc1)
            std::cout << "  seed " << result.seed << ": " << result.bpm << " BPM found for " << result.annotatedBpm << "\n";
    }
    // The divisor is the number of songs that passed the drifting check, which takes in the steady
    // ones in 3/4, not the 24 of the quota.
    beatF /= steady;
    downbeatF /= steady;
    acc1 /= steady;
    acc2 /= steady;

    // Only the text is rounded; the floors below test the full value. A beat F of 0.8996 prints as
    // 0.900 and still misses 0.90.
    const auto figure = [] (double value)
    {
        std::ostringstream text;
        text << std::fixed << std::setprecision (3) << value;
        return text.str();
    };
    std::cout << "  " << steady << " steady songs of " << songs << ": beat F " << figure (beatF) << ", downbeat F "
              << figure (downbeatF) << ", Acc1 " << figure (acc1) << ", Acc2 " << figure (acc2) << "; " << undecoded
              << " songs without a grid\n"
              << "  stored grid's bar lines: steady 4/4 " << figure (fourFourBars) << ", 3/4 " << figure (threeFourBars) << "; "
              << threeFourRight << " of 16 songs in 3/4 decoded right\n";
    RecordProperty ("steady_songs", steady);
    RecordProperty ("steady_beat_f", figure (beatF));
    RecordProperty ("steady_downbeat_f", figure (downbeatF));
    RecordProperty ("steady_acc1", figure (acc1));
    RecordProperty ("steady_acc2", figure (acc2));
    RecordProperty ("grid_bar_lines_steady_4_4", figure (fourFourBars));
    RecordProperty ("grid_bar_lines_3_4", figure (threeFourBars));
    EXPECT_GE (beatF, 0.90);
    EXPECT_GE (downbeatF, 0.75);
    EXPECT_GE (acc1, 0.90);
    EXPECT_GE (fourFourBars, 0.85);
    EXPECT_GE (threeFourBars, 0.75);
    // The origin check in the loop runs only for songs decoded right, so without this floor it
    // could pass by never running.
    EXPECT_GE (threeFourRight, 10) << "too few songs in 3/4 decoded right to tell where their origins lie";
}
